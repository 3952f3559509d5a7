#pragma once
// Keeps the pointer hidden.
#include "engine/core/component.h"

namespace game {

class MouseLock2 : public engine::Behaviour<MouseLock2> {
 public:
  void Update();
};

}  // namespace game
