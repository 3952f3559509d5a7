#pragma once
// Colliders give objects their physical shape. A collider belongs to the nearest Rigidbody on
// its object or its parents; without one it is static. Disabling the collider (SetEnabled) or
// deactivating its object takes it out of the world. The object's lossy scale scales the shape.
#include <memory>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class PhysicsWorld;
class Rigidbody;
namespace physics_detail {
struct ColliderSlot;
struct Impl;
}

// World-space axis-aligned box.
struct ColliderBounds {
  Vec3 center;
  Vec3 extents;  // half the size
  Vec3 min() const { return center - extents; }
  Vec3 max() const { return center + extents; }
  Vec3 size() const { return extents * 2.0f; }
};

enum class ColliderShape { Box, Sphere, Capsule };

// Unscaled shape of a collider in its object's local space.
struct ColliderGeometry {
  ColliderShape shape = ColliderShape::Box;
  Vec3 center{};
  Vec3 size{1, 1, 1};   // box
  float radius = 0.5f;  // sphere, capsule
  float height = 2.0f;  // capsule, end to end
  int direction = 1;    // capsule axis: 0 x, 1 y, 2 z
};

class Collider : public Component {
 public:
  Collider() = default;
  Collider(const Collider& o);
  ~Collider() override;

  // A trigger reports bodies entering it and does not push anything.
  bool isTrigger() const { return trigger_; }
  void SetIsTrigger(bool trigger);
  // Surface response: 0 no bounce, 1 full bounce; friction as Bullet's coefficient.
  float bounciness() const { return bounciness_; }
  void SetBounciness(float b);
  float friction() const { return friction_; }
  void SetFriction(float f);

  // The body this collider moves with, or null for a static collider.
  Rigidbody* attachedRigidbody() const;
  // World bounds of the shape as the physics world last placed it (empty when out of the world).
  ColliderBounds bounds() const;

  virtual ColliderGeometry geometry() const = 0;

  void CallOnEnable() override;
  void CallOnDisable() override;
  void CallOnDestroy() override;

 protected:
  // Subclasses call this whenever their geometry changes.
  void GeometryChanged();

 private:
  friend class PhysicsWorld;
  friend struct physics_detail::Impl;
  bool trigger_ = false;
  float bounciness_ = 0.0f;
  float friction_ = 0.5f;
  PhysicsWorld* physics_ = nullptr;  // runtime only, never copied
  physics_detail::ColliderSlot* slot_ = nullptr;
};

// Gives the concrete colliders their copy operation.
template <class T>
class ColliderOf : public Collider {
 public:
  std::unique_ptr<Component> Clone() const override {
    return std::make_unique<T>(static_cast<const T&>(*this));
  }
};

class BoxCollider : public ColliderOf<BoxCollider> {
 public:
  Vec3 center() const { return center_; }
  void SetCenter(Vec3 c) { center_ = c; GeometryChanged(); }
  Vec3 size() const { return size_; }
  void SetSize(Vec3 s) { size_ = s; GeometryChanged(); }
  ColliderGeometry geometry() const override;

 private:
  Vec3 center_{};
  Vec3 size_{1, 1, 1};
};

class SphereCollider : public ColliderOf<SphereCollider> {
 public:
  Vec3 center() const { return center_; }
  void SetCenter(Vec3 c) { center_ = c; GeometryChanged(); }
  float radius() const { return radius_; }
  void SetRadius(float r) { radius_ = r; GeometryChanged(); }
  ColliderGeometry geometry() const override;

 private:
  Vec3 center_{};
  float radius_ = 0.5f;
};

class CapsuleCollider : public ColliderOf<CapsuleCollider> {
 public:
  Vec3 center() const { return center_; }
  void SetCenter(Vec3 c) { center_ = c; GeometryChanged(); }
  float radius() const { return radius_; }
  void SetRadius(float r) { radius_ = r; GeometryChanged(); }
  // Total length including both caps.
  float height() const { return height_; }
  void SetHeight(float h) { height_ = h; GeometryChanged(); }
  // Axis of the capsule in the object's space: 0 x, 1 y (default), 2 z.
  int direction() const { return direction_; }
  void SetDirection(int axis) { direction_ = axis; GeometryChanged(); }
  ColliderGeometry geometry() const override;

 private:
  Vec3 center_{};
  float radius_ = 0.5f;
  float height_ = 2.0f;
  int direction_ = 1;
};

}  // namespace engine
