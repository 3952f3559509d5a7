#pragma once
// The scene's one directional light: it shines along its transform's forward axis. The ambient
// light of the scene is carried by the same component.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class World;

class Light : public Behaviour<Light> {
 public:
  Color color() const { return color_; }
  void SetColor(Color c) { color_ = c; }
  float intensity() const { return intensity_; }
  void SetIntensity(float i) { intensity_ = i; }
  Color ambientColor() const { return ambient_; }
  void SetAmbientColor(Color c) { ambient_ = c; }

  // Shadows: objects drawn with lit materials darken what lies behind them from the light,
  // within a box of `shadowExtent` metres on each side of `shadowCenter` (world space). One
  // shadow-casting light per scene: the main one.
  bool shadows() const { return shadows_; }
  void SetShadows(bool on) { shadows_ = on; }
  Vec3 shadowCenter() const { return shadowCenter_; }
  void SetShadowCenter(Vec3 c) { shadowCenter_ = c; }
  float shadowExtent() const { return shadowExtent_; }
  void SetShadowExtent(float metres) { shadowExtent_ = metres; }
  float shadowStrength() const { return shadowStrength_; }  // 0 none, 1 only ambient left
  void SetShadowStrength(float s) { shadowStrength_ = s; }

  // The first active, enabled light of the world, or null.
  static Light* main(World& world);

  // Listed in the world's RenderRegistry while enabled on an active object.
  void OnEnable();
  void OnDisable();
  void OnDestroy();

 private:
  Color color_{1.0f, 0.96f, 0.88f, 1.0f};
  float intensity_ = 1.0f;
  Color ambient_{0.38f, 0.40f, 0.46f, 1.0f};
  bool shadows_ = false;
  Vec3 shadowCenter_{0, 0, 0};
  float shadowExtent_ = 10.0f;
  float shadowStrength_ = 0.8f;
};

}  // namespace engine
