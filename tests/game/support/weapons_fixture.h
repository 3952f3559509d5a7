#pragma once
// A small headless arena for the weapon tests: the manager object tagged "gameManage" with the
// arena manager and the pool, a static body part tagged "body" round the aim point, the aim
// point "playerPoint", the coin target "coinPoint", the coin effect resource "FX/coin", and
// makers for launcher and projectile templates. Physics runs at 60 steps per second, one
// physics step per frame.
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "game/arena/gameManage.h"
#include "game/controls/ObjectsPooler.h"
#include "game/weapons/arrow.h"
#include "game/weapons/bow.h"
#include "game/weapons/bullet.h"
#include "game/weapons/bullet_fire.h"
#include "game/weapons/bullet_light.h"
#include "game/weapons/coinMove.h"
#include "game/weapons/gun.h"
#include "game/weapons/prop.h"

namespace weapons_test {

inline constexpr float kStep = 1.0f / 60.0f;
inline constexpr engine::Vec3 kAimPoint{0, 1.3f, 0};
inline constexpr engine::Vec3 kCoinPoint{0, 5, 0};

// Counts the copies made of a template (muzzle flashes are shots, hit flashes are hits).
struct CopyCounter : engine::Behaviour<CopyCounter> {
  int* counter = nullptr;
  void Awake() { ++*counter; }
};

class Arena {
 public:
  // `withBodyPart` false leaves the aim point standing in empty space (shots fly on).
  explicit Arena(bool withBodyPart = true, uint64_t seed = 7) : world(engine::WorldOptions{seed, kStep, ""}) {
    physics = &engine::PhysicsWorld::Of(world);
    physics->SetGravity({0, -9.81f, 0});
    world.RegisterResource("FX/coin", [](engine::World& w, engine::GameObject& root) {
      root.AddComponent<game::coinMove>();
      w.CreateObject("coin", &root.transform());
    });
    engine::World::BuildScope scope(world);
    engine::GameObject& m = world.CreateObject("manager");
    m.SetTag("gameManage");
    manager = &m.AddComponent<game::gameManage>();
    pool = &m.AddComponent<game::ObjectsPooler>();
    aim = &world.CreateObject("playerPoint");
    aim->SetTag("playerPoint");
    aim->transform().SetPosition(kAimPoint);
    if (withBodyPart) {
      bodyPart = &world.CreateObject("torso");
      bodyPart->SetTag("body");
      bodyPart->transform().SetPosition(kAimPoint);
      bodyPart->AddComponent<engine::BoxCollider>().SetSize({0.6f, 0.8f, 0.3f});
    }
    coinTarget = &world.CreateObject("coinPoint");
    coinTarget->SetTag("coinPoint");
    coinTarget->transform().SetPosition(kCoinPoint);
  }

  void Steps(int n) { world.RunFrames(n, kStep); }

  // A flash template whose copies are counted in `counter` (the copies stay).
  engine::GameObject& Flash(const std::string& name, int& counter) {
    engine::GameObject& fx = world.CreateTemplate(name);
    fx.AddComponent<CopyCounter>().counter = &counter;
    return fx;
  }

  // A projectile template: root with a rigid body (gravity off, as the pool leaves it) and a
  // sphere collider (a trigger for fire and lightning), plus the projectile behaviour T.
  template <class T>
  engine::GameObject& ProjectileTemplate(const std::string& name, bool trigger = false, float radius = 0.05f) {
    engine::GameObject& p = world.CreateTemplate(name);
    auto& body = p.AddComponent<engine::Rigidbody>();
    body.SetMass(0.1f);
    body.SetUseGravity(false);
    auto& c = p.AddComponent<engine::SphereCollider>();
    c.SetRadius(radius);
    c.SetIsTrigger(trigger);
    p.AddComponent<T>();
    return p;
  }

  // A launcher template of kind L with a muzzle child "firePoint" 0.5 in front of it.
  template <class L>
  engine::GameObject& LauncherTemplate(const std::string& name, engine::GameObject& projectile, float atkCD,
                                       float force, int& shots) {
    engine::GameObject& w = world.CreateTemplate(name);
    w.AddComponent<engine::Rigidbody>().SetIsKinematic(true);
    engine::GameObject& muzzle = world.CreateObject("firePoint", &w.transform());
    muzzle.transform().SetLocalPosition({0, 0, 0.5f});
    L& l = w.AddComponent<L>();
    l.atkCD = atkCD;
    l.bullet = projectile;
    l.firePoint = muzzle.transform();
    l.forceCount = force;
    l.fxFire = Flash(name + "Fire", shots);
    return w;
  }

  // Places a launcher the way the touch controller does: the standard pool is started for the
  // template, then a copy stands at `position` with no rotation.
  engine::GameObject& Place(engine::GameObject& launcherTemplate, engine::Vec3 position) {
    pool->StartPoolStandart(&launcherTemplate);
    return world.Instantiate(launcherTemplate, position, engine::Quat::Identity());
  }

  // Active objects of the standard pool.
  std::vector<engine::GameObject*> ActiveShots() const {
    std::vector<engine::GameObject*> out;
    for (auto& r : pool->ProjectilePool)
      if (r && r->activeSelf()) out.push_back(r.get());
    return out;
  }

  std::vector<game::coinMove*> Coins() const { return world.FindObjectsOfType<game::coinMove>(); }

  engine::World world;
  engine::PhysicsWorld* physics = nullptr;
  game::gameManage* manager = nullptr;
  game::ObjectsPooler* pool = nullptr;
  engine::GameObject* aim = nullptr;
  engine::GameObject* bodyPart = nullptr;
  engine::GameObject* coinTarget = nullptr;
};

}  // namespace weapons_test
