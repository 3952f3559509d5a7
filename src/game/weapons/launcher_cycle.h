#pragma once
// The firing cycle shared by `bow`, `prop` and `gun` (included by their .cpp files only).
// `bow` and `prop` push the projectile themselves, then spread it; a `gun` spreads first and
// leaves the push to the bullet's own launch step. The return delays differ too (see below).
#include <type_traits>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/renderer.h"
#include "game/controls/ObjectsPooler.h"
#include "game/weapons/arrow.h"
#include "game/weapons/bullet.h"
#include "game/weapons/bullet_fire.h"
#include "game/weapons/bullet_light.h"
#include "game/weapons/gun.h"
#include "game/weapons/projectile_kinds.h"

namespace game {

struct LauncherCycle {
  // Every target point of the scene, in the tag search's order, and one of them at random.
  template <class L>
  static void Start(L& l) {
    engine::World& w = l.world();
    l.playerPoint.clear();
    std::vector<engine::GameObject*> found;
    w.FindGameObjectsWithTag("playerPoint", found);
    for (engine::GameObject* p : found) l.playerPoint.emplace_back(p);
    l.playerPointNum = w.random().Range(0, static_cast<int>(l.playerPoint.size()));
  }

  template <class L>
  static void FixedUpdate(L& l) {
    if (l.overDO) return;
    engine::GameObject* target = AimPoint(l);
    if (!target) return;  // no target point: neither aim nor fire
    l.transform().LookAt(target->transform().position());
    engine::World& w = l.world();
    if (!(w.time() > l.timeTemp)) return;
    if (Fire(l)) l.timeTemp = w.time() + l.atkCD;
  }

  template <class L>
  static void MouseUp(L& l) {
    if (auto* body = l.template GetComponent<engine::Rigidbody>()) body->SetIsKinematic(false);
    l.overDO = true;
    l.world().Destroy(l.gameObject(), kDropLifetime);
  }

 private:
  static constexpr float kDropLifetime = 2.0f;
  template <class L>
  static constexpr bool kIsGun = std::is_same_v<L, gun>;

  // A gun always aims at the first target point; bows and props at the one picked at start-up.
  template <class L>
  static engine::GameObject* AimPoint(L& l) {
    if (l.playerPoint.empty()) return nullptr;
    size_t index = kIsGun<L> ? 0 : static_cast<size_t>(l.playerPointNum);
    if (index >= l.playerPoint.size()) return nullptr;
    return l.playerPoint[index].get();
  }

  // One shot; false when it had to be abandoned (the next physics step tries again).
  template <class L>
  static bool Fire(L& l) {
    engine::GameObject* bulletTemplate = l.bullet.get();
    engine::Transform* muzzle = l.firePoint.get();
    engine::GameObject* fxTemplate = l.fxFire.get();
    ObjectsPooler* pool = l.Pooler.get();
    if (!bulletTemplate || !muzzle || !fxTemplate || !pool) return false;
    engine::World& w = l.world();
    const engine::Vec3 muzzlePos = muzzle->position();
    const engine::Quat muzzleRot = muzzle->rotation();

    w.Instantiate(*fxTemplate, muzzlePos, muzzleRot);  // removal is the effect's own business
    engine::GameObject* shot = pool->GetPooledProjectile(bulletTemplate, l.AutoFire);
    if (!shot) return false;
    engine::Transform& t = shot->transform();
    t.SetPositionAndRotation(muzzlePos, muzzleRot);
    shot->SetActive(true);

    if constexpr (!kIsGun<L>) {
      if (auto* body = shot->GetComponent<engine::Rigidbody>()) body->AddForce(t.forward() * l.forceCount);
    }
    float delay = ReturnDelay<L>(*shot);
    if constexpr (!kIsGun<L>) {
      if (auto* r = shot->GetComponent<engine::Renderer>()) r->SetEnabled(true);
      RearmBreakable(*shot);
    }
    pool->ReturnPooledProjectile(shot, delay);
    Spread(w.random(), t, l.piancha);
    PassParameters(l, *shot);
    return true;
  }

  // Bow and prop: 5 s for a bullet or knife, overridden by 3 s for fire, lightning or an arrow.
  // Gun: 5 s for a bullet, arrow or knife, overridden by 2 s for fire or lightning.
  template <class L>
  static float ReturnDelay(const engine::GameObject& shot) {
    const bool isBullet = shot.GetComponent<bullet>() != nullptr;
    const bool isArrow = shot.GetComponent<arrow>() != nullptr;
    const bool isFlame = shot.GetComponent<bullet_fire>() || shot.GetComponent<bullet_light>();
    const bool isKnife = CarriesKnife(shot);
    float delay = 0;
    if constexpr (kIsGun<L>) {
      if (isBullet || isArrow || isKnife) delay = 5;
      if (isFlame) delay = 2;
    } else {
      if (isBullet || isKnife) delay = 5;
      if (isFlame || isArrow) delay = 3;
    }
    return delay;
  }

  // A separate random offset in [-spread, +spread] degrees on each local Euler angle, x, y, z.
  static void Spread(engine::Random& rng, engine::Transform& t, float spread) {
    engine::Vec3 e = t.localEulerAngles();
    e.x += rng.Range(-spread, spread);
    e.y += rng.Range(-spread, spread);
    e.z += rng.Range(-spread, spread);
    t.SetLocalEulerAngles(e);
  }

  // The first matching kind takes the launcher's values; a gun also launches its bullet here.
  template <class L>
  static void PassParameters(L& l, engine::GameObject& shot) {
    if constexpr (kIsGun<L>) {
      if (auto* b = shot.GetComponent<bullet>()) {
        b->launch();  // with the force the bullet still holds from its previous flight
        b->Pooler = l.Pooler;
        b->forceCount = l.forceCount;
        b->scoreAtk = l.scoreAtk;
        return;
      }
    } else {
      if (auto* a = shot.GetComponent<arrow>()) {
        a->forceCount = l.forceCount;
        a->scoreAtk = l.scoreAtk;
        return;
      }
    }
    if (auto* light = shot.GetComponent<bullet_light>()) {
      light->scoreAtk = l.scoreAtk;
      return;
    }
    if (auto* fire = shot.GetComponent<bullet_fire>()) fire->scoreAtk = l.scoreAtk;
  }
};

}  // namespace game
