/*
 * Answers a shot's touch with a flash and a push. Both contact callbacks filter by layer, then
 * call Flash, which starts a countdown, and Jolt, which pushes at once. Update runs the countdown
 * and fades the colour back; a new hit during a flash restarts it at full strength.
 */
#include "game/weapons/hit_reaction.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/render/renderer.h"

namespace game {

namespace {

bool IsShot(const engine::GameObject* obj) { return obj && obj->layer() == engine::kIgnoreRaycastLayer; }

engine::Color Mix(engine::Color a, engine::Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a};
}

}  // namespace

void HitReaction::OnCollisionEnter(const engine::Collision& collision) {
  if (!IsShot(collision.gameObject)) return;
  Flash();
  // The shot's velocity relative to this part points the way it travels through it.
  Jolt(collision.relativeVelocity);
}

void HitReaction::OnTriggerEnter(engine::Collider& other) {
  engine::GameObject& obj = other.gameObject();
  if (!IsShot(&obj)) return;
  Flash();
  auto* body = obj.GetComponent<engine::Rigidbody>();
  Jolt(body ? body->velocity() : obj.transform().forward());
}

void HitReaction::Flash() {
  auto* renderer = GetComponent<engine::Renderer>();
  if (!renderer) return;
  // Kept from the first flash on: read again during a flash, the base would be a flash colour and
  // the part would not fade back to its own.
  if (!haveBase_) {
    base_ = renderer->material()->color();
    haveBase_ = true;
  }
  flashLeft_ = flashSeconds;
  ShowColor(1);
}

void HitReaction::Jolt(engine::Vec3 direction) {
  auto* body = GetComponent<engine::Rigidbody>();
  // A near-zero direction gives no meaningful unit vector to push along.
  if (!body || body->isKinematic() || direction.Length() < 1e-4f) return;
  body->AddForce(direction.Normalized() * jolt, engine::ForceMode::VelocityChange);
}

void HitReaction::Update() {
  if (flashLeft_ <= 0) return;
  flashLeft_ -= world().deltaTime();
  // Ending on exactly 0 puts back the base colour; halfway, strength 0.5 is squared to a 0.25 mix.
  ShowColor(flashLeft_ > 0 ? flashLeft_ / flashSeconds : 0);
  if (flashLeft_ < 0) flashLeft_ = 0;
}

void HitReaction::ShowColor(float strength) {
  if (auto* renderer = GetComponent<engine::Renderer>(); renderer && haveBase_)
    renderer->material()->SetColor(Mix(base_, flashColor, strength * strength));
}

}  // namespace game
