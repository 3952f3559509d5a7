#pragma once
// Shaders are chosen by name. Each name maps to one of the backend's built-in looks; content can
// register more names (an effect pack's shader names) with the look they should get.
// Global keywords switch shader variants for everything drawn while they are on.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class BlendMode { Opaque, Alpha, Additive, Multiply };

struct ShaderLook {
  bool lit = true;            // directional light + ambient; else colour x texture only
  BlendMode blend = BlendMode::Opaque;
  bool depthWrite = true;
  bool doubleSided = false;
  // UVs wobble over time unless the global keyword "DISTORT_OFF" is on (heat-haze effects).
  bool distort = false;
  // Shown only below a front that sweeps up from the material's "_Center" vector over and over,
  // with a glowing edge along the front (things that build themselves up in the scene).
  bool materialize = false;
  // Opaque lit surfaces darken what lies behind them from a shadow-casting light; small things
  // high in the air (flying coins) read better without a shadow.
  bool castsShadows = true;
  constexpr bool operator==(const ShaderLook&) const = default;
};

class Shader {
 public:
  Shader(std::string name, ShaderLook look) : name_(std::move(name)), look_(look) {}

  // The registered shader of that name, or null (with a log line) for an unknown name.
  // Built in: "Standard", "Standard/No Shadow" (lit, casts none), "Unlit/Color", "Unlit/Texture", "Unlit/Transparent",
  // "Particles/Alpha Blended", "Particles/Additive", "Projector/Decal", "Effects/Distort",
  // "UI/Default", "Sprites/Default", "QFX/SF_VFX/Materialization" (the materialising sweep).
  static std::shared_ptr<const Shader> Find(std::string_view name);
  // Adds (or replaces) a name; returns the shader.
  static std::shared_ptr<const Shader> Register(std::string name, ShaderLook look);
  static const std::shared_ptr<const Shader>& Standard();

  // Global keywords, shared by every material.
  static void EnableKeyword(std::string_view keyword);
  static void DisableKeyword(std::string_view keyword);
  static bool IsKeywordEnabled(std::string_view keyword);
  // Turns every keyword off (tests, scene resets).
  static void ClearKeywords();

  const std::string& name() const { return name_; }
  const ShaderLook& look() const { return look_; }
  // Whether drawing with this shader right now uses its wobbling variant.
  bool distortActive() const { return look_.distort && !IsKeywordEnabled("DISTORT_OFF"); }

 private:
  std::string name_;
  ShaderLook look_;
};

}  // namespace engine
