/*
 * Drives the Bullet body behind a rigid body component and stands in for it while the body is out
 * of the physics world. Setters store the value in the component first and then notify Impl, so a
 * setting outlives the Bullet body. Motion calls branch on InWorld(): inside they act on slot_->rb
 * and wake it, outside they collect in the velocity and pending fields. OnEnable binds the
 * component to the physics world, and the disable, destroy and destructor paths hand it back.
 */
#include "engine/physics/rigidbody.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/physics_internal.h"

namespace engine {

using physics_detail::Finite;
using physics_detail::ToBt;
using physics_detail::ToVec;

namespace {

// Bullet cannot recover from a non-number; such a value is refused with a log line.
bool Refused(const Rigidbody& r, const char* what, Vec3 v) {
  if (Finite(v)) return false;
  Log::Warning("rigidbody '", r.gameObject().name(), "': ", what, " (", v.x, ", ", v.y, ", ", v.z, ") ignored");
  return true;
}

}  // namespace

// Velocities go through the accessors because the fields can be stale while the source is
// simulated. Pending forces, physics_ and slot_ keep their defaults, so the copy never shares the
// source's slot.
Rigidbody::Rigidbody(const Rigidbody& o)
    : Behaviour<Rigidbody>(o),
      mass_(o.mass_),
      kinematic_(o.kinematic_),
      useGravity_(o.useGravity_),
      constraints_(o.constraints_),
      drag_(o.drag_),
      angularDrag_(o.angularDrag_),
      detection_(o.detection_),
      velocity_(o.velocity()),
      angularVelocity_(o.angularVelocity()) {}

Rigidbody::~Rigidbody() {
  // Impl's destructor nulls both pointers, so a body that outlives the physics world skips this.
  if (physics_ && slot_) physics_->impl_->ReleaseBody(*this);
}

// Every use of slot_->rb below depends on this having returned true.
bool Rigidbody::InWorld() const { return slot_ && slot_->inWorld; }

void Rigidbody::SettingsChanged() {
  if (physics_) physics_->impl_->BodySettingsChanged(*this);
}

void Rigidbody::SetMass(float kilograms) {
  // The negated test also catches NaN, which `kilograms <= 0` would let through. Zero must stay
  // out because AddForce divides by mass_.
  if (!(kilograms > 0)) {
    Log::Warning("rigidbody '", gameObject().name(), "': mass ", kilograms, " must be positive; kept ", mass_);
    return;
  }
  mass_ = kilograms;
  SettingsChanged();
}

void Rigidbody::SetIsKinematic(bool kinematic) {
  if (kinematic == kinematic_) return;
  // Tests the old kinematic_, so it must come before the assignment: only a dynamic body turning
  // kinematic saves its simulated velocities.
  if (InWorld() && !kinematic_) {
    velocity_ = velocity();
    angularVelocity_ = angularVelocity();
  }
  kinematic_ = kinematic;
  // A body let go by its transform starts from rest; SetVelocity afterwards sets it moving.
  if (!kinematic) velocity_ = angularVelocity_ = Vec3{};
  if (physics_) physics_->impl_->KinematicChanged(*this);
}

void Rigidbody::SetUseGravity(bool on) {
  useGravity_ = on;
  SettingsChanged();
}

void Rigidbody::SetDrag(float drag) {
  // With 0.0f as the first argument, std::max returns it for NaN as well as for negative drag.
  drag_ = std::max(0.0f, drag);
  SettingsChanged();
}

void Rigidbody::SetAngularDrag(float drag) {
  angularDrag_ = std::max(0.0f, drag);
  SettingsChanged();
}

void Rigidbody::SetFreezeRotation(bool frozen) {
  // Unfreezing clears all three rotation bits, including one set singly through SetConstraints;
  // position bits stay.
  SetConstraints(frozen ? constraints_ | kFreezeRotation : constraints_ & ~static_cast<unsigned>(kFreezeRotation));
}

void Rigidbody::SetConstraints(unsigned flags) {
  // Keeps bits 1 to 6 only: flags of 3 are stored as 2.
  constraints_ = flags & kFreezeAll;
  if (InWorld() && (constraints_ & kFreezeRotation) == kFreezeRotation) slot_->rb->setAngularVelocity({0, 0, 0});
  SettingsChanged();
}

void Rigidbody::SetCollisionDetectionMode(CollisionDetectionMode mode) {
  detection_ = mode;
  SettingsChanged();
}

void Rigidbody::WarnNotSwept() {
  if (toldNotSwept_) return;
  toldNotSwept_ = true;
  Log::Warning("rigidbody '", gameObject().name(),
               "': continuous collision needs one convex collider on the body's own object; this body is not swept "
               "and is tested once per step");
}

Vec3 Rigidbody::velocity() const { return InWorld() ? ToVec(slot_->rb->getLinearVelocity()) : velocity_; }

Vec3 Rigidbody::angularVelocity() const {
  return InWorld() ? ToVec(slot_->rb->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::SetVelocity(Vec3 v) {
  // kinematic_ is tested first, so a kinematic body drops the call without a log line.
  if (kinematic_ || Refused(*this, "velocity", v)) return;  // moved by its transform only
  velocity_ = v;
  if (!InWorld()) return;
  // Bullet's setter does not apply the linear factor itself. A factor of (1, 0, 1) turns (3, 5, 2)
  // into (3, 0, 2), while velocity_ keeps the full value.
  slot_->rb->setLinearVelocity(ToBt(v) * slot_->rb->getLinearFactor());
  // Setting a velocity does not wake a sleeping Bullet body, so it is activated explicitly.
  slot_->rb->activate(true);
}

void Rigidbody::SetAngularVelocity(Vec3 w) {
  if (kinematic_ || Refused(*this, "angular velocity", w)) return;
  angularVelocity_ = w;
  if (!InWorld()) return;
  slot_->rb->setAngularVelocity(ToBt(w) * slot_->rb->getAngularFactor());
  slot_->rb->activate(true);
}

void Rigidbody::AddForce(Vec3 force, ForceMode mode) {
  if (kinematic_ || Refused(*this, "force", force)) return;
  if (!InWorld()) {
    // Lasting forces add up for later, while impulses change the stored velocity now: an impulse
    // of 6 on 2 kg adds 3. Acceleration uses the mass at the time of the call; a later SetMass
    // does not rescale it.
    switch (mode) {
      case ForceMode::Force: pendingForce_ += force; break;
      case ForceMode::Acceleration: pendingForce_ += force * mass_; break;
      case ForceMode::Impulse: velocity_ += force / mass_; break;
      case ForceMode::VelocityChange: velocity_ += force; break;
    }
    return;
  }
  btRigidBody& rb = *slot_->rb;
  switch (mode) {
    case ForceMode::Force: rb.applyCentralForce(ToBt(force)); break;
    case ForceMode::Acceleration: rb.applyCentralForce(ToBt(force * mass_)); break;
    case ForceMode::Impulse: rb.applyCentralImpulse(ToBt(force)); break;
    case ForceMode::VelocityChange:
      // Central forces and impulses get the linear factor inside Bullet; a velocity written
      // directly needs it here.
      rb.setLinearVelocity(rb.getLinearVelocity() + ToBt(force) * rb.getLinearFactor());
      break;
  }
  rb.activate(true);
}

void Rigidbody::AddRelativeForce(Vec3 localForce, ForceMode mode) { AddForce(rotation() * localForce, mode); }

void Rigidbody::AddTorque(Vec3 torque, ForceMode mode) {
  if (kinematic_ || Refused(*this, "torque", torque)) return;
  // Turns an angular acceleration into an immediate velocity change, with no need for the inertia:
  // 10 over a step of 0.02 adds 0.2 radians per second.
  float dt = physics_ ? physics_->impl_->lastStep : world().fixedDeltaTime();
  if (!InWorld()) {
    switch (mode) {
      case ForceMode::Force: pendingTorque_ += torque; break;
      // Without the body's inertia at hand the turn is taken as that of a unit inertia.
      case ForceMode::Acceleration: angularVelocity_ += torque * dt; break;
      case ForceMode::Impulse: angularVelocity_ += torque; break;
      case ForceMode::VelocityChange: angularVelocity_ += torque; break;
    }
    return;
  }
  btRigidBody& rb = *slot_->rb;
  switch (mode) {
    case ForceMode::Force: rb.applyTorque(ToBt(torque)); break;
    case ForceMode::Acceleration:
      rb.setAngularVelocity(rb.getAngularVelocity() + ToBt(torque * dt) * rb.getAngularFactor());
      break;
    case ForceMode::Impulse: rb.applyTorqueImpulse(ToBt(torque)); break;
    case ForceMode::VelocityChange:
      rb.setAngularVelocity(rb.getAngularVelocity() + ToBt(torque) * rb.getAngularFactor());
      break;
  }
  rb.activate(true);
}

void Rigidbody::AddForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode) {
  if (kinematic_ || Refused(*this, "force", force) || Refused(*this, "force point", worldPoint)) return;
  if (!InWorld()) {
    AddForce(force, mode);
    return;
  }
  btRigidBody& rb = *slot_->rb;
  // Lever arm from the center of mass, in world axes. A force (1, 0, 0) applied at (0, 1, 0) from
  // the center gives the torque (0, 0, -1).
  btVector3 rel = ToBt(worldPoint) - rb.getCenterOfMassPosition();
  switch (mode) {
    case ForceMode::Force: rb.applyForce(ToBt(force), rel); break;
    case ForceMode::Acceleration: rb.applyForce(ToBt(force * mass_), rel); break;
    case ForceMode::Impulse: rb.applyImpulse(ToBt(force), rel); break;
    // Multiplying by mass cancels Bullet's division, so the center gains exactly `force`; the turn
    // still depends on the inertia.
    case ForceMode::VelocityChange: rb.applyImpulse(ToBt(force * mass_), rel); break;
  }
  rb.activate(true);
}

bool Rigidbody::IsSleeping() const { return InWorld() && slot_->rb->getActivationState() == ISLAND_SLEEPING; }

void Rigidbody::WakeUp() {
  if (InWorld() && !kinematic_) slot_->rb->activate(true);
}

void Rigidbody::Sleep() {
  if (!InWorld() || kinematic_) return;
  slot_->rb->setLinearVelocity({0, 0, 0});
  slot_->rb->setAngularVelocity({0, 0, 0});
  slot_->rb->setActivationState(ISLAND_SLEEPING);
  // WriteOut recomputes this flag only during a step, so a body put to sleep between steps has to
  // raise it here.
  physics_->impl_->mayHaveSleepers = true;
}

Vec3 Rigidbody::position() const {
  // A transform moved by game code shows here only once SyncIn has passed it to Bullet.
  return InWorld() ? ToVec(slot_->rb->getWorldTransform().getOrigin()) : transform().position();
}

Quat Rigidbody::rotation() const {
  return InWorld() ? physics_detail::ToQuat(slot_->rb->getWorldTransform().getRotation()) : transform().rotation();
}

void Rigidbody::OnEnable() {
  physics_ = &PhysicsWorld::Of(world());
  physics_->impl_->EnableBody(*this);
}

void Rigidbody::OnDisable() {
  // physics_ stays set after disabling, so later setters still notify Impl.
  if (physics_) physics_->impl_->DisableBody(*this);
}

void Rigidbody::OnDestroy() {
  if (physics_ && slot_) physics_->impl_->ReleaseBody(*this);
}

}  // namespace engine
