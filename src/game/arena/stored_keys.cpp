/*
 * Builds the indexed setting names; changing one orphans values already stored under it.
 */
#include "game/arena/stored_keys.h"

namespace game::keys {

std::string Selection(int itemType) { return "S_" + std::to_string(itemType); }
// The underscore keeps "1_23" apart from "12_3".
std::string OwnedItem(int itemType, int item) { return std::to_string(itemType) + "_" + std::to_string(item); }
std::string OwnedPart(int part) { return "parts" + std::to_string(part); }
std::string AttackObject(int attackObject) { return "atkObj" + std::to_string(attackObject); }

}  // namespace game::keys
