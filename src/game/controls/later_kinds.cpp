#include "game/controls/later_kinds.h"

namespace game {

// None of these classes is part of the game yet, so no object carries them.

engine::GameObject* HandPoolToTank(engine::GameObject&, ObjectsPooler&) { return nullptr; }

bool HandPoolToTankGun(engine::GameObject&, ObjectsPooler&) { return false; }

bool RestartKnife(engine::GameObject&) { return false; }

bool ResetKnife(engine::GameObject&) { return false; }

bool CarriesChildEffectScript(const engine::GameObject&) { return false; }

}  // namespace game
