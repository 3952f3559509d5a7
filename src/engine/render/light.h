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
};

}  // namespace engine
