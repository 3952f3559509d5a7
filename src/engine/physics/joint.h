#pragma once
// Joints tie the Rigidbody on their own object to a connected body, or to the world when no
// body is connected. The joint's rest pose is the pose of both bodies when the joint first
// enters the world; springs pull back towards it. Both bodies leave and re-enter the world
// together with the joint.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

class PhysicsWorld;
class Rigidbody;
namespace physics_detail {
struct JointSlot;
struct Impl;
}

// Angle range in degrees around one axis.
struct JointLimits {
  float min = 0.0f;
  float max = 0.0f;
};

// Angular spring towards the rest pose (plus targetPosition degrees for a hinge).
struct JointSpring {
  float spring = 0.0f;  // torque per radian
  float damper = 0.0f;  // torque per radian per second
  float targetPosition = 0.0f;
};

class Joint : public Component {
 public:
  Joint() = default;
  Joint(const Joint& o);
  ~Joint() override;

  Ref<Rigidbody> connectedBody() const { return connectedBody_; }
  void SetConnectedBody(Rigidbody* body);
  // Joint point in the object's local space (scaled by the transform, like a child position).
  Vec3 anchor() const { return anchor_; }
  void SetAnchor(Vec3 a);
  // Main joint axis in the object's local space.
  Vec3 axis() const { return axis_; }
  void SetAxis(Vec3 a);
  // Whether the two joined bodies still collide with each other (default off).
  bool enableCollision() const { return enableCollision_; }
  void SetEnableCollision(bool on);

  void CallOnEnable() override;
  void CallOnDisable() override;
  void CallOnDestroy() override;
  void VisitRefs(RefVisitor& visit) override { visit(connectedBody_); }

 protected:
  // Limits or springs changed: applied from the next step on.
  void SettingsChanged();
  // Anchor or axes changed: the rest pose is taken again from the bodies' current poses.
  void FramesChanged();

 private:
  friend class PhysicsWorld;
  friend struct physics_detail::Impl;
  Ref<Rigidbody> connectedBody_;
  Vec3 anchor_{};
  Vec3 axis_{1, 0, 0};
  bool enableCollision_ = false;
  PhysicsWorld* physics_ = nullptr;  // runtime only, never copied
  physics_detail::JointSlot* slot_ = nullptr;
};

template <class T>
class JointOf : public Joint {
 public:
  std::unique_ptr<Component> Clone() const override {
    return std::make_unique<T>(static_cast<const T&>(*this));
  }
};

// Turns about `axis` only, optionally limited and sprung.
class HingeJoint : public JointOf<HingeJoint> {
 public:
  bool useLimits() const { return useLimits_; }
  void SetUseLimits(bool on) { useLimits_ = on; SettingsChanged(); }
  JointLimits limits() const { return limits_; }
  void SetLimits(JointLimits l) { limits_ = l; SettingsChanged(); }
  bool useSpring() const { return useSpring_; }
  void SetUseSpring(bool on) { useSpring_ = on; SettingsChanged(); }
  JointSpring spring() const { return spring_; }
  void SetSpring(JointSpring s) { spring_ = s; SettingsChanged(); }

 private:
  bool useLimits_ = false;
  JointLimits limits_{};
  bool useSpring_ = false;
  JointSpring spring_{};
};

// Ball joint with a limited range per axis (x = `axis`, y = `secondaryAxis`, z = their cross
// product), the shape of a shoulder or a knee of a ragdoll, with an optional spring that pulls
// every axis back to the rest pose. A range with min == max locks that axis; min > max frees it.
class ConfigurableJoint : public JointOf<ConfigurableJoint> {
 public:
  Vec3 secondaryAxis() const { return secondaryAxis_; }
  void SetSecondaryAxis(Vec3 a) { secondaryAxis_ = a; FramesChanged(); }
  JointLimits angularXLimit() const { return x_; }
  void SetAngularXLimit(JointLimits l) { x_ = l; SettingsChanged(); }
  JointLimits angularYLimit() const { return y_; }
  void SetAngularYLimit(JointLimits l) { y_ = l; SettingsChanged(); }
  JointLimits angularZLimit() const { return z_; }
  void SetAngularZLimit(JointLimits l) { z_ = l; SettingsChanged(); }
  // Spring on all three angular axes (targetPosition unused).
  JointSpring angularSpring() const { return spring_; }
  void SetAngularSpring(JointSpring s) { spring_ = s; SettingsChanged(); }

 private:
  Vec3 secondaryAxis_{0, 1, 0};
  JointLimits x_{-30, 30}, y_{-30, 30}, z_{-30, 30};
  JointSpring spring_{};
};

}  // namespace engine
