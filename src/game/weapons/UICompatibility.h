#pragma once
// Bound to a user-interface control: switches whether touch gestures ignore touches that land
// on the user interface.
#include "engine/core/component.h"

namespace game {

class UICompatibility : public engine::Behaviour<UICompatibility> {
 public:
  void SetCompatibility(bool value);
};

}  // namespace game
