/*
 * Links collider components to the physics world and describes their unscaled shapes. Enabling
 * sets physics_; before that, setters change fields alone, and afterwards GeometryChanged passes
 * changes on to the physics side. slot_ is that side's record of the collider, which
 * attachedRigidbody and bounds read.
 */
#include "engine/physics/collider.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/physics_internal.h"

namespace engine {

using physics_detail::ColliderMode;

// physics_ and slot_ stay null in the copy; with a shared slot, both colliders would release it.
Collider::Collider(const Collider& o)
    : Component(o), trigger_(o.trigger_), bounciness_(o.bounciness_), friction_(o.friction_) {}

Collider::~Collider() {
  if (physics_ && slot_) physics_->impl_->ReleaseCollider(*this);
}

void Collider::GeometryChanged() {
  if (physics_) physics_->impl_->ColliderChanged(*this);
}

void Collider::SetIsTrigger(bool trigger) {
  if (trigger == trigger_) return;
  trigger_ = trigger;
  GeometryChanged();
}

void Collider::SetBounciness(float b) {
  bounciness_ = Clamp01(b);
  GeometryChanged();
}

void Collider::SetFriction(float f) {
  friction_ = std::max(0.0f, f);
  GeometryChanged();
}

Rigidbody* Collider::attachedRigidbody() const {
  // A placed collider's slot decides even without a body: null then means static, and the parents
  // are not searched.
  if (slot_ && slot_->live && slot_->mode != ColliderMode::None) return slot_->body ? slot_->body->rigidbody : nullptr;
  // Not placed yet: the nearest enabled body up the hierarchy is the one it will join.
  for (const Transform* t = &transform(); t; t = t->parent())
    if (auto* r = t->gameObject().GetComponent<Rigidbody>(); r && r->enabled()) return r;
  return nullptr;
}

ColliderBounds Collider::bounds() const {
  if (!slot_ || !slot_->live || !slot_->shape) return {};
  btTransform pose;
  if (slot_->mode == ColliderMode::Standalone && slot_->object) {
    pose = slot_->object->getWorldTransform();
  } else if (slot_->mode == ColliderMode::Child && slot_->body && slot_->body->rb) {
    const physics_detail::BodySlot& b = *slot_->body;
    pose = b.rb->getWorldTransform();
    // In a compound, the child transform is relative to the body: unrotated, a body at x = 10 and
    // a child at x = 2 put the shape at x = 12.
    if (b.usesCompound && slot_->childIndex >= 0 && slot_->childIndex < b.compound->getNumChildShapes())
      pose = pose * b.compound->getChildTransform(slot_->childIndex);
  } else {
    return {};
  }
  btVector3 mn, mx;
  slot_->shape->getAabb(pose, mn, mx);
  // Corners at 1 and 5 give center 3 and half size 2.
  return {physics_detail::ToVec((mn + mx) * 0.5f), physics_detail::ToVec((mx - mn) * 0.5f)};
}

void Collider::CallOnEnable() {
  physics_ = &PhysicsWorld::Of(world());
  physics_->impl_->EnableCollider(*this);
}

void Collider::CallOnDisable() {
  // physics_ stays set, so changes made while disabled are still reported.
  if (physics_) physics_->impl_->DisableCollider(*this);
}

void Collider::CallOnDestroy() {
  if (physics_ && slot_) physics_->impl_->ReleaseCollider(*this);
}

// Sets the fields a box uses; the others keep their defaults, and the shape tells which ones
// count.
ColliderGeometry BoxCollider::geometry() const {
  ColliderGeometry g;
  g.shape = ColliderShape::Box;
  g.center = center_;
  g.size = size_;
  return g;
}

ColliderGeometry SphereCollider::geometry() const {
  ColliderGeometry g;
  g.shape = ColliderShape::Sphere;
  g.center = center_;
  g.radius = radius_;
  return g;
}

ColliderGeometry CapsuleCollider::geometry() const {
  ColliderGeometry g;
  g.shape = ColliderShape::Capsule;
  g.center = center_;
  g.radius = radius_;
  g.height = height_;
  g.direction = direction_;
  return g;
}

}  // namespace engine
