#pragma once
// Materials: a shader, a colour, textures with offset and scale per named texture property
// ("_MainTex", "_BumpMap"), and named colour, vector and float properties. Shared between
// renderers through std::shared_ptr; Renderer::material() gives a renderer its own copy.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/shader.h"
#include "engine/render/texture.h"

namespace engine {

class Material {
 public:
  explicit Material(std::shared_ptr<const Shader> shader = Shader::Standard());
  // A material with the named shader ("Standard" when the name is unknown).
  static std::shared_ptr<Material> Create(std::string_view shaderName = "Standard", Color color = Color::White());
  // A full copy: same shader, values and texture references.
  std::shared_ptr<Material> Clone() const;

  const std::string& name() const { return name_; }
  void SetName(std::string n) { name_ = std::move(n); }

  const std::shared_ptr<const Shader>& shader() const { return shader_; }
  // Null is ignored (with a log line), so a material always has a shader.
  void SetShader(std::shared_ptr<const Shader> shader);
  // By name; an unknown name keeps the current shader and logs.
  bool SetShader(std::string_view shaderName);

  // "_Color".
  Color color() const { return GetColor("_Color"); }
  void SetColor(Color c) { SetColor("_Color", c); }
  // "_MainTex".
  const std::shared_ptr<Texture>& mainTexture() const { return GetTexture("_MainTex"); }
  void SetMainTexture(std::shared_ptr<Texture> t) { SetTexture("_MainTex", std::move(t)); }
  Vec2 mainTextureOffset() const { return GetTextureOffset("_MainTex"); }
  void SetMainTextureOffset(Vec2 o) { SetTextureOffset("_MainTex", o); }
  Vec2 mainTextureScale() const { return GetTextureScale("_MainTex"); }
  void SetMainTextureScale(Vec2 s) { SetTextureScale("_MainTex", s); }

  // Texture properties. A property that was never set has no texture, offset (0, 0), scale (1, 1).
  void SetTexture(std::string_view name, std::shared_ptr<Texture> texture);
  const std::shared_ptr<Texture>& GetTexture(std::string_view name) const;
  void SetTextureOffset(std::string_view name, Vec2 offset);
  Vec2 GetTextureOffset(std::string_view name) const;
  void SetTextureScale(std::string_view name, Vec2 scale);
  Vec2 GetTextureScale(std::string_view name) const;

  // Colour, vector and float properties. Unset ones read as white, zero and zero ("_Color" is
  // white by default).
  void SetColor(std::string_view name, Color c);
  Color GetColor(std::string_view name) const;
  void SetVector(std::string_view name, Vec4 v);
  Vec4 GetVector(std::string_view name) const;
  void SetFloat(std::string_view name, float f);
  float GetFloat(std::string_view name) const;
  bool HasProperty(std::string_view name) const;

  // Bumped on every change (lets caches and tests see edits).
  uint32_t version() const { return version_; }

 private:
  struct TextureSlot {
    std::string name;
    std::shared_ptr<Texture> texture;
    Vec2 offset{0, 0};
    Vec2 scale{1, 1};
  };
  template <class T>
  struct Named {
    std::string name;
    T value;
  };
  TextureSlot* FindSlot(std::string_view name);
  const TextureSlot* FindSlot(std::string_view name) const;
  TextureSlot& Slot(std::string_view name);

  std::string name_ = "Material";
  std::shared_ptr<const Shader> shader_;
  std::vector<TextureSlot> textures_;
  std::vector<Named<Color>> colors_;
  std::vector<Named<Vec4>> vectors_;
  std::vector<Named<float>> floats_;
  uint32_t version_ = 1;
};

}  // namespace engine
