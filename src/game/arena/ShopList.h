#pragma once
#include "engine/core/component.h"
#include "game/arena/WeaponCategory.h"

namespace game {

// Carried by every category list of the weapon selector; its children are the weapon buttons.
class ShopList : public engine::Behaviour<ShopList> {
 public:
  WeaponCategory ItemsCategory = WeaponCategory::Weapon;
  // Buttons put into this list since the last start-up of the arena manager.
  int ItemsCount = 0;
  // Child index of the first button of the page shown; the scene sets the start value.
  int PageIndex = 11;
};

}  // namespace game
