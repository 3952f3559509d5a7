#include "game/weapons/projectile_kinds.h"

namespace game {

// The knife, `destruction` and the effect-projectile scripts are not part of the game yet, so no
// object carries them. Each function below becomes a GetComponent test when its class arrives.

bool CarriesKnife(const engine::GameObject&) { return false; }

bool CarriesDestruction(const engine::GameObject&) { return false; }

bool ReturnKnifeAfter(engine::GameObject&, float) { return false; }

bool RearmBreakable(engine::GameObject&) { return false; }

void StartEffectParticles(engine::GameObject&) {}

bool HandContactToEffectScript(engine::GameObject&, const engine::Collision&) { return false; }

}  // namespace game
