#pragma once
#include "engine/core/component.h"
#include "game/arena/WeaponCategory.h"

namespace game {

// Carried by every attack-object template: which category list its weapon button goes into.
class WeaponItem : public engine::Behaviour<WeaponItem> {
 public:
  WeaponCategory Category = WeaponCategory::Weapon;
};

}  // namespace game
