#pragma once
#include "engine/core/component.h"
#include "engine/core/routine.h"

namespace game {

// Takes its object off again `seconds` after each time it is shown (a passing message).
class HideAfterSeconds : public engine::Behaviour<HideAfterSeconds> {
 public:
  float seconds = 1.5f;

  void OnEnable();

 private:
  engine::Routine HideLater();
};

}  // namespace game
