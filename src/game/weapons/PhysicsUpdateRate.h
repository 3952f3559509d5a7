#pragma once
// Sets the physics step rate of the scene at start-up.
#include "engine/core/component.h"

namespace game {

class PhysicsUpdateRate : public engine::Behaviour<PhysicsUpdateRate> {
 public:
  int updatesPerSecond = 60;

  void Start();
};

}  // namespace game
