#include "content/fx_ribbons.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "content/effect_kit.h"
#include "content/game_parts.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "game/beams/BeamPositionSetter.h"

namespace content::fx {

using engine::Color;
using engine::GameObject;
using engine::World;

namespace {

// A band across the texture's height, white and opaque in the middle, clear at both edges: a
// ribbon drawn with it glows along its centre line.
std::shared_ptr<engine::Texture> BandTexture() {
  static const std::shared_ptr<engine::Texture> band = [] {
    constexpr int kWidth = 4, kHeight = 32;
    std::vector<engine::Rgba8> pixels;
    pixels.reserve(kWidth * kHeight);
    for (int y = 0; y < kHeight; ++y) {
      const float across = std::abs((static_cast<float>(y) + 0.5f) / kHeight * 2 - 1);  // 0 centre, 1 edge
      const float glow = std::pow(1 - across, 1.6f);
      const float white = across < 0.25f ? 1.0f : std::max(0.0f, 1 - (across - 0.25f) * 2);
      for (int x = 0; x < kWidth; ++x) pixels.push_back(engine::ToRgba8(Color{1, 1, white * 0.4f + 0.6f, glow}));
    }
    return engine::Texture::FromPixels(kWidth, kHeight, std::move(pixels));
  }();
  return band;
}

// Blended, not added: a red beam stays red in front of a green floor or a blue sky.
std::shared_ptr<engine::Material> RibbonMaterial(Color tint) {
  auto m = engine::Material::Create("Particles/Alpha Blended", tint);
  m->SetMainTexture(BandTexture());
  return m;
}

}  // namespace

GameObject& BeamLineTemplate(World& world, std::string name, Color core, float width) {
  auto& beam = world.CreateTemplate(std::move(name));
  auto& line = beam.AddComponent<engine::LineRenderer>();
  line.SetSharedMaterial(RibbonMaterial(Color{1, 1, 1, 1}));
  line.SetWidth(width);
  line.SetColor(core);
  beam.AddComponent<game::BeamPositionSetter>();
  return beam;
}

GameObject& GlowTemplate(World& world, std::string name, Color color, float size) {
  auto& glow = world.CreateTemplate(std::move(name));
  game_scene::LoopingEffect(world, glow.transform(), "glow", {color, Color{1, 1, 1, color.a}, 40, size, 0.12f, false});
  return glow;
}

GameObject& TrailLineTemplate(World& world, std::string name, Color head, Color tail, float width) {
  auto& trail = world.CreateTemplate(std::move(name));
  auto& line = trail.AddComponent<engine::LineRenderer>();
  line.SetSharedMaterial(RibbonMaterial(Color{1, 1, 1, 1}));
  line.SetWidth(width, width * 0.15f);
  line.SetStartColor(head);
  line.SetEndColor(tail);
  return trail;
}

}  // namespace content::fx
