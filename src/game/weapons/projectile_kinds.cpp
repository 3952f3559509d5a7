/*
 * Answers questions about a projectile's kind by looking up components on its object, so a caller
 * needs the object and not the class. A missing component makes a function return false or do
 * nothing.
 */
#include "game/weapons/projectile_kinds.h"

#include "game/weapons/DorvatProjectileScript.h"
#include "game/weapons/KeswinProjectileScript.h"
#include "game/weapons/VardelProjectileScript.h"
#include "game/weapons/destruction.h"
#include "game/weapons/hit_support.h"
#include "game/weapons/knife.h"

namespace game {

bool CarriesKnife(const engine::GameObject& obj) { return obj.GetComponent<knife>() != nullptr; }

bool CarriesDestruction(const engine::GameObject& obj) { return obj.GetComponent<destruction>() != nullptr; }

bool ReturnKnifeAfter(engine::GameObject& obj, float seconds) {
  auto* k = obj.GetComponent<knife>();
  if (!k) return false;
  // Without an arena manager no return is arranged, yet the result is still true: it says that the
  // object is a knife, not that it will go back.
  if (gameManage* manager = CachedArenaManager(obj.world(), k->GameManager)) ReturnThroughManagerPool(*manager, obj, seconds);
  return true;
}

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

// Only one script gets the contact, so an object carrying two handles a hit once;
// StartEffectParticles, in contrast, starts every script it finds.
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

// An object with only the Dorvat script gives false here, although it does take contacts above.
bool CarriesChildEffectScript(const engine::GameObject& obj) {
  return obj.GetComponent<VardelProjectileScript>() || obj.GetComponent<KeswinProjectileScript>();
}

}  // namespace game
