#pragma once
// The steps of the effect-projectile scripts (included by their .cpp files only).
#include <string>
#include <vector>

#include "engine/anim/particle_system.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/weapons/effect_projectile.h"
#include "game/weapons/bullet.h"
#include "game/weapons/hit_support.h"

namespace game {

struct EffectProjectileSteps {
  static constexpr float kMuzzleLifetime = 1.5f;     // seconds a muzzle flash shows
  static constexpr float kImpactLifetime = 5.0f;     // seconds an impact effect shows
  static constexpr float kNamedTrailLifetime = 3.0f;  // trails named by trailParticles
  static constexpr float kSweptTrailLifetime = 2.0f;  // other "Trail" effects of the bullet

  template <class Kind>
  static void StartParticle(EffectProjectile<Kind>& s) {
    engine::World& w = s.world();
    engine::Transform& t = s.transform();
    s.hasCollided = false;
    // A body left from a flight that ended without a contact, or from the launch just before
    // (a fresh bullet is launched twice on its first shot): one body rides on the bullet.
    if (engine::GameObject* old = s.projectileParticleInst.get()) w.Destroy(*old);
    s.projectileParticleInst = nullptr;
    if (engine::GameObject* body = s.projectileParticle.get())
      s.projectileParticleInst = w.Instantiate(*body, t.position(), t.rotation(), &t);
    if (s.muzzleParticleInst) return;  // the last flash still shows
    if (engine::GameObject* flash = s.muzzleParticle.get()) {
      engine::GameObject& inst = w.Instantiate(*flash, t.position(), t.rotation());
      s.muzzleParticleInst = inst;
      w.Destroy(inst, kMuzzleLifetime);
    }
  }

  template <class Kind>
  static void OnBulletContact(EffectProjectile<Kind>& s, const engine::Collision& collision) {
    if (s.hasCollided) return;
    s.hasCollided = true;
    engine::World& w = s.world();
    engine::GameObject& self = s.gameObject();
    engine::GameObject* hit = collision.gameObject;
    ShowImpact(s, static_cast<Kind&>(s).ImpactDirection());
    if (hit && hit->CompareTag("Destructible")) w.Destroy(*hit);
    LeaveNamedTrailsBehind(s);
    if (engine::GameObject* body = s.projectileParticleInst.get()) w.Destroy(*body, Kind::kParticleBodyDelay);
    if (engine::GameObject* impact = s.impactParticleInst.get()) w.Destroy(*impact, kImpactLifetime);
    // Takes effect after the delay: the rest of this handler still runs on an active bullet.
    // Without a pool (a bow's bullet) the launcher's own scheduled return brings it back.
    bullet* shot = self.GetComponent<bullet>();
    if (ObjectsPooler* pool = shot ? shot->Pooler.get() : nullptr) pool->ReturnPooledProjectile(&self, 0);
    gameManage* manager = FindArenaManager(w);
    if (hit && hit->CompareTag("body")) FallFromBody(s, manager, shot);
    if constexpr (Kind::kSweepsTrails) SweepTrails(s);
  }

 private:
  template <class Kind>
  static void ShowImpact(EffectProjectile<Kind>& s, engine::Vec3 direction) {
    engine::GameObject* impact = s.impactParticle.get();
    if (!impact) return;
    const engine::Quat turn = direction.SqrLength() > 0 ? engine::Quat::FromToRotation(engine::Vec3::Up(), direction)
                                                        : engine::Quat::Identity();
    s.impactParticleInst = s.world().Instantiate(*impact, s.transform().position(), turn);
  }

  // Detached where it stands, it fades out and goes after `seconds`.
  static void LeaveBehind(engine::GameObject& trail, float seconds) {
    trail.transform().SetParent(nullptr, true);
    if (auto* ps = trail.GetComponent<engine::ParticleSystem>()) ps->Stop(false);
    trail.world().Destroy(trail, seconds);
  }

  // Each entry of trailParticles names a child of the particle body; an entry that names none
  // (or whose template is gone) is skipped.
  template <class Kind>
  static void LeaveNamedTrailsBehind(EffectProjectile<Kind>& s) {
    engine::GameObject* body = s.projectileParticleInst.get();
    if (!body) return;
    for (const auto& entry : s.trailParticles) {
      engine::GameObject* named = entry.get();
      engine::Transform* child = named ? body->transform().Find(named->name()) : nullptr;
      if (child) LeaveBehind(child->gameObject(), kNamedTrailLifetime);
    }
  }

  template <class Kind>
  static void FallFromBody(EffectProjectile<Kind>& s, gameManage* manager, bullet* shot) {
    if (manager && shot) manager->coinAdd(shot->scoreAtk);
    if (auto* shape = s.template GetComponent<engine::Collider>()) shape->SetEnabled(false);
    if (auto* body = s.template GetComponent<engine::Rigidbody>()) body->SetUseGravity(true);
    engine::World& w = s.world();
    for (engine::Transform* child : s.transform().children()) w.Destroy(child->gameObject());
  }

  // Every particle effect of the bullet after the first, whose object's name has "Trail" in it.
  template <class Kind>
  static void SweepTrails(EffectProjectile<Kind>& s) {
    static thread_local std::vector<engine::ParticleSystem*> effects;
    effects.clear();
    s.gameObject().GetComponentsInChildren(effects);
    for (size_t i = 1; i < effects.size(); ++i) {
      engine::GameObject& o = effects[i]->gameObject();
      if (o.name().find("Trail") != std::string::npos) LeaveBehind(o, kSweptTrailLifetime);
    }
  }
};

template <class Kind>
void EffectProjectile<Kind>::StartParticle() {
  EffectProjectileSteps::StartParticle(*this);
}

template <class Kind>
void EffectProjectile<Kind>::OnBulletContact(const engine::Collision& collision) {
  EffectProjectileSteps::OnBulletContact(*this, collision);
}

template <class Kind>
void EffectProjectile<Kind>::VisitRefs(engine::RefVisitor& visit) {
  visit(impactParticle, projectileParticle, muzzleParticle, trailParticles, projectileParticleInst,
        muzzleParticleInst, impactParticleInst);
}

}  // namespace game
