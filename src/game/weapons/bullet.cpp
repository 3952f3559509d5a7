/*
 * Pushes a bullet forward and settles its contacts. Each contact is first offered to an effect
 * script; only if that declines can a body hit pay coins and send the bullet back to its pool.
 * Once set, hitDO keeps the same flight from paying twice.
 */
#include "game/weapons/bullet.h"

#include "engine/physics/collider.h"
#include "engine/physics/contact.h"
#include "engine/physics/rigidbody.h"
#include "game/weapons/hit_support.h"
#include "game/weapons/projectile_kinds.h"

namespace game {

void bullet::launch() {
  // The force uses forceCount as it stands at this call; a later change counts only for the next
  // launch.
  if (auto* body = GetComponent<engine::Rigidbody>()) body->AddForce(transform().forward() * forceCount);
  StartEffectParticles(gameObject());
}

void bullet::Start() { launch(); }

void bullet::OnCollisionEnter(const engine::Collision& collision) {
  if (hitDO) return;
  engine::GameObject& self = gameObject();
  if (HandContactToEffectScript(self, collision)) return;  // such a bullet never sets hitDO
  gameManage* manager = FindArenaManager(world());
  if (!manager) return;
  if (!collision.gameObject || !collision.gameObject->CompareTag("body")) return;  // flies or rolls on
  manager->coinAdd(scoreAtk);
  // With its collider off the paid bullet strikes nothing more, and gravity makes it drop if no
  // pool takes it back.
  if (auto* c = GetComponent<engine::Collider>()) c->SetEnabled(false);
  if (auto* body = GetComponent<engine::Rigidbody>()) body->SetUseGravity(true);
  ShowHitEffect(world(), fxHit, transform().position());
  // Without a pool the launcher's own scheduled return still comes.
  if (ObjectsPooler* pool = Pooler.get()) pool->ReturnPooledProjectile(&self, 0);
  hitDO = true;
}

}  // namespace game
