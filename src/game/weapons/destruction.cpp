/*
 * Turns contacts, presses and the "OnMouseDown" message into a break. `Health` and `_broken` carry
 * the state: a contact either wears health down or is judged by its speed, and Crushing hides the
 * whole-looking parts, then switches on the chunks and throws them. Start goes through rearm,
 * which also records the children's poses the first time; restoring those poses is a separate call
 * that leaves health and `_broken` alone.
 */
#include "game/weapons/destruction.h"

#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/renderer.h"
#include "game/weapons/BulletsDamage.h"

namespace game {
namespace {

constexpr int kFullHealth = 100;
constexpr float kLowestPitch = 0.7f;
constexpr float kHighestPitch = 1.1f;
constexpr float kSpinDraw = 5;  // chunk spins are drawn from [-5, 5] times ChunksRotation

void SetActiveAll(const std::vector<engine::Ref<engine::GameObject>>& objects, bool active) {
  for (const auto& ref : objects)
    if (engine::GameObject* o = ref.get()) o->SetActive(active);
}

// The damage-carrying projectile on the other side of a contact, if it is one.
BulletsDamage* DamageOf(const engine::Collision& collision) {
  // The other object is asked first, then the one holding its rigid body, so a collider on a child
  // of the projectile still leads to the damage.
  if (collision.gameObject)
    if (auto* d = collision.gameObject->GetComponent<BulletsDamage>()) return d;
  if (collision.rigidbody) return collision.rigidbody->gameObject().GetComponent<BulletsDamage>();
  return nullptr;
}

}  // namespace

void destruction::Start() { rearm(); }

void destruction::rearm() {
  if (auto* voice = GetComponent<engine::AudioSource>())
    voice->SetPitch(world().random().Range(kLowestPitch, kHighestPitch));
  SetActiveAll(HidingObjs, true);
  DestroyAftertime = false;
  Health = kFullHealth;
  _broken = false;
  StoreTransformsOfChildObjects();
}

void destruction::StoreTransformsOfChildObjects() {
  if (_childObjectsPosition) return;  // the poses of the first start-up are the ones kept
  auto& positions = _childObjectsPosition.emplace();
  auto& rotations = _childObjectsRotation.emplace();
  for (engine::Transform* child : transform().children()) {
    positions.push_back(child->localPosition());
    rotations.push_back(child->localRotation());
  }
}

void destruction::RestoreTransofrmsOfChildObjects() {
  if (!_childObjectsPosition || !_childObjectsRotation) return;
  const auto& positions = *_childObjectsPosition;
  const auto& rotations = *_childObjectsRotation;
  const auto& children = transform().children();
  // A child added after the first start-up has no stored pose and keeps its own.
  const size_t stored = std::min({children.size(), positions.size(), rotations.size()});
  for (size_t i = 0; i < stored; ++i) {
    engine::Transform& child = *children[i];
    auto* body = child.gameObject().GetComponent<engine::Rigidbody>();
    // Skipping still advances the index, so each pose stays matched to its child; children without
    // a body of their own are left where they are.
    if (!body) continue;
    child.SetLocalPosition(positions[i]);
    child.SetLocalRotation(rotations[i]);
    // Leftover motion would carry the part out of the restored pose at the next physics step.
    body->SetVelocity(engine::Vec3::Zero());
    body->SetAngularVelocity(engine::Vec3::Zero());
  }
}

void destruction::Crushing() {
  // Not tested here: the contact and press handlers check it before they call, while a direct call
  // runs the whole break again.
  _broken = true;
  SetActiveAll(HidingObjs, false);
  if (engine::GameObject* fx = FX.get()) fx->SetActive(true);
  if (auto* voice = GetComponent<engine::AudioSource>()) voice->Play();
  if (auto* look = GetComponent<engine::Renderer>()) look->SetEnabled(false);
  if (auto* shape = GetComponent<engine::Collider>()) shape->SetEnabled(false);
  if (auto* body = gameObject().GetComponentInChildren<engine::Rigidbody>()) body->SetIsKinematic(true);
  engine::Random& rng = world().random();
  for (const auto& ref : Chunks) {
    engine::GameObject* chunk = ref.get();
    if (!chunk) continue;
    chunk->SetActive(true);
    auto* body = chunk->GetComponent<engine::Rigidbody>();
    const engine::Transform& t = chunk->transform();
    // Both draws precede the body check, so each chunk that exists uses two random numbers, with
    // or without a body.
    const float r1 = rng.Range(-kSpinDraw, kSpinDraw);
    const float r2 = rng.Range(-kSpinDraw, kSpinDraw);
    if (!body) continue;
    body->AddForce(-t.forward() * ExplosionForce);
    body->AddTorque(t.forward() * (-ChunksRotation * r1));
    body->AddTorque(t.right() * (-ChunksRotation * r2));
  }
}

void destruction::OnCollisionEnter(const engine::Collision& collision) {
  if (_broken) return;  // its collider is off; a contact still queued this step changes nothing
  if (BulletsDamage* hit = DamageOf(collision)) {
    // From 100, hits of 40 leave 60, then 20, then -20, and the third one breaks it.
    Health -= hit->Damage;  // a damage hit never breaks by speed, however fast
    if (Health <= 0) Crushing();
    return;
  }
  // Strictly above: at the default 5, a contact at exactly 5 leaves it whole.
  if (collision.relativeVelocity.Length() > strength) Crushing();
}

void destruction::OnMouseDown() {
  if (_broken || !BreakByClick) return;
  Crushing();
  BreakByClick = false;
}

bool destruction::OnMessage(std::string_view name, const engine::MessageArg&) {
  if (name != "OnMouseDown") return false;
  OnMouseDown();
  return true;
}

void destruction::VisitRefs(engine::RefVisitor& visit) { visit(Chunks, HidingObjs, FX); }

}  // namespace game
