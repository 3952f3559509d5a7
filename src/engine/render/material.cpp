/*
 * Keeps a material's shader and its named textures, colours, vectors and floats, each kind in its
 * own list searched by name. Setters update the entry or append a missing one, then raise
 * version_, so a reader that kept an older number can notice the change. Getters never add entries
 * and return a neutral default for an unknown name.
 */
#include "engine/render/material.h"

#include <algorithm>

#include "engine/core/log.h"

namespace engine {

namespace {

// A linear search that returns a pointer into the list, or null. Appending to the list can move
// its entries, so do not hold the pointer across a setter.
template <class V>
auto FindNamed(V& list, std::string_view name) -> decltype(&list[0]) {
  for (auto& e : list)
    if (e.name == name) return &e;
  return nullptr;
}

}  // namespace

Material::Material(std::shared_ptr<const Shader> shader) : shader_(shader ? std::move(shader) : Shader::Standard()) {}

// An unknown shader name silently falls back to the standard shader, whereas SetShader by name
// reports it with false.
std::shared_ptr<Material> Material::Create(std::string_view shaderName, Color color) {
  auto shader = Shader::Find(shaderName);
  auto m = std::make_shared<Material>(shader ? shader : Shader::Standard());
  m->SetColor(color);
  return m;
}

// The copy shares the shader and Texture objects with the original but has its own value lists.
// Its version restarts at 1, so a version number alone does not tell two materials apart. A
// material named "Wall" gives "Wall (Instance)".
std::shared_ptr<Material> Material::Clone() const {
  auto copy = std::make_shared<Material>(*this);
  copy->name_ = name_ + " (Instance)";
  copy->version_ = 1;
  return copy;
}

void Material::SetShader(std::shared_ptr<const Shader> shader) {
  if (!shader) {
    Log::Warning("Material ", name_, ": a null shader was ignored");
    return;
  }
  shader_ = std::move(shader);
  ++version_;
}

bool Material::SetShader(std::string_view shaderName) {
  auto shader = Shader::Find(shaderName);
  if (!shader) return false;
  // The pointer overload raises version_; the failed lookup above leaves both shader and version
  // as they were.
  SetShader(std::move(shader));
  return true;
}

Material::TextureSlot* Material::FindSlot(std::string_view name) { return FindNamed(textures_, name); }
const Material::TextureSlot* Material::FindSlot(std::string_view name) const { return FindNamed(textures_, name); }

// Offset or scale may be set before the texture: the slot is then created with a null texture, and
// a later SetTexture fills that slot and keeps them.
Material::TextureSlot& Material::Slot(std::string_view name) {
  if (auto* s = FindSlot(name)) return *s;
  textures_.push_back({std::string(name), nullptr});
  return textures_.back();
}

void Material::SetTexture(std::string_view name, std::shared_ptr<Texture> texture) {
  Slot(name).texture = std::move(texture);
  ++version_;
}

const std::shared_ptr<Texture>& Material::GetTexture(std::string_view name) const {
  // The result is a reference, so the missing case needs an object that outlives the call.
  static const std::shared_ptr<Texture> none;
  const TextureSlot* s = FindSlot(name);
  return s ? s->texture : none;
}

void Material::SetTextureOffset(std::string_view name, Vec2 offset) {
  Slot(name).offset = offset;
  ++version_;
}

Vec2 Material::GetTextureOffset(std::string_view name) const {
  const TextureSlot* s = FindSlot(name);
  return s ? s->offset : Vec2{0, 0};
}

void Material::SetTextureScale(std::string_view name, Vec2 scale) {
  Slot(name).scale = scale;
  ++version_;
}

Vec2 Material::GetTextureScale(std::string_view name) const {
  const TextureSlot* s = FindSlot(name);
  // A scale of 1 leaves coordinates unchanged, where 0 would collapse them to a point.
  return s ? s->scale : Vec2{1, 1};
}

void Material::SetColor(std::string_view name, Color c) {
  if (auto* e = FindNamed(colors_, name)) e->value = c;
  else colors_.push_back({std::string(name), c});
  ++version_;
}

Color Material::GetColor(std::string_view name) const {
  const auto* e = FindNamed(colors_, name);
  return e ? e->value : Color::White();
}

void Material::SetVector(std::string_view name, Vec4 v) {
  if (auto* e = FindNamed(vectors_, name)) e->value = v;
  else vectors_.push_back({std::string(name), v});
  ++version_;
}

Vec4 Material::GetVector(std::string_view name) const {
  const auto* e = FindNamed(vectors_, name);
  return e ? e->value : Vec4{};
}

// The version rises even when the same value is set again.
void Material::SetFloat(std::string_view name, float f) {
  if (auto* e = FindNamed(floats_, name)) e->value = f;
  else floats_.push_back({std::string(name), f});
  ++version_;
}

float Material::GetFloat(std::string_view name) const {
  const auto* e = FindNamed(floats_, name);
  return e ? e->value : 0.0f;
}

// Tells a stored 0 from the 0 GetFloat returns for a missing name. A slot created only by an
// offset or scale counts too, so true does not promise a texture.
bool Material::HasProperty(std::string_view name) const {
  return FindSlot(name) || FindNamed(colors_, name) || FindNamed(vectors_, name) || FindNamed(floats_, name);
}

}  // namespace engine
