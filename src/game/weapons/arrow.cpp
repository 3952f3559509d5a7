/*
 * Settles an arrow's contacts. The first one with a body part pays coins through the arena manager
 * and then fixes the arrow to that part. After that hitDO turns further contacts away until it is
 * cleared.
 */
#include "game/weapons/arrow.h"

#include "engine/physics/collider.h"
#include "engine/physics/contact.h"
#include "engine/physics/rigidbody.h"
#include "game/weapons/hit_support.h"
#include "game/weapons/projectile_kinds.h"

namespace game {

void arrow::Start() { GameManager = FindArenaManager(world()); }

void arrow::OnCollisionEnter(const engine::Collision& collision) {
  if (hitDO) return;
  engine::GameObject& self = gameObject();
  const bool breakable = CarriesDestruction(self);  // a thrown breakable only pays
  if (!collision.gameObject || !collision.gameObject->CompareTag("body")) return;  // a later body hit still counts
  gameManage* manager = CachedArenaManager(world(), GameManager);
  // Without a manager nothing is paid and hitDO stays false, so a later contact can still count.
  if (!manager) return;
  manager->coinAdd(scoreAtk);
  if (!breakable) StickInto(*collision.transform);
  hitDO = true;
}

void arrow::StickInto(engine::Transform& part) {
  engine::Transform& t = transform();
  t.SetParent(&part, true);
  if (auto* c = GetComponent<engine::Collider>()) c->SetEnabled(false);
  ShowHitEffect(world(), fxHit, t.position());
  // A kinematic body no longer answers to forces, so the arrow follows the part it is now parented
  // to.
  if (auto* body = GetComponent<engine::Rigidbody>()) {
    body->SetIsKinematic(true);
    body->SetVelocity(engine::Vec3::Zero());
  }
}

}  // namespace game
