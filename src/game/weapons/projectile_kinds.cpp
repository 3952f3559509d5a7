#include "game/weapons/projectile_kinds.h"

#include "game/weapons/DorvatProjectileScript.h"
#include "game/weapons/KeswinProjectileScript.h"
#include "game/weapons/VardelProjectileScript.h"
#include "game/weapons/destruction.h"

namespace game {

// The knife is not part of the game yet, so no object carries it. Each of its functions below
// becomes a GetComponent test when its class arrives.

bool CarriesKnife(const engine::GameObject&) { return false; }

bool CarriesDestruction(const engine::GameObject& obj) { return obj.GetComponent<destruction>() != nullptr; }

bool ReturnKnifeAfter(engine::GameObject&, float) { return false; }

bool RearmBreakable(engine::GameObject& obj) {
  auto* breakable = obj.GetComponent<destruction>();
  if (!breakable) return false;
  breakable->RestoreTransofrmsOfChildObjects();
  breakable->rearm();
  return true;
}

void StartEffectParticles(engine::GameObject& obj) {
  if (auto* v = obj.GetComponent<VardelProjectileScript>()) v->StartParticle();
  if (auto* k = obj.GetComponent<KeswinProjectileScript>()) k->StartParticle();
  if (auto* d = obj.GetComponent<DorvatProjectileScript>()) d->StartParticle();
}

bool HandContactToEffectScript(engine::GameObject& obj, const engine::Collision& collision) {
  if (auto* v = obj.GetComponent<VardelProjectileScript>()) {
    v->OnBulletContact(collision);
    return true;
  }
  if (auto* k = obj.GetComponent<KeswinProjectileScript>()) {
    k->OnBulletContact(collision);
    return true;
  }
  if (auto* d = obj.GetComponent<DorvatProjectileScript>()) {
    d->OnBulletContact(collision);
    return true;
  }
  return false;
}

}  // namespace game
