#pragma once
// Spins its object about its own forward axis at RotationSpeed degrees per second, when both
// RotationOverLifeTime and RotateZAxis are set.
#include "engine/core/component.h"

namespace game {

class AnimationUtil : public engine::Behaviour<AnimationUtil> {
 public:
  bool RotationOverLifeTime = false;
  float RotationSpeed = 0;
  bool RotateZAxis = false;

  void Update();
};

}  // namespace game
