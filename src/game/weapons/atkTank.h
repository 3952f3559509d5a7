#pragma once
// The tank summoned by the tank attack object: it drives in along its forward axis to a stop
// line, turns its turret ("head") to the target and fires a volley of pooled projectiles with a
// camera shake at each shot, then drives back out and removes itself behind its start.
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"

namespace game {

class ObjectsPooler;

class atkTank : public engine::Behaviour<atkTank> {
 public:
  float speed = 0;       // along its own forward axis, units per second; negated after the volley
  float posXstop = -1;   // world x of the stop line
  float atkCD = 3;       // seconds between shots
  engine::Ref<engine::Transform> firePoint;  // muzzle
  float forceCount = 0;  // handed to each fired bullet
  int scoreAtk = 10;     // handed to each fired bullet
  engine::Ref<engine::GameObject> fxFire;    // muzzle effect template
  engine::Ref<engine::GameObject> bullet;    // projectile template
  int atkNumMax = 5;     // shots per volley; 0 or less fires for ever

 private:
  int atkNum = 0;
  float timeTemp = 0;    // earliest time of the next shot
  bool stopDO = false;   // stopped and firing
  engine::Ref<engine::Transform> playerPoint;
  engine::Ref<engine::Transform> tankHead;
  float posXbegin = 0;

 public:
  engine::Ref<ObjectsPooler> Pooler;  // handed over by the pool
  bool AutoFire = false;              // passed to the pool; nothing sets it

  void Start();
  void FixedUpdate();
  void VisitRefs(engine::RefVisitor& visit) override;

  // Read-only views for tools and tests.
  int shotsFired() const { return atkNum; }
  bool stopped() const { return stopDO; }
  float startX() const { return posXbegin; }
  engine::Transform* turret() const { return tankHead.get(); }
  engine::Transform* aimPoint() const { return playerPoint.get(); }

 private:
  void Drive(float dt);
  void TurnTurret(float dt);
  void Fire();
  void ShakeCamera();
};

}  // namespace game
