/*
 * Pays coins for a body part that enters the trigger, pushes that part back and schedules the
 * return through the manager's pool, all at most once until hitDO is cleared.
 */
#include "game/weapons/bullet_fire.h"

#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/weapons/hit_support.h"

namespace game {
namespace {
constexpr float kPush = 100.0f;        // force on the body part, along its own backward axis
constexpr float kReturnDelay = 2.0f;   // seconds
}  // namespace

void bullet_fire::Start() { GameManager = FindArenaManager(world()); }

void bullet_fire::OnTriggerEnter(engine::Collider& other) {
  if (hitDO || !other.gameObject().CompareTag("body")) return;
  gameManage* manager = CachedArenaManager(world(), GameManager);
  // Leaving before hitDO is set keeps the fire able to pay on a later entry, once a manager is
  // found.
  if (!manager) return;
  manager->coinAdd(scoreAtk);
  if (auto* c = GetComponent<engine::Collider>()) c->SetEnabled(false);
  PushBack(other.gameObject(), kPush);
  hitDO = true;
  ReturnThroughManagerPool(*manager, gameObject(), kReturnDelay);
}

}  // namespace game
