#include "game/weapons/atkTank.h"

#include <vector>

#include "engine/core/world.h"
#include "game/controls/ObjectsPooler.h"
#include "game/weapons/arrow.h"
#include "game/weapons/bullet.h"
#include "game/weapons/bullet_fire.h"
#include "game/weapons/bullet_light.h"
#include "game/weapons/cameraJump.h"
#include "game/weapons/knife.h"

namespace game {

namespace {

// 5 s for a bullet, arrow or knife, 0.5 s for fire or lightning, else at once.
float ReturnDelay(const engine::GameObject& shot) {
  float delay = 0;
  if (shot.GetComponent<bullet>() || shot.GetComponent<arrow>() || shot.GetComponent<knife>()) delay = 5;
  if (shot.GetComponent<bullet_fire>() || shot.GetComponent<bullet_light>()) delay = 0.5f;
  return delay;
}

}  // namespace

void atkTank::Start() {
  std::vector<engine::GameObject*> points;
  world().FindGameObjectsWithTag("playerPoint", points);
  for (engine::GameObject* p : points)
    if (p->name() == "playerPoint (1)") {
      playerPoint = p->transform();
      break;
    }
  for (engine::Transform* child : transform().children())
    if (child->gameObject().name() == "head") {
      tankHead = *child;
      break;
    }
  posXbegin = transform().position().x;
}

void atkTank::FixedUpdate() {
  const float dt = world().fixedDeltaTime();
  if (!stopDO) {
    Drive(dt);
    return;
  }
  // Without its aim point the tank neither turns nor fires, and so stays.
  if (!playerPoint) return;
  if (tankHead) TurnTurret(dt);
  if (!(world().time() > timeTemp)) return;
  Fire();
  ShakeCamera();
  ++atkNum;
  if (atkNum == atkNumMax) {
    stopDO = false;
    speed = -speed;  // back the way it came
  }
  timeTemp = world().time() + atkCD;
}

void atkTank::Drive(float dt) {
  engine::Transform& t = transform();
  t.SetPosition(t.position() + t.forward() * (speed * dt));
  const float x = t.position().x;
  if (x > posXstop) {
    stopDO = true;
    timeTemp = world().time() + atkCD;  // the first shot comes one interval after stopping
  } else if (x < posXbegin) {
    world().Destroy(gameObject());
  }
}

void atkTank::TurnTurret(float dt) {
  engine::Transform& head = *tankHead;
  const engine::Vec3 to = playerPoint->position() - head.position();
  head.SetRotation(engine::Slerp(head.rotation(), engine::Quat::LookRotation(to), 2 * dt));
}

void atkTank::Fire() {
  engine::World& w = world();
  engine::Transform* muzzle = firePoint.get();
  if (!muzzle) return;
  const engine::Vec3 pos = muzzle->position();
  const engine::Quat rot = muzzle->rotation();
  if (engine::GameObject* fx = fxFire.get()) w.Instantiate(*fx, pos, rot);
  ObjectsPooler* pool = Pooler.get();
  engine::GameObject* shot = pool ? pool->GetPooledProjectile(bullet.get(), AutoFire) : nullptr;
  if (!shot) return;  // the volley goes on, so the tank still leaves
  shot->transform().SetPositionAndRotation(pos, rot);
  shot->SetActive(true);
  pool->ReturnPooledProjectile(shot, ReturnDelay(*shot));
  // Only a bullet takes the tank's force and coins; other kinds fly as they are.
  if (auto* b = shot->GetComponent<game::bullet>()) {
    b->launch();
    b->Pooler = Pooler;
    b->forceCount = forceCount;
    b->scoreAtk = scoreAtk;
  }
}

void atkTank::ShakeCamera() {
  engine::GameObject* cam = world().FindWithTag("MainCamera");
  if (auto* shake = cam ? cam->GetComponent<cameraJump>() : nullptr) shake->camera_jump();
}

void atkTank::VisitRefs(engine::RefVisitor& visit) { visit(firePoint, fxFire, bullet, playerPoint, tankHead, Pooler); }

}  // namespace game
