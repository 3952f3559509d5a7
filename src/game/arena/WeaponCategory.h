#pragma once

namespace game {

// The weapon bar's category lists. Only Gun attack objects can auto-fire.
enum class WeaponCategory : int {
  Weapon = 0,
  Gun = 1,
  Item = 2,
  Special = 3,
};

}  // namespace game
