#pragma once
// The price record on every item of an item type in the menu's shop.
#include "engine/core/component.h"

namespace game {

class ShopItem : public engine::Behaviour<ShopItem> {
 public:
  // The item's cost in coins.
  int Price = 0;
};

}  // namespace game
