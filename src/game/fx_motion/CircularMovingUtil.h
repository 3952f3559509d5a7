#pragma once
// Moves its object round a circle whose step grows with the time it has run: every frame the
// position moves by (sin(t·Freq), 0, cos(t·Freq)) × _unit × Omega, t the game clock.
#include "engine/core/component.h"

namespace game {

class CircularMovingUtil : public engine::Behaviour<CircularMovingUtil> {
 public:
  float Freq = 0;   // radians per second
  float Omega = 0;  // amplitude factor
  float _unit = 0;  // grows by the frame time every frame

  void Update();
};

}  // namespace game
