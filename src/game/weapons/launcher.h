#pragma once
// What `bow`, `gun` and `prop` share: one field layout and one firing cycle. A placed launcher
// turns to the target every physics step and fires a pooled projectile each time its interval
// has run out, until "mouseUp" drops it. The three differ only where the cycle asks which kind
// it runs (launcher_cycle.h): what a gun aims at, who pushes the projectile, the return delays.
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"

namespace game {

class ObjectsPooler;
struct LauncherCycle;

template <class Kind>
class Launcher : public engine::Behaviour<Kind> {
 public:
  float atkCD = 0;                           // seconds between shots
  engine::Ref<engine::GameObject> bullet;    // projectile template, also the pool's key
  engine::Ref<engine::Transform> firePoint;  // muzzle
  float forceCount = 0;                      // launch force
  float piancha = 0;                         // spread in degrees
  int scoreAtk = 10;                         // coins per hit, handed to the projectile
  engine::Ref<engine::GameObject> fxFire;    // muzzle effect template

 private:
  float timeTemp = 0;   // earliest game time of the next shot
  bool overDO = false;  // released: no more aiming or firing
  std::vector<engine::Ref<engine::GameObject>> playerPoint;
  int playerPointNum = 0;

 public:
  engine::Ref<ObjectsPooler> Pooler;  // handed over by the pool
  bool AutoFire = false;              // auto-fire copies draw from their own pool

  void Start();
  void FixedUpdate();
  // The finger was lifted: fall under physics and go away 2 s later.
  void mouseUp();
  bool OnMessage(std::string_view name, const engine::MessageArg& arg) override;
  void VisitRefs(engine::RefVisitor& visit) override { visit(bullet, firePoint, fxFire, playerPoint, Pooler); }

  // Read-only views for tools and tests.
  float nextShotTime() const { return timeTemp; }
  bool released() const { return overDO; }
  int targetIndex() const { return playerPointNum; }

 private:
  friend struct LauncherCycle;
};

}  // namespace game
