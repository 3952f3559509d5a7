/*
 * `age_` drives the life of a puff: enabling resets it, and each fixed step adds to it, slows the
 * body and redraws the flame until `lifetime` is reached and DieOut runs instead. Size and colour
 * are computed from the age fraction, not accumulated.
 */
#include "game/weapons/flame_puff.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/anim/particle_system.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/render/renderer.h"
#include "game/weapons/bullet_fire.h"

namespace game {

void FlamePuff::OnEnable() {
  age_ = 0;
  auto* f = fire.get();
  if (!f) return;
  // Read once only, since Show overwrites this scale: a reading on reuse would take the last
  // puff's swollen size as the designed one.
  if (!haveSize_) {
    size_ = f->localScale();
    haveSize_ = true;
  }
  if (auto* r = f->gameObject().GetComponent<engine::Renderer>()) r->SetEnabled(true);
  Show(0);
}

void FlamePuff::FixedUpdate() {
  if (!burning()) return;
  float dt = world().deltaTime();
  age_ += dt;
  if (auto* body = GetComponent<engine::Rigidbody>()) {
    auto* fireShot = GetComponent<bullet_fire>();
    float rate = fireShot && fireShot->hitDO ? slowing * 4 : slowing;
    body->SetVelocity(body->velocity() * std::exp(-rate * dt));
  }
  // True just in the step whose added time reaches `lifetime`; later steps return at the top, so
  // DieOut is not repeated.
  if (!burning()) {
    DieOut();
    return;
  }
  Show(age_ / lifetime);
}

void FlamePuff::Show(float t) {
  auto* f = fire.get();
  if (!f) return;
  // The square root makes it swell fast early: with the defaults, t 0.25 already gives 0.5 + 1.9 *
  // 0.5 = 1.45.
  float grow = startSize + (endSize - startSize) * std::sqrt(std::clamp(t, 0.0f, 1.0f));
  f->SetLocalScale(size_ * grow);
  if (auto* r = f->gameObject().GetComponent<engine::Renderer>()) {
    float k = std::clamp(t, 0.0f, 1.0f);
    // The colour cools evenly; the flame stays bright for a while, then thins out fast.
    float fade = k * k;
    r->material()->SetColor({hot.r + (cold.r - hot.r) * k, hot.g + (cold.g - hot.g) * k, hot.b + (cold.b - hot.b) * k,
                             hot.a + (cold.a - hot.a) * fade});
  }
}

void FlamePuff::DieOut() {
  if (auto* body = GetComponent<engine::Rigidbody>()) body->SetVelocity(engine::Vec3::Zero());
  if (auto* zone = GetComponent<engine::Collider>()) zone->SetEnabled(false);
  if (auto* f = fire.get())
    if (auto* r = f->gameObject().GetComponent<engine::Renderer>()) r->SetEnabled(false);
  static thread_local std::vector<engine::ParticleSystem*> trails;
  trails.clear();
  gameObject().GetComponentsInChildren(trails);
  for (auto* ps : trails) ps->Stop();
}

}  // namespace game
