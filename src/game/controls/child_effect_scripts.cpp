#include "game/controls/child_effect_scripts.h"

namespace game {

// The effect-projectile scripts are not part of the game yet, so no object carries them.
bool CarriesChildEffectScript(const engine::GameObject&) { return false; }

}  // namespace game
