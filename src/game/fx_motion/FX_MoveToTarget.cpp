/*
 * Steers an object like a homing shot. Start may take the target from the launch heading and then
 * tilts that heading at random; Update turns the object part of the way to the target and moves it
 * along its new forward axis. DampingStart doubles as the running turn rate, so its set value is
 * used up as the object flies.
 */
#include "game/fx_motion/FX_MoveToTarget.h"

#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "game/fx_motion/rotation_blend.h"

namespace game {

void FX_MoveToTarget::Start() {
  rigidBody = GetComponent<engine::Rigidbody>();
  // The ray has to go out before Spread tilts the object, or the target would lie along the
  // scattered heading.
  if (UseRayCase) TakeTargetAhead();
  Spread();
}

void FX_MoveToTarget::TakeTargetAhead() {
  engine::RaycastHit hit;
  const engine::Transform& t = transform();
  // When the ray hits nothing, TargetPosition keeps the value it was given.
  if (engine::PhysicsWorld::Of(world()).Raycast(t.position(), t.forward(), hit)) TargetPosition = hit.point;
}

void FX_MoveToTarget::Spread() {
  engine::Random& random = world().random();
  const float sx = random.Range(SpreadMin.x, SpreadMax.x);
  const float sy = random.Range(SpreadMin.y, SpreadMax.y);
  const float sz = random.Range(SpreadMin.z, SpreadMax.z);
  engine::Transform& t = transform();
  // The spread is in hundredths: z = 100 and x = 10 give 1 forward and 0.1 to the right, a lean of
  // about 5.7 degrees.
  const engine::Vec3 heading = t.forward() * (0.01f * sz) + t.right() * (0.01f * sx) + t.up() * (0.01f * sy);
  if (heading.SqrLength() > 0) t.SetRotation(engine::Quat::LookRotation(heading.Normalized(), t.up()));
}

void FX_MoveToTarget::Update() {
  engine::World& w = world();
  const float dt = w.deltaTime();
  if (engine::Rigidbody* body = rigidBody.get()) {
    engine::Vec3 v = body->velocity();
    // Drops the vertical speed each frame, so that falling does not build up in the body.
    v.y = 0;
    body->SetVelocity(v);
  }
  DampingStart += DampingSpeed * dt;
  engine::Transform& t = transform();
  const engine::Vec3 toTarget = TargetPosition - t.position();
  // On the target there is no direction to turn to: the heading is kept.
  if (toTarget.Length() > 1e-5f) {
    const engine::Quat look = engine::Quat::LookRotation(toTarget.Normalized());
    // At DampingStart 30 and a frame of 0.02 s the fraction is 0.6; from 50 on it is 1 and the
    // object faces the target at once.
    t.SetRotation(BlendRotation(t.rotation(), look, engine::Clamp01(dt * DampingStart)));
  }
  t.SetPosition(t.position() + t.forward() * (Speed * dt));
}

}  // namespace game
