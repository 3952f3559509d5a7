// Colliders in the physics world: the scaled Bullet shape of each, the object of a collider
// that stands alone (static solid or trigger) and joining or leaving the body it belongs to.
#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/physics/physics_internal.h"

namespace engine::physics_detail {

// Gives each collider its scaled Bullet shape and its place in the world. Component events mostly
// just queue the slot; a flush then calls Detach and Attach, which looks up the owning body,
// builds the shape and either adds the collider to that body's list, so that the body is rebuilt,
// or gives it a collision object of its own. Shapes that are replaced or released wait in
// deadShapes until the flush ends. Volume stands apart and touches no world state.
float Volume(const ColliderGeometry& g, Vec3 s) {
  switch (g.shape) {
    case ColliderShape::Box: return std::max(1e-9f, g.size.x * s.x * g.size.y * s.y * g.size.z * s.z);
    case ColliderShape::Sphere: {
      // A sphere cannot stretch, so the largest scale counts: radius 0.5 at scale (1,2,1) gives r
      // = 1.
      float r = g.radius * std::max({s.x, s.y, s.z});
      return 4.0f / 3.0f * kPi * r * r * r;
    }
    case ColliderShape::Capsule: {
      float axisScale = g.direction == 0 ? s.x : g.direction == 2 ? s.z : s.y;
      float other = g.direction == 0 ? std::max(s.y, s.z) : g.direction == 2 ? std::max(s.x, s.y) : std::max(s.x, s.z);
      float r = g.radius * other;
      // Height includes both caps: height 2 with r = 0.5 leaves a cylinder of 1. A capsule shorter
      // than its caps counts as a sphere.
      float cyl = std::max(0.0f, g.height * axisScale - 2 * r);
      return kPi * r * r * cyl + 4.0f / 3.0f * kPi * r * r * r;
    }
  }
  return 1;
}

// ---------------------------------------------------------------- component events

void Impl::EnableCollider(Collider& col) {
  if (!col.slot_) {
    col.slot_ = colliderPool.Acquire();
    col.slot_->collider = &col;
  }
  ColliderSlot& c = *col.slot_;
  if (c.live) return;
  c.live = true;
  // Enabling again takes a new serial, so the collider moves to the end of the order.
  c.serial = nextSerial++;
  MarkDirty(&c);
}

void Impl::DisableCollider(Collider& col) {
  ColliderSlot* c = col.slot_;
  if (!c || !c->live) return;
  // Done at once and not left to the flush, which skips slots that are no longer live.
  Detach(*c);
  c->live = false;
}

void Impl::ReleaseCollider(Collider& col) {
  ColliderSlot* c = col.slot_;
  if (!c) return;
  DisableCollider(col);
  // A body's compound may still hold the shape until the body is rebuilt.
  if (c->shape) deadShapes.push_back(std::move(c->shape));
  if (c->object) deadObjects.push_back(std::move(c->object));
  col.slot_ = nullptr;
  colliderPool.Release(c);
}

void Impl::ColliderChanged(Collider& col) {
  if (col.slot_ && col.slot_->live) MarkDirty(col.slot_);
}

// ---------------------------------------------------------------- colliders

btTransform Impl::ColliderWorldPose(const Collider& c) const {
  const Transform& t = c.transform();
  // The centre goes into the pose and not into the shape, which is why BuildShape does not compare
  // it.
  return SafePose(t.TransformPoint(c.geometry().center), t.rotation());
}

// Pose of the collider in its body's space, without scale, as the shape already has it. An
// unrotated body at (10,0,0) with a collider at (10,2,0) gives (0,2,0).
btTransform Impl::ChildPose(const BodySlot& b, const ColliderSlot& c) const {
  const Transform& bt = b.rigidbody->transform();
  return SafePose(bt.position(), bt.rotation()).inverse() * ColliderWorldPose(*c.collider);
}

// Builds the scaled shape when the geometry or the scale changed; returns whether it did.
bool Impl::BuildShape(ColliderSlot& c) {
  ColliderGeometry g = c.collider->geometry();
  Vec3 s = Abs(c.collider->transform().lossyScale());
  if (!Finite(g.size) || !Finite(g.center) || !std::isfinite(g.radius) || !std::isfinite(g.height) || !Finite(s)) {
    Log::Warning("physics: collider on '", c.collider->gameObject().name(), "' has a size that is not a number; made tiny");
    // Only the broken parts are zeroed; the minimum sizes below then keep the shape from
    // vanishing.
    g.size = Finite(g.size) ? g.size : Vec3{};
    g.center = Finite(g.center) ? g.center : Vec3{};
    g.radius = std::isfinite(g.radius) ? g.radius : 0;
    g.height = std::isfinite(g.height) ? g.height : 0;
    s = Finite(s) ? s : Vec3{1, 1, 1};
  }
  if (c.shapeValid && c.shape && s == c.builtScale && g.shape == c.builtGeometry.shape &&
      g.size == c.builtGeometry.size && g.radius == c.builtGeometry.radius &&
      g.height == c.builtGeometry.height && g.direction == c.builtGeometry.direction)
    return false;
  // The collider's object or its body's compound may still point at the old shape until it is
  // rebuilt, so it cannot be freed here.
  if (c.shape) deadShapes.push_back(std::move(c.shape));
  switch (g.shape) {
    case ColliderShape::Box: {
      btVector3 half = ToBt(Abs(Scale(g.size, s)) * 0.5f);
      half.setMax(btVector3(1e-4f, 1e-4f, 1e-4f));
      auto box = std::make_unique<btBoxShape>(half);
      // The margin shrinks with thin boxes: a smallest half extent of 0.05 gets 0.01 instead of
      // 0.04.
      box->setMargin(std::min(0.04f, 0.2f * half[half.minAxis()]));
      c.shape = std::move(box);
      break;
    }
    case ColliderShape::Sphere:
      c.shape = std::make_unique<btSphereShape>(std::max(1e-4f, std::fabs(g.radius) * std::max({s.x, s.y, s.z})));
      break;
    case ColliderShape::Capsule: {
      int axis = std::clamp(g.direction, 0, 2);
      float axisScale = axis == 0 ? s.x : axis == 2 ? s.z : s.y;
      float other = axis == 0 ? std::max(s.y, s.z) : axis == 2 ? std::max(s.x, s.y) : std::max(s.x, s.z);
      float r = std::max(1e-4f, std::fabs(g.radius) * other);
      // Bullet wants the distance between the cap centres. Height 2 at axis scale 2 with r = 0.5
      // gives 4 - 1 = 3.
      float cyl = std::max(0.0f, std::fabs(g.height) * axisScale - 2 * r);
      if (axis == 0)
        c.shape = std::make_unique<btCapsuleShapeX>(r, cyl);
      else if (axis == 2)
        c.shape = std::make_unique<btCapsuleShapeZ>(r, cyl);
      else
        c.shape = std::make_unique<btCapsuleShape>(r, cyl);
      break;
    }
  }
  c.builtGeometry = g;
  c.builtScale = s;
  c.shapeValid = true;
  return true;
}

void Impl::Detach(ColliderSlot& c) {
  if (c.mode == ColliderMode::Child && c.body) {
    std::erase(c.body->colliders, &c);
    MarkDirty(c.body);
  } else if (c.mode == ColliderMode::Standalone) {
    if (c.objectInWorld) {
      // Called before the removal, which drops the pairs Bullet holds for this object.
      WakeTouching(c.object.get());
      world.removeCollisionObject(c.object.get());
      c.objectInWorld = false;
    }
    std::erase(standalone, &c);
  }
  c.mode = ColliderMode::None;
  c.body = nullptr;
  c.childIndex = -1;
}

// Expects a detached slot, or it would be listed twice. A trigger under a body still stands alone,
// but `body` records the owner so that SyncIn notices when it changes.
void Impl::Attach(ColliderSlot& c) {
  BodySlot* owner = FindOwner(*c.collider);
  BuildShape(c);
  c.body = owner;
  if (owner && !c.collider->isTrigger()) {
    c.mode = ColliderMode::Child;
    owner->colliders.push_back(&c);
    MarkDirty(owner);
    return;
  }
  c.mode = ColliderMode::Standalone;
  BuildStandalone(c);
  standalone.push_back(&c);
}

void Impl::BuildStandalone(ColliderSlot& c) {
  // The object is reused across rebuilds; its user pointer and index lead a ray hit back to this
  // slot.
  if (!c.object) {
    c.object = std::make_unique<btCollisionObject>();
    c.object->setUserPointer(&c);
    c.object->setUserIndex(kOwnerCollider);
  }
  btCollisionObject& o = *c.object;
  const Collider& col = *c.collider;
  o.setCollisionShape(c.shape.get());
  int flags = btCollisionObject::CF_STATIC_OBJECT;
  if (col.isTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  o.setCollisionFlags(flags);
  o.setFriction(col.friction());
  o.setRestitution(col.bounciness());
  // Set before the object is added, because Bullet computes its broadphase box from this pose on
  // adding.
  o.setWorldTransform(ColliderWorldPose(col));
  o.setInterpolationWorldTransform(o.getWorldTransform());
  // Matches the pose just written, so SyncIn does not take the collider for moved.
  c.stamp = HierarchyStamp(col.transform());
  world.addCollisionObject(&o, btBroadphaseProxy::StaticFilter, btBroadphaseProxy::AllFilter);
  // Solid statics rest with the sleeping bodies; triggers keep watching sleeping bodies too.
  o.forceActivationState(col.isTrigger() ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
  c.objectInWorld = true;
}

}  // namespace engine::physics_detail
