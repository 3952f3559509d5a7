/*
 * Stretches the lightning on each physics step and settles what its trigger meets. The body part
 * it pays for ends the growth, turns the collider off and schedules the return. Anything that is
 * not a body part only brings up the hit effect.
 */
#include "game/weapons/bullet_light.h"

#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/weapons/hit_support.h"

namespace game {
namespace {
constexpr float kPush = 100.0f;       // force on the body part, along its own backward axis
constexpr float kReturnDelay = 1.0f;  // seconds
}  // namespace

void bullet_light::Start() { GameManager = FindArenaManager(world()); }

void bullet_light::FixedUpdate() {
  if (scaleOverDO) return;
  engine::Vec3 s = transform().localScale();
  // No time factor: at 50 physics steps per second, a scaleSpeed of 0.1 adds 5 to the scale each
  // second.
  s.z += scaleSpeed;
  transform().SetLocalScale(s);
}

void bullet_light::OnTriggerEnter(engine::Collider& other) {
  if (hitDO) return;
  if (other.gameObject().CompareTag("body")) {
    gameManage* manager = GameManager.get();  // cached at start-up only
    // Ends the whole call: no coins, no hit effect, and the growth goes on.
    if (!manager) return;
    manager->coinAdd(scoreAtk);
    scaleOverDO = true;
    if (auto* c = GetComponent<engine::Collider>()) c->SetEnabled(false);
    PushBack(other.gameObject(), kPush);
    hitDO = true;
    ReturnThroughManagerPool(*manager, gameObject(), kReturnDelay);
  }
  if (engine::Transform* point = transform().Find("hitPoint")) ShowHitEffect(world(), fxHit, point->position());
}

}  // namespace game
