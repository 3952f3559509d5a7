#pragma once
// Gives its rectangle one of two placements in its parent, by the screen's shape: `wide` when
// the screen's width over height is at least `switchAspect`, `tall` below it. A panel that sits
// beside the scene on a landscape screen can sit under it on a portrait one. Runs after game code
// every frame (LateUpdate) and when enabled.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class AspectLayout : public Behaviour<AspectLayout> {
 public:
  struct Placement {
    Vec2 anchorMin{0, 0}, anchorMax{1, 1};
    Vec2 offsetMin{0, 0}, offsetMax{0, 0};  // as RectTransform::SetOffsets
  };
  float switchAspect = 1.0f;
  Placement wide, tall;

  void LateUpdate() { Apply(); }
  void OnEnable() { Apply(); }
  void Apply();
  // The placement for the world's screen now.
  const Placement& Current() const;
};

}  // namespace engine
