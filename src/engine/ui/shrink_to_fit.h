#pragma once
// Scales its rectangle evenly in both directions, down (and up to `maxScale`, 1 by default: never
// up) so that it takes no more than `maxFraction` of its parent rectangle's width and height. A corner group of the interface
// made for a wide screen keeps its shape on a narrow or short one instead of running into its
// neighbours. Runs after game code every frame (LateUpdate) and when enabled, so a change of
// screen or of the canvas scaler's weight is in place for the next drawing and hit test.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class ShrinkToFit : public Behaviour<ShrinkToFit> {
 public:
  Vec2 maxFraction{1, 1};
  float maxScale = 1.0f;

  void LateUpdate() { Fit(); }
  void OnEnable() { Fit(); }
  // Applies the scale now; the scale the fit would give, for a rectangle of `size` in `parent`.
  void Fit();
  static float ScaleFor(Vec2 size, Vec2 parent, Vec2 maxFraction, float maxScale = 1.0f);
};

}  // namespace engine
