/*
 * Checks how a material stores its named values and takes its shader by name, mostly by setting
 * something and reading it back. The material tests build their own objects, so values do not
 * carry over between them. Shader names and keywords go through static calls instead and belong to
 * no single test, which is why the keyword test clears the keywords before it starts.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/render/material.h"
#include "engine/render/shader.h"

using namespace engine;

namespace {

TEST(Material, UnsetPropertiesReadAsDefaults) {
  Material m;
  EXPECT_EQ(m.color(), Color::White());
  EXPECT_EQ(m.GetTextureOffset("_BumpMap"), (Vec2{0, 0}));
  EXPECT_EQ(m.GetTextureScale("_BumpMap"), (Vec2{1, 1}));
  EXPECT_EQ(m.GetTexture("_MainTex"), nullptr);
  EXPECT_EQ(m.GetVector("_TintVec"), (Vec4{}));
  // Asked after GetVector, so it also shows that reading a missing property does not create it.
  EXPECT_FALSE(m.HasProperty("_TintVec"));
  EXPECT_EQ(m.shader()->name(), "Standard");
}

TEST(Material, TextureOffsetAndScaleArePerProperty) {
  Material m;
  m.SetMainTextureOffset({0.25f, 0.5f});
  m.SetTextureScale("_BumpMap", {2, 3});
  m.SetTextureOffset("_BumpMap", {0.1f, 0});
  EXPECT_EQ(m.mainTextureOffset(), (Vec2{0.25f, 0.5f}));
  EXPECT_EQ(m.mainTextureScale(), (Vec2{1, 1}));
  EXPECT_EQ(m.GetTextureScale("_BumpMap"), (Vec2{2, 3}));
  EXPECT_EQ(m.GetTextureOffset("_BumpMap"), (Vec2{0.1f, 0}));
  // "_MainTex" and the main texture shortcut reach the same entry.
  EXPECT_EQ(m.GetTextureOffset("_MainTex"), (Vec2{0.25f, 0.5f}));
}

TEST(Material, CloneCopiesEveryValueAndThenStandsAlone) {
  auto original = Material::Create("Unlit/Transparent", {1, 0, 0, 0.5f});
  auto tex = std::make_shared<Texture>(4, 4);
  original->SetMainTexture(tex);
  original->SetMainTextureOffset({0.5f, 0});
  original->SetColor("_TintColor", {0, 1, 0, 1});
  original->SetVector("_Speed", {1, 2, 3, 4});
  original->SetFloat("_Strength", 0.7f);
  auto copy = original->Clone();
  EXPECT_EQ(copy->shader(), original->shader());
  EXPECT_EQ(copy->color(), (Color{1, 0, 0, 0.5f}));
  // The same pointer: the clone shares the texture and does not copy its pixels.
  EXPECT_EQ(copy->mainTexture(), tex);
  EXPECT_EQ(copy->mainTextureOffset(), (Vec2{0.5f, 0}));
  EXPECT_EQ(copy->GetColor("_TintColor"), (Color{0, 1, 0, 1}));
  EXPECT_EQ(copy->GetVector("_Speed"), (Vec4{1, 2, 3, 4}));
  EXPECT_FLOAT_EQ(copy->GetFloat("_Strength"), 0.7f);

  copy->SetMainTextureOffset({0, 0.75f});
  copy->SetColor({0, 0, 1, 1});
  EXPECT_EQ(original->mainTextureOffset(), (Vec2{0.5f, 0}));
  EXPECT_EQ(original->color(), (Color{1, 0, 0, 0.5f}));
}

TEST(Material, EveryChangeBumpsTheVersion) {
  Material m;
  uint32_t v = m.version();
  m.SetColor({0, 0, 0, 1});
  EXPECT_GT(m.version(), v);
  // Read again before each setter; against the first value, an earlier bump would hide a later
  // setter that made none.
  v = m.version();
  m.SetTextureOffset("_MainTex", {1, 1});
  EXPECT_GT(m.version(), v);
  v = m.version();
  // {} equals what an unset vector reads as, yet storing it still counts as a change.
  m.SetVector("_V", {});
  EXPECT_GT(m.version(), v);
}

TEST(Material, ShaderByNameAndUnknownNamesKeepTheCurrentOne) {
  Material m;
  EXPECT_TRUE(m.SetShader("Particles/Additive"));
  EXPECT_EQ(m.shader()->look().blend, BlendMode::Additive);
  LogCapture log;
  EXPECT_FALSE(m.SetShader("No/Such Shader"));
  EXPECT_EQ(m.shader()->name(), "Particles/Additive");
  EXPECT_TRUE(log.Contains("No/Such Shader"));
  m.SetShader(std::shared_ptr<const Shader>{});
  EXPECT_EQ(m.shader()->name(), "Particles/Additive");
  // A new material has no earlier shader to keep, so an unknown name falls back to Standard.
  EXPECT_EQ(Material::Create("Nope")->shader()->name(), "Standard");
}

TEST(Shader, GlobalKeywordsSwitchTheDistortVariant) {
  Shader::ClearKeywords();
  auto distort = Shader::Find("Effects/Distort");
  ASSERT_NE(distort, nullptr);
  EXPECT_TRUE(distort->distortActive());
  Shader::EnableKeyword("DISTORT_OFF");
  // Enabled twice but disabled once below: keywords act as a set, not a count.
  Shader::EnableKeyword("DISTORT_OFF");
  EXPECT_TRUE(Shader::IsKeywordEnabled("DISTORT_OFF"));
  EXPECT_FALSE(distort->distortActive());
  Shader::DisableKeyword("DISTORT_OFF");
  EXPECT_FALSE(Shader::IsKeywordEnabled("DISTORT_OFF"));
  EXPECT_TRUE(distort->distortActive());
  // The keyword is off by now, so the false comes from the shader itself.
  EXPECT_FALSE(Shader::Standard()->distortActive());
}

TEST(Shader, ContentCanRegisterNames) {
  auto s = Shader::Register("FX/Glow", {.lit = false, .blend = BlendMode::Additive});
  EXPECT_EQ(Shader::Find("FX/Glow"), s);
  EXPECT_EQ(Material::Create("FX/Glow")->shader()->look().blend, BlendMode::Additive);
}

}  // namespace
