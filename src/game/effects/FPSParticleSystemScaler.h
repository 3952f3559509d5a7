#pragma once
// The particle scale of a first-person effect as the scene data sets it; the effects are built at their size, so
// it only remembers the value it started with.
#include "engine/core/component.h"

namespace game {

class FPSParticleSystemScaler : public engine::Behaviour<FPSParticleSystemScaler> {
 public:
  float particlesScale = 1;
  float oldScale = 0;

  void Start() { oldScale = particlesScale; }
};

}  // namespace game
