#pragma once
// Makes its rectangle fill its parent (a canvas root) less the screen's safe insets (SafeInsets
// of the world, in pixels, turned into canvas units) and a `margin` in canvas units on every
// side. Controls anchored inside it stay clear of notches, rounded corners and the edges.
// Runs after game code every frame (LateUpdate) and when enabled.
#include "engine/core/component.h"
#include "engine/core/world.h"

namespace engine {

// Pixels along each edge of the screen that notches, rounded corners or system bars keep from
// the player: 0 on the desktop; the platform layer sets them where the system tells them.
class SafeInsets : public System {
 public:
  static SafeInsets& Of(World& world);
  int left = 0, top = 0, right = 0, bottom = 0;
};

class SafeArea : public Behaviour<SafeArea> {
 public:
  float margin = 0;

  void LateUpdate() { Fit(); }
  void OnEnable() { Fit(); }
  void Fit();
};

}  // namespace engine
