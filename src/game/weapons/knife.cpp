#include "game/weapons/knife.h"

#include "engine/anim/animator.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/weapons/hit_support.h"

namespace game {

namespace {
constexpr float kReturnDelay = 2.0f;
constexpr float kHeldScale = 0.5f;
}  // namespace

void knife::Start() {
  engine::World& w = world();
  GameManager = FindArenaManager(w);
  // Every knife taken from the pool starts again: the search reuses one list (main thread only).
  static std::vector<engine::GameObject*> found;
  found.clear();
  w.FindGameObjectsWithTag("playerPoint", found);
  playerPoint.assign(found.begin(), found.end());
  playerPointNum = w.random().Range(0, static_cast<int>(playerPoint.size()));
  mouseUpDO = false;
  transform().SetLocalScale({kHeldScale, kHeldScale, kHeldScale});
  _spin = gameObject().GetComponentInChildren<engine::Animator>();
  StopSpin();
}

// The spin is for the flight only: stopped, the blade points the way the knife points.
void knife::StopSpin() {
  engine::Animator* a = _spin.get();
  if (!a) return;
  a->SetEnabled(false);
  a->transform().SetLocalRotation(a->restRotation());
}

engine::GameObject* knife::aimPoint() const {
  if (playerPointNum < 0 || static_cast<size_t>(playerPointNum) >= playerPoint.size()) return nullptr;
  return playerPoint[static_cast<size_t>(playerPointNum)].get();
}

engine::Animator* knife::spin() const { return _spin.get(); }

void knife::FixedUpdate() {
  if (mouseUpDO) return;
  // Without a target point it keeps pointing where it points; a throw goes that way.
  if (engine::GameObject* target = aimPoint()) transform().LookAt(target->transform().position());
}

void knife::mouseUp() {
  if (auto* c = GetComponent<engine::Collider>()) c->SetEnabled(true);
  if (auto* body = GetComponent<engine::Rigidbody>()) {
    body->SetIsKinematic(false);
    body->AddForce(transform().forward() * forceCount);
  }
  mouseUpDO = true;
  if (engine::Animator* a = _spin.get()) a->SetEnabled(true);
}

bool knife::OnMessage(std::string_view name, const engine::MessageArg&) {
  if (name != "mouseUp") return false;
  mouseUp();
  return true;
}

void knife::OnCollisionEnter(const engine::Collision& collision) {
  if (hitDO) return;
  gameManage* manager = CachedArenaManager(world(), GameManager);
  if (collision.gameObject && collision.gameObject->CompareTag("body") && collision.transform) {
    if (auto* c = GetComponent<engine::Collider>()) c->SetEnabled(false);
    if (auto* body = GetComponent<engine::Rigidbody>()) {
      body->SetIsKinematic(true);
      body->SetVelocity(engine::Vec3::Zero());
    }
    if (manager) manager->coinAdd(scoreAtk);
    StickInto(*collision.transform);
    StopSpin();
    hitDO = true;
  }
  // Every contact that counts, body or not, shows the effect and schedules a return.
  const engine::Vec3 at = collision.contactCount() > 0 ? collision.GetContact(0).point : transform().position();
  ShowHitEffect(world(), fxHit, at);
  if (manager) ReturnThroughManagerPool(*manager, gameObject(), kReturnDelay);
}

void knife::StickInto(engine::Transform& part) { transform().SetParent(&part, true); }

void knife::VisitRefs(engine::RefVisitor& visit) { visit(playerPoint, fxHit, GameManager, _spin); }

}  // namespace game
