#pragma once
// The effect's particle scale as the scene data sets it; the effects are built at their size, so
// it only remembers the value it started with.
#include "engine/core/component.h"

namespace game {

class EffectsParticleSystemScaler : public engine::Behaviour<EffectsParticleSystemScaler> {
 public:
  float particlesScale = 1;
  float oldScale = 0;

  void Start() { oldScale = particlesScale; }
};

}  // namespace game
