#pragma once
// A rigid body simulated by the physics world. Its colliders (on the same object and on child
// objects without a body of their own) form its shape. Settings may be changed at any time;
// the simulation picks them up at once, or when the body next enters the world.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class PhysicsWorld;
namespace physics_detail {
struct BodySlot;
struct Impl;
}

// How AddForce and AddTorque change the motion.
enum class ForceMode {
  Force,           // acts for one physics step: velocity changes by F * dt / mass (the default)
  Acceleration,    // acts for one physics step regardless of mass: velocity changes by F * dt
  Impulse,         // at once: velocity changes by F / mass
  VelocityChange,  // at once: velocity changes by F
};

// Axes a body may not move along or turn about (bit flags, combine with |).
enum RigidbodyConstraints : unsigned {
  kFreezeNone = 0,
  kFreezePositionX = 1u << 1,
  kFreezePositionY = 1u << 2,
  kFreezePositionZ = 1u << 3,
  kFreezeRotationX = 1u << 4,
  kFreezeRotationY = 1u << 5,
  kFreezeRotationZ = 1u << 6,
  kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ,
  kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ,
  kFreezeAll = kFreezePosition | kFreezeRotation,
};

// Discrete: poses are tested once per step (fast bodies may pass through thin colliders).
// Continuous: a body that moves further than about half its thinnest size in one step is swept
// along its path by a sphere sized from its collider, and stops at what it meets first. Give it
// to fast bodies (projectiles). Only a body whose shape is one convex collider on its own object
// can be swept; a body of several parts (or an offset part) is tested per step and says so in
// the log once.
enum class CollisionDetectionMode { Discrete, Continuous };

class Rigidbody : public Behaviour<Rigidbody> {
 public:
  Rigidbody() = default;
  // A copy takes the settings and the velocities, not the simulation state.
  Rigidbody(const Rigidbody& o);
  ~Rigidbody() override;

  float mass() const { return mass_; }
  void SetMass(float kilograms);
  // A kinematic body is moved by its transform only and pushes dynamic bodies out of its way.
  bool isKinematic() const { return kinematic_; }
  void SetIsKinematic(bool kinematic);
  bool useGravity() const { return useGravity_; }
  void SetUseGravity(bool on);
  // Drag slows the body each step: velocity / (1 + drag * step length); 0 is none. Angular
  // drag does the same to the turning speed.
  float drag() const { return drag_; }
  void SetDrag(float drag);
  float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float drag);
  // Same as constraints() having all three rotation bits.
  bool freezeRotation() const { return (constraints_ & kFreezeRotation) == kFreezeRotation; }
  void SetFreezeRotation(bool frozen);
  unsigned constraints() const { return constraints_; }
  void SetConstraints(unsigned flags);

  CollisionDetectionMode collisionDetectionMode() const { return detection_; }
  void SetCollisionDetectionMode(CollisionDetectionMode mode);

  // World-space velocities; angular velocity in radians per second.
  Vec3 velocity() const;
  void SetVelocity(Vec3 v);
  Vec3 angularVelocity() const;
  void SetAngularVelocity(Vec3 w);

  void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
  // Force along the body's own axes.
  void AddRelativeForce(Vec3 localForce, ForceMode mode = ForceMode::Force);
  void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode = ForceMode::Force);

  // A resting body falls asleep; any change of its settings, forces or velocities wakes it.
  bool IsSleeping() const;
  void WakeUp();
  void Sleep();

  // World pose of the body as last simulated (the transform's pose while out of the world).
  Vec3 position() const;
  Quat rotation() const;

  void OnEnable();
  void OnDisable();
  void OnDestroy();

 private:
  friend class PhysicsWorld;
  friend struct physics_detail::Impl;
  bool InWorld() const;
  void SettingsChanged();
  // Continuous mode on a shape that cannot be swept: one log line per body.
  void WarnNotSwept();

  float mass_ = 1.0f;
  bool kinematic_ = false;
  bool useGravity_ = true;
  unsigned constraints_ = kFreezeNone;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  CollisionDetectionMode detection_ = CollisionDetectionMode::Discrete;
  bool toldNotSwept_ = false;  // runtime only, never copied
  // Velocities and forces asked for while the body is out of the world; applied when it enters.
  Vec3 velocity_{};
  Vec3 angularVelocity_{};
  Vec3 pendingForce_{};
  Vec3 pendingTorque_{};

  PhysicsWorld* physics_ = nullptr;  // runtime only, never copied
  physics_detail::BodySlot* slot_ = nullptr;
};

}  // namespace engine
