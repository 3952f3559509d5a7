/*
 * Keeps the camera's place as two angles, a distance and two turning speeds. LateUpdate adds the
 * drag to the speeds and the speeds to the angles, then rebuilds position and rotation from them,
 * so changes made to the transform elsewhere are overwritten. Damping comes last, so a fresh drag
 * acts at full strength in its own frame.
 */
#include "game/fx_motion/VardelOrbit.h"

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace game {

namespace {
constexpr int kRightButton = 1;
constexpr float kDragFactor = 0.02f;
constexpr float kWheelStep = 5;
}  // namespace

void VardelOrbit::Start() {
  const engine::Vec3 euler = transform().eulerAngles();
  rotationYAxis = euler.y;
  rotationXAxis = euler.x;
  // Keeps physics from turning the camera, whose rotation is set here.
  if (auto* body = GetComponent<engine::Rigidbody>()) body->SetFreezeRotation(true);
}

float VardelOrbit::ClampAngle(float angle, float min, float max) {
  // Takes off one turn at most, so 370 becomes 10 before the limits apply.
  if (angle < -360) angle += 360;
  if (angle > 360) angle -= 360;
  return engine::Clamp(angle, min, max);
}

void VardelOrbit::ReadDrag() {
  const engine::Input* input = engine::Input::Of(world());
  if (!input || !input->GetMouseButton(kRightButton)) return;
  // Sideways drag grows with the distance: at speed 120, distance 5 and an axis value of 0.1 it
  // adds 120 * 0.1 * 5 * 0.02 = 1.2 degrees per frame.
  velocityX += xSpeed * input->GetAxis("Mouse X") * distance * kDragFactor;
  velocityY += ySpeed * input->GetAxis("Mouse Y") * kDragFactor;
}

void VardelOrbit::ReadWheel() {
  const engine::Input* input = engine::Input::Of(world());
  const float wheel = input ? input->GetAxis("Mouse ScrollWheel") : 0.0f;
  // The limits are applied even when the wheel is still, so a distance set out of range is brought
  // back each frame.
  distance = engine::Clamp(distance - wheel * kWheelStep, distanceMin, distanceMax);
}

void VardelOrbit::PullInFrontOf(engine::Vec3 targetPosition) {
  engine::RaycastHit hit;
  if (engine::PhysicsWorld::Of(world()).Linecast(targetPosition, transform().position(), hit)) distance -= hit.distance;
}

void VardelOrbit::Damp() {
  // At a frame of 0.016 s and smoothTime 2 the speeds keep 0.968 of their value. The clamp stops a
  // long frame from turning them backwards.
  const float keep = 1 - engine::Clamp01(world().deltaTime() * smoothTime);
  velocityX *= keep;
  velocityY *= keep;
}

void VardelOrbit::LateUpdate() {
  const engine::Transform* t = target.get();
  // Without a target the camera stays put, and the speeds are neither fed nor damped.
  if (!t) return;
  ReadDrag();
  rotationYAxis += velocityX;  // the yaw goes round freely
  rotationXAxis = ClampAngle(rotationXAxis - velocityY, yMinLimit, yMaxLimit);
  const engine::Quat rotation = engine::Quat::Euler(rotationXAxis, rotationYAxis, 0);
  ReadWheel();
  const engine::Vec3 targetPosition = t->position();
  PullInFrontOf(targetPosition);
  transform().SetPositionAndRotation(targetPosition + rotation * engine::Vec3{0, 0, -distance}, rotation);
  Damp();
}

}  // namespace game
