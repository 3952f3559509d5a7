#include "game/weapons/projectile_kinds.h"

#include "game/weapons/hit_support.h"
#include "game/weapons/knife.h"

namespace game {

// `destruction` and the effect-projectile scripts are not part of the game yet, so no object
// carries them. Each function below becomes a GetComponent test when its class arrives.

bool CarriesKnife(const engine::GameObject& obj) { return obj.GetComponent<knife>() != nullptr; }

bool CarriesDestruction(const engine::GameObject&) { return false; }

bool ReturnKnifeAfter(engine::GameObject& obj, float seconds) {
  auto* k = obj.GetComponent<knife>();
  if (!k) return false;
  if (gameManage* manager = CachedArenaManager(obj.world(), k->GameManager)) ReturnThroughManagerPool(*manager, obj, seconds);
  return true;
}

bool RearmBreakable(engine::GameObject&) { return false; }

void StartEffectParticles(engine::GameObject&) {}

bool HandContactToEffectScript(engine::GameObject&, const engine::Collision&) { return false; }

}  // namespace game
