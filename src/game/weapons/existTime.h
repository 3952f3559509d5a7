#pragma once
// Gives its object a fixed lifetime from its first enable.
#include "engine/core/component.h"

namespace game {

class existTime : public engine::Behaviour<existTime> {
 public:
  float eTime = 2;  // seconds

  void Start();
};

}  // namespace game
