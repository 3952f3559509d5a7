/*
 * Holds the process-wide table of shader names and the list of enabled global keywords behind
 * Shader's static functions. Both live in one Registry, which is built with the built-in names on
 * first use and changed in place afterwards. There is no locking, so calls that change it must not
 * overlap with others.
 */
#include "engine/render/shader.h"

#include <algorithm>
#include <map>

#include "engine/core/log.h"

namespace engine {

namespace {

struct Registry {
  // std::less<> lets Find search with a string_view without building a string.
  std::map<std::string, std::shared_ptr<const Shader>, std::less<>> shaders;
  std::vector<std::string> keywords;  // enabled global keywords; a handful at most

  Registry() {
    auto add = [&](const char* name, ShaderLook look) {
      shaders[name] = std::make_shared<const Shader>(name, look);
    };
    // Fields left out keep ShaderLook's defaults, so {} is lit, opaque, depth-writing and
    // shadow-casting.
    add("Standard", {});
    add("Standard/No Shadow", {.castsShadows = false});
    add("Unlit/Color", {.lit = false});
    add("Unlit/Texture", {.lit = false});
    add("Unlit/Transparent", {.lit = false, .blend = BlendMode::Alpha, .depthWrite = false});
    add("Particles/Alpha Blended", {.lit = false, .blend = BlendMode::Alpha, .depthWrite = false, .doubleSided = true});
    add("Particles/Additive", {.lit = false, .blend = BlendMode::Additive, .depthWrite = false, .doubleSided = true});
    add("Projector/Decal", {.lit = false, .blend = BlendMode::Alpha, .depthWrite = false});
    add("Effects/Distort", {.lit = false, .blend = BlendMode::Additive, .depthWrite = false, .doubleSided = true, .distort = true});
    add("UI/Default", {.lit = false, .blend = BlendMode::Alpha, .depthWrite = false, .doubleSided = true});
    add("QFX/SF_VFX/Materialization", {.materialize = true});
    add("Sprites/Default", {.lit = false, .blend = BlendMode::Alpha, .depthWrite = false, .doubleSided = true});
  }
};

// A function-local static, so the built-in names are present even when a static initialiser
// elsewhere registers a shader first.
Registry& registry() {
  static Registry r;
  return r;
}

}  // namespace

std::shared_ptr<const Shader> Shader::Find(std::string_view name) {
  auto& shaders = registry().shaders;
  if (auto it = shaders.find(name); it != shaders.end()) return it->second;
  Log::Warning("Shader not found: ", name);
  return nullptr;
}

// Replacing a name affects later lookups only: whoever holds the earlier shader keeps it alive
// with its old look. The name is copied into the shader before it is moved into the map key.
std::shared_ptr<const Shader> Shader::Register(std::string name, ShaderLook look) {
  auto shader = std::make_shared<const Shader>(name, look);
  registry().shaders[std::move(name)] = shader;
  return shader;
}

// Looked up once, then returned without searching the map. The registry's constructor adds the
// name, so at() finds it.
const std::shared_ptr<const Shader>& Shader::Standard() {
  static const std::shared_ptr<const Shader> standard = registry().shaders.at("Standard");
  return standard;
}

void Shader::EnableKeyword(std::string_view keyword) {
  auto& k = registry().keywords;
  // Kept free of duplicates, so enabling does not count: one DisableKeyword undoes any number of
  // enables.
  if (std::find(k.begin(), k.end(), keyword) == k.end()) k.emplace_back(keyword);
}

void Shader::DisableKeyword(std::string_view keyword) {
  auto& k = registry().keywords;
  k.erase(std::remove(k.begin(), k.end(), keyword), k.end());
}

bool Shader::IsKeywordEnabled(std::string_view keyword) {
  auto& k = registry().keywords;
  return std::find(k.begin(), k.end(), keyword) != k.end();
}

void Shader::ClearKeywords() { registry().keywords.clear(); }

}  // namespace engine
