// The physics world on Bullet: keeps Bullet's bodies, shapes and constraints in step with the
// engine's components, runs one Bullet step per fixed step and reports new contacts.
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/core/log.h"
#include "engine/physics/physics_internal.h"

namespace engine {
namespace physics_detail {
namespace {

// A new solid pair counts as touching from this surface gap on (Bullet keeps near points too).
constexpr float kTouchDistance = 0.01f;
// Below this speed a body may fall asleep (linear m/s, angular rad/s), after two seconds.
constexpr float kSleepLinear = 0.1f;
constexpr float kSleepAngular = 0.1f;
// Big enough pools that a scene of a few thousand touching pairs never falls back to the heap.
constexpr int kPoolSize = 16384;

btDefaultCollisionConstructionInfo PoolSizes() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = kPoolSize;
  info.m_defaultMaxCollisionAlgorithmPoolSize = kPoolSize;
  return info;
}

// Surface values combine by their average, as level designers expect from friction and bounce.
btScalar AverageFriction(const btCollisionObject* a, const btCollisionObject* b) {
  return (a->getFriction() + b->getFriction()) * 0.5f;
}
btScalar AverageRestitution(const btCollisionObject* a, const btCollisionObject* b) {
  return (a->getRestitution() + b->getRestitution()) * 0.5f;
}

Vec3 Abs(Vec3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

float Volume(const ColliderGeometry& g, Vec3 s) {
  switch (g.shape) {
    case ColliderShape::Box: return std::max(1e-9f, g.size.x * s.x * g.size.y * s.y * g.size.z * s.z);
    case ColliderShape::Sphere: {
      float r = g.radius * std::max({s.x, s.y, s.z});
      return 4.0f / 3.0f * kPi * r * r * r;
    }
    case ColliderShape::Capsule: {
      float axisScale = g.direction == 0 ? s.x : g.direction == 2 ? s.z : s.y;
      float other = g.direction == 0 ? std::max(s.y, s.z) : g.direction == 2 ? std::max(s.x, s.y) : std::max(s.x, s.z);
      float r = g.radius * other;
      float cyl = std::max(0.0f, g.height * axisScale - 2 * r);
      return kPi * r * r * cyl + 4.0f / 3.0f * kPi * r * r * r;
    }
  }
  return 1;
}

// Bullet's damping keeps (1 - d)^dt of the velocity per step; the engine's drag slows by
// 1 / (1 + drag * dt) per step.
float DampingFor(float drag, float dt) {
  if (drag <= 0 || dt <= 0) return 0;
  return Clamp(1.0f - std::pow(1.0f + drag * dt, -1.0f / dt), 0.0f, 1.0f);
}

btMatrix3x3 Basis(const btVector3& x, const btVector3& y, const btVector3& z) {
  return btMatrix3x3(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z());
}

float Rad(float deg) { return deg * kDeg2Rad; }

struct RayCallback : btCollisionWorld::RayResultCallback {
  const Impl* impl;
  uint32_t mask;
  bool hitTriggers;
  ColliderSlot* best = nullptr;
  btVector3 normal{0, 1, 0};

  RayCallback(const Impl* i, uint32_t m, bool t) : impl(i), mask(m), hitTriggers(t) {
    m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;  // Bullet's default is millimetres off on round shapes
  }

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (obj->getUserIndex() == kOwnerBody)
      return !static_cast<const BodySlot*>(obj->getUserPointer())->colliders.empty();
    if (obj->getUserIndex() != kOwnerCollider) return false;
    auto* c = static_cast<const ColliderSlot*>(obj->getUserPointer());
    return hitTriggers || !c->collider->isTrigger();
  }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : 0;
    ColliderSlot* c = impl->ColliderOfHit(r.m_collisionObject, child);
    if (!c || r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
    if (c->collider->isTrigger() && !hitTriggers) return m_closestHitFraction;
    int layer = c->collider->gameObject().layer();
    if (layer < 0 || layer > 31 || !(mask & (1u << layer))) return m_closestHitFraction;
    // A ray that starts inside a collider passes out of it unseen.
    if (r.m_hitFraction <= 0) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    best = c;
    normal = normalInWorldSpace ? r.m_hitNormalLocal
                                : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    return r.m_hitFraction;
  }
};

}  // namespace

uint64_t StampBelow(const Transform& t, const Transform* stop) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (const Transform* p = &t; p && p != stop; p = p->parent()) {
    h = (h ^ p->changeStamp()) * 0x100000001b3ull;
    h = (h ^ reinterpret_cast<uintptr_t>(p)) * 0x100000001b3ull;
  }
  return h;
}

uint64_t HierarchyStamp(const Transform& t) { return StampBelow(t, nullptr); }

int Depth(const Transform& t) {
  int d = 0;
  for (const Transform* p = t.parent(); p; p = p->parent()) ++d;
  return d;
}

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
  return impl->PairAllowed(static_cast<const btCollisionObject*>(p0->m_clientObject),
                           static_cast<const btCollisionObject*>(p1->m_clientObject));
}

// ---------------------------------------------------------------- setup

Impl::Impl(PhysicsWorld& o)
    : owner(o),
      config(PoolSizes()),
      dispatcher(&config),
      world(&dispatcher, &broadphase, &solver, &config) {
  gCalculateCombinedFrictionCallback = &AverageFriction;
  gCalculateCombinedRestitutionCallback = &AverageRestitution;
  filter.impl = this;
  world.getPairCache()->setOverlapFilterCallback(&filter);
  world.setGravity(gravity);
  records.reserve(256);
  touching.reserve(256);
  touchingNext.reserve(256);
}

Impl::~Impl() {
  for (int i = world.getNumConstraints() - 1; i >= 0; --i) world.removeConstraint(world.getConstraint(i));
  auto& objects = world.getCollisionObjectArray();
  for (int i = objects.size() - 1; i >= 0; --i) {
    btCollisionObject* obj = objects[i];
    if (auto* rb = btRigidBody::upcast(obj))
      world.removeRigidBody(rb);
    else
      world.removeCollisionObject(obj);
  }
  for (auto& b : bodyPool.store)
    if (b->rigidbody) {
      b->rigidbody->slot_ = nullptr;
      b->rigidbody->physics_ = nullptr;
    }
  for (auto& c : colliderPool.store)
    if (c->collider) {
      c->collider->slot_ = nullptr;
      c->collider->physics_ = nullptr;
    }
  for (auto& j : jointPool.store)
    if (j->joint) {
      j->joint->slot_ = nullptr;
      j->joint->physics_ = nullptr;
    }
}

// ---------------------------------------------------------------- dirty tracking

void Impl::MarkDirty(ColliderSlot* c) {
  if (c->queued) return;
  c->queued = true;
  dirtyColliders.push_back(c);
}

void Impl::MarkDirty(BodySlot* b) {
  if (b->queued) return;
  b->queued = true;
  dirtyBodies.push_back(b);
}

void Impl::MarkSubtreeColliders(Transform& t) {
  for (auto& comp : t.gameObject().components())
    if (auto* c = ComponentCast<Collider>(comp.get()); c && c->slot_ && c->slot_->live) MarkDirty(c->slot_);
  for (Transform* child : t.children()) MarkSubtreeColliders(*child);
}

BodySlot* Impl::FindOwner(const Collider& c) const {
  for (const Transform* t = &c.transform(); t; t = t->parent())
    for (auto& comp : t->gameObject().components())
      if (auto* r = ComponentCast<Rigidbody>(comp.get()); r && r->slot_ && r->slot_->live) return r->slot_;
  return nullptr;
}

// ---------------------------------------------------------------- component events

void Impl::EnableBody(Rigidbody& r) {
  if (!r.slot_) {
    r.slot_ = bodyPool.Acquire();
    r.slot_->rigidbody = &r;
  }
  BodySlot& b = *r.slot_;
  if (b.live) return;
  b.live = true;
  b.hasPose = false;
  bodies.push_back(&b);
  MarkDirty(&b);
  MarkSubtreeColliders(r.transform());
}

void Impl::DisableBody(Rigidbody& r) {
  BodySlot* b = r.slot_;
  if (!b || !b->live) return;
  if (b->inWorld) {
    // The velocities stay with the component while it is out of the world.
    r.velocity_ = ToVec(b->rb->getLinearVelocity());
    r.angularVelocity_ = ToVec(b->rb->getAngularVelocity());
    RemoveBody(*b);
  }
  b->live = false;
  std::erase(bodies, b);
  for (ColliderSlot* c : b->colliders) {
    c->mode = ColliderMode::None;
    c->body = nullptr;
    MarkDirty(c);
  }
  b->colliders.clear();
  for (ColliderSlot* c : standalone)
    if (c->body == b) MarkDirty(c);  // triggers that followed it
}

void Impl::ReleaseBody(Rigidbody& r) {
  BodySlot* b = r.slot_;
  if (!b) return;
  DisableBody(r);
  for (ColliderSlot* c : standalone)
    if (c->body == b) c->body = nullptr;
  // Disabled joints too: none may keep a constraint on the body about to be deleted.
  for (auto& slot : jointPool.store)
    if (JointSlot* j = slot.get(); j->joint && (j->own == b || j->connected == b)) {
      if (j->inWorld) RemoveJoint(*j);
      j->constraint.reset();
      j->own = j->connected = nullptr;
      j->framesValid = false;
      j->dirty = true;
    }
  jointsDirty = true;
  r.slot_ = nullptr;
  bodyPool.Release(b);
}

void Impl::BodySettingsChanged(Rigidbody& r) {
  BodySlot* b = r.slot_;
  if (!b || !b->inWorld) return;
  ApplyBodySettings(*b);
}

bool Impl::NeedsWorld(const BodySlot& b) const {
  const Rigidbody& r = *b.rigidbody;
  if (!b.colliders.empty() || !r.kinematic_) return true;
  for (const JointSlot* j : joints) {
    const Joint& jt = *j->joint;
    if (jt.connectedBody_.get() == &r || jt.gameObject().GetComponent<Rigidbody>() == &r) return true;
  }
  return false;
}

void Impl::KinematicChanged(Rigidbody& r) {
  BodySlot* b = r.slot_;
  if (b && b->live && !b->inWorld) {
    MarkDirty(b);  // a body kept out of the world may need it now
    return;
  }
  if (!b || !b->inWorld) return;
  // Out and in again, so that Bullet sorts the body into the right pairs.
  RemoveBody(*b);
  ApplyBodySettings(*b);
  if (!r.kinematic_) {
    b->rb->setLinearVelocity(ToBt(r.velocity_));
    b->rb->setAngularVelocity(ToBt(r.angularVelocity_));
  }
  AddBody(*b);
}

void Impl::EnableCollider(Collider& col) {
  if (!col.slot_) {
    col.slot_ = colliderPool.Acquire();
    col.slot_->collider = &col;
  }
  ColliderSlot& c = *col.slot_;
  if (c.live) return;
  c.live = true;
  c.serial = nextSerial++;
  MarkDirty(&c);
}

void Impl::DisableCollider(Collider& col) {
  ColliderSlot* c = col.slot_;
  if (!c || !c->live) return;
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

void Impl::EnableJoint(Joint& jt) {
  if (!jt.slot_) {
    jt.slot_ = jointPool.Acquire();
    jt.slot_->joint = &jt;
  }
  JointSlot& j = *jt.slot_;
  if (j.live) return;
  j.live = true;
  j.dirty = true;
  joints.push_back(&j);
  jointsDirty = true;
}

void Impl::DisableJoint(Joint& jt) {
  JointSlot* j = jt.slot_;
  if (!j || !j->live) return;
  if (j->inWorld) RemoveJoint(*j);
  j->live = false;
  std::erase(joints, j);
}

void Impl::ReleaseJoint(Joint& jt) {
  JointSlot* j = jt.slot_;
  if (!j) return;
  DisableJoint(jt);
  jt.slot_ = nullptr;
  jointPool.Release(j);
}

void Impl::JointChanged(Joint& jt) {
  if (!jt.slot_) return;
  jt.slot_->dirty = true;
  jointsDirty = true;
}

// ---------------------------------------------------------------- colliders

btTransform Impl::ColliderWorldPose(const Collider& c) const {
  const Transform& t = c.transform();
  return SafePose(t.TransformPoint(c.geometry().center), t.rotation());
}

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
  if (c.shape) deadShapes.push_back(std::move(c.shape));
  switch (g.shape) {
    case ColliderShape::Box: {
      btVector3 half = ToBt(Abs(Scale(g.size, s)) * 0.5f);
      half.setMax(btVector3(1e-4f, 1e-4f, 1e-4f));
      auto box = std::make_unique<btBoxShape>(half);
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
  o.setWorldTransform(ColliderWorldPose(col));
  o.setInterpolationWorldTransform(o.getWorldTransform());
  c.stamp = HierarchyStamp(col.transform());
  world.addCollisionObject(&o, btBroadphaseProxy::StaticFilter, btBroadphaseProxy::AllFilter);
  // Solid statics rest with the sleeping bodies; triggers keep watching sleeping bodies too.
  o.forceActivationState(col.isTrigger() ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
  c.objectInWorld = true;
}

// ---------------------------------------------------------------- bodies

void Impl::RebuildBody(BodySlot& b) {
  Rigidbody& r = *b.rigidbody;
  Transform& t = r.transform();
  if (b.inWorld) RemoveBody(b);

  btCollisionShape* shape = nullptr;
  btVector3 inertia(0, 0, 0);
  float mass = std::max(r.mass_, 1e-6f);
  const bool direct = b.colliders.size() == 1 && &b.colliders[0]->collider->gameObject() == &r.gameObject() &&
                      b.colliders[0]->collider->geometry().center == Vec3{};
  float minExtent = 1e30f;
  if (b.colliders.empty()) {
    if (!b.empty) b.empty = std::make_unique<btEmptyShape>();
    shape = b.empty.get();
    inertia = btVector3(1, 1, 1) * (0.1f * mass);
    minExtent = 0.5f;
  } else if (direct) {
    ColliderSlot& c = *b.colliders[0];
    c.childIndex = 0;
    shape = c.shape.get();
    shape->calculateLocalInertia(mass, inertia);
    btVector3 mn, mx;
    shape->getAabb(btTransform::getIdentity(), mn, mx);
    minExtent = (mx - mn)[(mx - mn).minAxis()] * 0.5f;
  } else {
    if (!b.compound) b.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.colliders.size()));
    while (b.compound->getNumChildShapes() > 0) b.compound->removeChildShapeByIndex(b.compound->getNumChildShapes() - 1);
    float totalVolume = 0;
    for (ColliderSlot* c : b.colliders) totalVolume += Volume(c->builtGeometry, c->builtScale);
    for (size_t i = 0; i < b.colliders.size(); ++i) {
      ColliderSlot& c = *b.colliders[i];
      c.childIndex = static_cast<int>(i);
      c.stamp = StampBelow(c.collider->transform(), &t);
      btTransform local = ChildPose(b, c);
      b.compound->addChildShape(local, c.shape.get());
      // Mass spread by volume; each part's inertia moved to the body's origin (diagonal only).
      float m = mass * Volume(c.builtGeometry, c.builtScale) / std::max(totalVolume, 1e-12f);
      btVector3 own;
      c.shape->calculateLocalInertia(m, own);
      const btMatrix3x3& R = local.getBasis();
      btMatrix3x3 rotated = R.scaled(own) * R.transpose();
      const btVector3& d = local.getOrigin();
      inertia += btVector3(rotated[0][0] + m * (d.y() * d.y() + d.z() * d.z()),
                           rotated[1][1] + m * (d.x() * d.x() + d.z() * d.z()),
                           rotated[2][2] + m * (d.x() * d.x() + d.y() * d.y()));
      btVector3 mn, mx;
      c.shape->getAabb(btTransform::getIdentity(), mn, mx);
      minExtent = std::min(minExtent, (mx - mn)[(mx - mn).minAxis()] * 0.5f);
    }
    shape = b.compound.get();
  }
  b.unitInertia = inertia / mass;
  b.minExtent = minExtent;
  b.usesCompound = shape == b.compound.get();

  if (!b.rb) {
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    b.rb = std::make_unique<btRigidBody>(info);
    b.rb->setUserPointer(&b);
    b.rb->setUserIndex(kOwnerBody);
  } else {
    b.rb->setCollisionShape(shape);
  }
  if (!b.hasPose) {
    btTransform pose = SafePose(t.position(), t.rotation());
    b.rb->setWorldTransform(pose);
    b.rb->setInterpolationWorldTransform(pose);
    b.rb->setLinearVelocity(r.kinematic_ ? btVector3(0, 0, 0) : ToBt(r.velocity_));
    b.rb->setAngularVelocity(r.kinematic_ ? btVector3(0, 0, 0) : ToBt(r.angularVelocity_));
    b.rb->setInterpolationLinearVelocity(b.rb->getLinearVelocity());
    b.rb->setInterpolationAngularVelocity(b.rb->getAngularVelocity());
    b.rb->clearForces();
    b.hasPose = true;
  }
  b.stamp = HierarchyStamp(t);
  ApplyBodySettings(b);
  if (!NeedsWorld(b)) {
    b.hasPose = false;  // takes its transform's pose when it enters
    r.pendingForce_ = r.pendingTorque_ = Vec3{};  // forces do not move a kinematic body
    return;
  }
  AddBody(b);
  if (r.pendingForce_ != Vec3{} || r.pendingTorque_ != Vec3{}) {
    if (!r.kinematic_) {
      b.rb->applyCentralForce(ToBt(r.pendingForce_));
      b.rb->applyTorque(ToBt(r.pendingTorque_));
    }
    r.pendingForce_ = r.pendingTorque_ = Vec3{};
  }
}

void Impl::ApplyBodySettings(BodySlot& b) {
  Rigidbody& r = *b.rigidbody;
  btRigidBody& rb = *b.rb;
  int flags = rb.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
  if (r.kinematic_) {
    rb.setMassProps(0, btVector3(0, 0, 0));
    rb.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
    rb.setLinearVelocity(btVector3(0, 0, 0));
    rb.setAngularVelocity(btVector3(0, 0, 0));
    rb.forceActivationState(DISABLE_DEACTIVATION);
  } else {
    rb.setCollisionFlags(flags);
    float mass = std::max(r.mass_, 1e-6f);
    rb.setMassProps(mass, b.unitInertia * mass);
    if (rb.getActivationState() == DISABLE_DEACTIVATION) rb.forceActivationState(ACTIVE_TAG);
  }
  rb.updateInertiaTensor();
  bool gravityOn = r.useGravity_ && !r.kinematic_;
  rb.setFlags(gravityOn ? rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY : rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
  rb.setGravity(gravityOn ? gravity : btVector3(0, 0, 0));
  ApplyDamping(b, lastStep);
  unsigned k = r.constraints_;
  rb.setLinearFactor(btVector3(k & kFreezePositionX ? 0.f : 1.f, k & kFreezePositionY ? 0.f : 1.f, k & kFreezePositionZ ? 0.f : 1.f));
  rb.setAngularFactor(btVector3(k & kFreezeRotationX ? 0.f : 1.f, k & kFreezeRotationY ? 0.f : 1.f, k & kFreezeRotationZ ? 0.f : 1.f));
  const Collider* material = b.colliders.empty() ? nullptr : b.colliders[0]->collider;
  rb.setFriction(material ? material->friction() : 0.5f);
  rb.setRestitution(material ? material->bounciness() : 0.0f);
  rb.setSleepingThresholds(kSleepLinear, kSleepAngular);
  if (r.detection_ == CollisionDetectionMode::Continuous) {
    if (!b.colliders.empty() && !rb.getCollisionShape()->isConvex()) r.WarnNotSwept();  // Bullet sweeps convex only
    rb.setCcdMotionThreshold(b.minExtent * 0.5f);
    rb.setCcdSweptSphereRadius(b.minExtent * 0.4f);
  } else {
    rb.setCcdMotionThreshold(0);
  }
  if (!r.kinematic_) rb.activate(true);
}

void Impl::ApplyDamping(BodySlot& b, float dt) {
  b.dampingStep = dt;
  b.rb->setDamping(DampingFor(b.rigidbody->drag_, dt), DampingFor(b.rigidbody->angularDrag_, dt));
}

void Impl::AddBody(BodySlot& b) {
  world.addRigidBody(b.rb.get());
  // addRigidBody hands every body the world's gravity; ours may have it off.
  if (b.rb->getFlags() & BT_DISABLE_WORLD_GRAVITY) b.rb->setGravity(btVector3(0, 0, 0));
  b.inWorld = true;
  jointsDirty = true;
}

void Impl::RemoveBody(BodySlot& b) {
  RemoveJointsOf(b);
  WakeTouching(b.rb.get());
  world.removeRigidBody(b.rb.get());
  b.inWorld = false;
}

void Impl::WakeTouching(const btCollisionObject* obj) {
  int n = dispatcher.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const btCollisionObject* other = m->getBody0() == obj ? m->getBody1() : m->getBody1() == obj ? m->getBody0() : nullptr;
    if (other && other->getUserIndex() == kOwnerBody) const_cast<btCollisionObject*>(other)->activate(true);
  }
}

// ---------------------------------------------------------------- joints

void Impl::RemoveJoint(JointSlot& j) {
  world.removeConstraint(j.constraint.get());
  j.inWorld = false;
}

void Impl::RemoveJointsOf(BodySlot& b) {
  for (JointSlot* j : joints)
    if (j->inWorld && (j->own == &b || j->connected == &b)) {
      RemoveJoint(*j);
      jointsDirty = true;
    }
}

bool Impl::BuildJoint(JointSlot& j) {
  Joint& jt = *j.joint;
  // A body kept out of the world for having no collider enters it now that a joint holds it.
  for (Rigidbody* r : {jt.gameObject().GetComponent<Rigidbody>(), jt.connectedBody_.get()})
    if (r && r->slot_ && r->slot_->live && !r->slot_->inWorld) RebuildBody(*r->slot_);
  Rigidbody* ownBody = jt.gameObject().GetComponent<Rigidbody>();
  auto refuse = [&j](const char* why) {
    if (!j.warned) Log::Warning("joint on '", j.joint->gameObject().name(), "': ", why, "; it holds nothing");
    j.warned = true;
    return false;
  };
  if (!ownBody) return refuse("no rigid body on its object");
  BodySlot* own = ownBody->slot_ && ownBody->slot_->inWorld ? ownBody->slot_ : nullptr;
  if (!own) return false;
  BodySlot* connected = nullptr;
  if (jt.connectedBody_.id() != HandleId{}) {
    Rigidbody* other = jt.connectedBody_.get();
    if (!other || !other->slot_ || !other->slot_->inWorld) return false;  // gone, or out of the world
    connected = other->slot_;
    if (connected == own) return refuse("connected to its own body");
  }
  if (!j.framesValid || j.own != own || j.connected != connected || !j.constraint) {
    const Transform& t = jt.transform();
    btVector3 x = ToBt(t.rotation() * jt.axis_);
    if (x.length2() < 1e-12f) x = btVector3(1, 0, 0);
    x.normalize();
    btVector3 y(0, 1, 0);
    if (auto* cj = dynamic_cast<ConfigurableJoint*>(&jt)) y = ToBt(t.rotation() * cj->secondaryAxis());
    y -= x * x.dot(y);
    if (y.length2() < 1e-8f) {
      y = btFabs(x.x()) < 0.9f ? btVector3(1, 0, 0) : btVector3(0, 1, 0);
      y -= x * x.dot(y);
    }
    y.normalize();
    btVector3 z = x.cross(y);
    btTransform frame(Basis(x, y, z), ToBt(t.TransformPoint(jt.anchor_)));
    // From the transforms: they hold the latest poses, moves by game code included.
    auto bodyPose = [](const BodySlot& b) {
      const Transform& bt = b.rigidbody->transform();
      return SafePose(bt.position(), bt.rotation());
    };
    j.frameOwn = bodyPose(*own).inverse() * frame;
    j.frameConnected = connected ? bodyPose(*connected).inverse() * frame : frame;
    j.framesValid = true;
    j.own = own;
    j.connected = connected;
    btRigidBody& a = connected ? *connected->rb : btTypedConstraint::getFixedBody();
    j.constraint = std::make_unique<btGeneric6DofSpring2Constraint>(a, *own->rb, j.frameConnected, j.frameOwn, RO_XYZ);
  }
  btGeneric6DofSpring2Constraint& c = *j.constraint;
  c.setLinearLowerLimit(btVector3(0, 0, 0));
  c.setLinearUpperLimit(btVector3(0, 0, 0));
  for (int i = 3; i < 6; ++i) c.enableSpring(i, false);
  if (auto* hinge = dynamic_cast<HingeJoint*>(&jt)) {
    JointLimits l = hinge->limits();
    btVector3 lo(1, 0, 0), hi(-1, 0, 0);  // free about x
    if (hinge->useLimits()) lo.setX(Rad(l.min)), hi.setX(Rad(l.max));
    c.setAngularLowerLimit(lo);
    c.setAngularUpperLimit(hi);
    if (hinge->useSpring()) {
      JointSpring s = hinge->spring();
      c.enableSpring(3, true);
      c.setStiffness(3, s.spring);
      c.setDamping(3, s.damper);
      c.setEquilibriumPoint(3, Rad(s.targetPosition));
    }
  } else if (auto* cfg = dynamic_cast<ConfigurableJoint*>(&jt)) {
    // Bullet's middle axis is limited to a quarter turn either way.
    constexpr float kMaxY = 89.0f;
    JointLimits lx = cfg->angularXLimit(), ly = cfg->angularYLimit(), lz = cfg->angularZLimit();
    if (ly.min <= ly.max) ly = {std::max(ly.min, -kMaxY), std::min(ly.max, kMaxY)};
    c.setAngularLowerLimit(btVector3(Rad(lx.min), Rad(ly.min), Rad(lz.min)));
    c.setAngularUpperLimit(btVector3(Rad(lx.max), Rad(ly.max), Rad(lz.max)));
    JointSpring s = cfg->angularSpring();
    if (s.spring > 0 || s.damper > 0)
      for (int i = 3; i < 6; ++i) {
        c.enableSpring(i, true);
        c.setStiffness(i, s.spring);
        c.setDamping(i, s.damper);
        c.setEquilibriumPoint(i, 0);
      }
  }
  world.addConstraint(&c, !jt.enableCollision_);
  j.inWorld = true;
  j.dirty = false;
  j.warned = false;
  own->rb->activate(true);
  if (connected) connected->rb->activate(true);
  return true;
}

// ---------------------------------------------------------------- flush and sync

void Impl::Flush() {
  for (size_t i = 0; i < dirtyColliders.size(); ++i) {
    ColliderSlot* c = dirtyColliders[i];
    c->queued = false;
    if (!c->live) continue;
    Detach(*c);
    Attach(*c);
  }
  dirtyColliders.clear();
  for (size_t i = 0; i < dirtyBodies.size(); ++i) {
    BodySlot* b = dirtyBodies[i];
    b->queued = false;
    if (b->live) RebuildBody(*b);
  }
  dirtyBodies.clear();
  if (jointsDirty) {
    jointsDirty = false;
    for (JointSlot* j : joints) {
      if (j->inWorld && !j->dirty) continue;
      if (j->inWorld) RemoveJoint(*j);
      BuildJoint(*j);  // waits, out of the world, until both bodies are in
    }
  }
  if (refilter) {
    refilter = false;
    RefilterPairs();
  }
  deadShapes.clear();
  deadObjects.clear();
  bodyPool.Recycle();
  colliderPool.Recycle();
  jointPool.Recycle();
}

void Impl::RefilterPairs() {
  // Every object out and in again, so that the broadphase asks the filter about every pair anew.
  for (BodySlot* b : bodies)
    if (b->inWorld) {
      RemoveBody(*b);
      AddBody(*b);
    }
  for (ColliderSlot* c : standalone)
    if (c->objectInWorld) {
      world.removeCollisionObject(c->object.get());
      world.addCollisionObject(c->object.get(), btBroadphaseProxy::StaticFilter, btBroadphaseProxy::AllFilter);
    }
  if (jointsDirty) {
    jointsDirty = false;
    for (JointSlot* j : joints)
      if (!j->inWorld) BuildJoint(*j);
  }
}

void Impl::SyncIn() {
  maxDepth = 0;
  for (BodySlot* b : bodies) {
    if (!b->inWorld) continue;
    Transform& t = b->rigidbody->transform();
    b->depth = Depth(t);
    maxDepth = std::max(maxDepth, b->depth);
    uint64_t s = HierarchyStamp(t);
    if (s != b->stamp) {
      b->stamp = s;
      if (!Finite(t.position()) || !Finite(t.rotation())) {
        Log::Warning("physics: '", t.gameObject().name(), "' has no valid pose; its body stays where it was");
        continue;
      }
      for (ColliderSlot* c : b->colliders)
        if (&c->collider->transform() == &t && Abs(t.lossyScale()) != c->builtScale) MarkDirty(c);
      btTransform pose = Pose(t.position(), t.rotation());
      btRigidBody& rb = *b->rb;
      rb.setWorldTransform(pose);
      if (!b->rigidbody->kinematic_) {
        // Game code moved a dynamic body: it jumps there, nothing in between is touched.
        rb.setInterpolationWorldTransform(pose);
        rb.activate(true);
      }
      world.updateSingleAabb(&rb);
    }
    if (!b->usesCompound) continue;
    bool moved = false;
    for (ColliderSlot* c : b->colliders) {
      Transform& ct = c->collider->transform();
      if (&ct == &t) continue;
      uint64_t cs = StampBelow(ct, &t);
      if (cs == c->stamp) continue;
      c->stamp = cs;
      if (!ct.IsChildOf(t) || FindOwner(*c->collider) != b || Abs(ct.lossyScale()) != c->builtScale) {
        MarkDirty(c);
        continue;
      }
      b->compound->updateChildTransform(c->childIndex, ChildPose(*b, *c), false);
      moved = true;
    }
    if (moved) {
      b->compound->recalculateLocalAabb();
      world.updateSingleAabb(b->rb.get());
    }
  }
  for (ColliderSlot* c : standalone) {
    if (!c->objectInWorld) continue;
    const Transform& t = c->collider->transform();
    uint64_t s = HierarchyStamp(t);
    if (s == c->stamp) continue;
    c->stamp = s;
    if (!Finite(t.position()) || !Finite(t.rotation())) {
      Log::Warning("physics: '", t.gameObject().name(), "' has no valid pose; its collider stays where it was");
      continue;
    }
    if (FindOwner(*c->collider) != c->body || Abs(t.lossyScale()) != c->builtScale) {
      MarkDirty(c);
      continue;
    }
    WakeTouching(c->object.get());
    c->object->setWorldTransform(ColliderWorldPose(*c->collider));
    world.updateSingleAabb(c->object.get());
  }
}

void Impl::Sync() {
  Flush();
  SyncIn();
  if (!dirtyColliders.empty() || !dirtyBodies.empty() || jointsDirty) Flush();
}

void Impl::WriteOut() {
  // Parents first, so a child body written later is not moved again by its parent. A body at
  // the root depends on no other transform: its stamp is taken at once.
  for (int d = 0; d <= maxDepth; ++d)
    for (BodySlot* b : bodies) {
      if (!b->inWorld || b->depth != d || b->rigidbody->kinematic_) continue;
      // A sleeping body stays put, unless its parent moved it along.
      if (!b->rb->isActive() && d == 0) continue;
      Transform& t = b->rigidbody->transform();
      const btTransform& w = b->rb->getWorldTransform();
      if (!(w.getBasis() == b->writtenBasis)) {
        b->writtenBasis = w.getBasis();
        b->writtenRotation = ToQuat(w.getRotation());
      }
      t.SetPositionAndRotation(ToVec(w.getOrigin()), b->writtenRotation);
      if (d == 0) b->stamp = HierarchyStamp(t);
    }
  if (maxDepth == 0) return;
  for (BodySlot* b : bodies)
    if (b->inWorld && !b->rigidbody->kinematic_ && b->depth > 0) b->stamp = HierarchyStamp(b->rigidbody->transform());
}

void Impl::Step(float dt) {
  if (dt != lastStep) {
    lastStep = dt;
    for (BodySlot* b : bodies)
      if (b->inWorld) ApplyDamping(*b, dt);
  }
  Sync();
  for (BodySlot* b : bodies)
    if (b->inWorld) {
      b->preLinear = b->rb->getLinearVelocity();
      b->preAngular = b->rb->getAngularVelocity();
    }
  world.stepSimulation(dt, 0, dt);
  WriteOut();
  CollectPairs();
  world.ReleasePredictedContacts();
  Deliver();
}

// ---------------------------------------------------------------- contacts

ColliderSlot* Impl::ColliderOfHit(const btCollisionObject* obj, int childIndex) const {
  if (obj->getUserIndex() == kOwnerCollider) return static_cast<ColliderSlot*>(obj->getUserPointer());
  if (obj->getUserIndex() != kOwnerBody) return nullptr;
  auto* b = static_cast<BodySlot*>(obj->getUserPointer());
  if (b->colliders.empty()) return nullptr;
  if (!b->usesCompound) return b->colliders[0];
  if (childIndex < 0 || childIndex >= static_cast<int>(b->colliders.size())) return b->colliders[0];
  return b->colliders[static_cast<size_t>(childIndex)];
}

bool Impl::PairAllowed(const btCollisionObject* a, const btCollisionObject* b) const {
  struct Side {
    const BodySlot* body = nullptr;
    const ColliderSlot* collider = nullptr;
    bool trigger = false;
    bool dynamic = false;
    int layer() const {
      return (collider ? collider->collider->gameObject() : body->rigidbody->gameObject()).layer();
    }
  };
  auto side = [](const btCollisionObject* o, Side& s) {
    if (o->getUserIndex() == kOwnerBody) {
      s.body = static_cast<const BodySlot*>(o->getUserPointer());
      if (s.body->colliders.empty()) return false;
      s.dynamic = !s.body->rigidbody->kinematic_;
      return true;
    }
    if (o->getUserIndex() != kOwnerCollider) return false;
    s.collider = static_cast<const ColliderSlot*>(o->getUserPointer());
    s.body = s.collider->body;
    s.trigger = s.collider->collider->isTrigger();
    return true;
  };
  Side sa, sb;
  if (!side(a, sa) || !side(b, sb)) return false;
  if (sa.body && sa.body == sb.body) return false;
  // Most scenes ignore no layer pair; then the objects' layers are not even looked at.
  if (anyLayerIgnored) {
    int la = sa.layer(), lb = sb.layer();
    if (la >= 0 && la < 32 && lb >= 0 && lb < 32 && (ignoreLayers[la] >> lb) & 1u) return false;
  }
  if (sa.trigger || sb.trigger) return sa.body || sb.body;
  return sa.dynamic || sb.dynamic;
}

namespace {

btVector3 VelocityAt(const ColliderSlot& c, const btVector3& point) {
  const BodySlot* b = c.body;
  if (!b || !b->inWorld) return btVector3(0, 0, 0);
  return b->preLinear + b->preAngular.cross(point - b->rb->getCenterOfMassPosition());
}

uint64_t PairKey(const ColliderSlot* a, const ColliderSlot* b) {
  uint32_t lo = std::min(a->serial, b->serial), hi = std::max(a->serial, b->serial);
  return (static_cast<uint64_t>(lo) << 32) | hi;
}

}  // namespace

void Impl::CollectPairs() {
  records.clear();
  int n = dispatcher.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    int np = m->getNumContacts();
    if (np == 0) continue;
    const btCollisionObject* o0 = m->getBody0();
    const btCollisionObject* o1 = m->getBody1();
    size_t first = records.size();
    for (int p = 0; p < np; ++p) {
      const btManifoldPoint& pt = m->getContactPoint(p);
      ColliderSlot* c0 = ColliderOfHit(o0, pt.m_index0);
      ColliderSlot* c1 = ColliderOfHit(o1, pt.m_index1);
      if (!c0 || !c1 || c0 == c1) continue;
      bool trigger = c0->collider->isTrigger() || c1->collider->isTrigger();
      bool close = pt.getDistance() <= (trigger ? 0.0f : kTouchDistance);
      uint64_t key = PairKey(c0, c1);
      if (records.size() > first && records.back().key == key) {
        records.back().close |= close;
        continue;
      }
      bool zeroFirst = c0->serial < c1->serial;
      records.push_back({key, zeroFirst ? c0 : c1, zeroFirst ? c1 : c0, m, zeroFirst, close});
    }
  }
  std::sort(records.begin(), records.end(), [](const PairRecord& x, const PairRecord& y) { return x.key < y.key; });

  touchingNext.clear();
  reports.clear();
  points.clear();
  size_t prev = 0;
  for (size_t i = 0; i < records.size();) {
    size_t end = i;
    bool close = false;
    while (end < records.size() && records[end].key == records[i].key) close |= records[end++].close;
    uint64_t key = records[i].key;
    while (prev < touching.size() && touching[prev] < key) ++prev;
    bool was = prev < touching.size() && touching[prev] == key;
    if (was || close) touchingNext.push_back(key);
    if (!was && close) {
      ColliderSlot* a = records[i].a;
      ColliderSlot* b = records[i].b;
      bool trigger = a->collider->isTrigger() || b->collider->isTrigger();
      auto offset = static_cast<uint32_t>(points.size());
      btVector3 firstPoint(0, 0, 0);
      // a's points first, then b's: each side sees the point on the other's surface, and the
      // normal from the other towards itself (Bullet's normal points from body1 to body0).
      for (int side = 0; side < 2; ++side)
        for (size_t r = i; r < end; ++r) {
          const PairRecord& rec = records[r];
          const btPersistentManifold* m = rec.manifold;
          for (int p = 0; p < m->getNumContacts(); ++p) {
            const btManifoldPoint& pt = m->getContactPoint(p);
            ColliderSlot* c0 = ColliderOfHit(m->getBody0(), pt.m_index0);
            ColliderSlot* c1 = ColliderOfHit(m->getBody1(), pt.m_index1);
            if (!c0 || !c1 || PairKey(c0, c1) != key) continue;
            bool selfIsBody0 = rec.aIsBody0 == (side == 0);
            const btVector3& onOther = selfIsBody0 ? pt.getPositionWorldOnB() : pt.getPositionWorldOnA();
            btVector3 normal = selfIsBody0 ? pt.m_normalWorldOnB : -pt.m_normalWorldOnB;
            if (points.size() == offset) firstPoint = (pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f;
            points.push_back({ToVec(onOther), ToVec(normal), pt.getDistance()});
          }
        }
      auto count = (static_cast<uint32_t>(points.size()) - offset) / 2;
      Vec3 rel = ToVec(VelocityAt(*b, firstPoint) - VelocityAt(*a, firstPoint));
      reports.push_back({Ref<Collider>(a->collider), Ref<Collider>(b->collider), rel, offset, count, trigger});
      reports.push_back({Ref<Collider>(b->collider), Ref<Collider>(a->collider), -rel, offset + count, count, trigger});
    }
    i = end;
  }
  touching.swap(touchingNext);
}

namespace {

// Every enabled receiver on `obj`; the object may lose components or die meanwhile.
void DeliverTo(GameObject& obj, const Report& r, Collider& other, const Collision& collision) {
  Ref<GameObject> alive(obj);
  // A handler may remove either side at once; the rest of the receivers then hear nothing.
  for (size_t i = 0; alive.get() && r.self.get() && r.other.get() && i < obj.components().size(); ++i) {
    Component* comp = obj.components()[i].get();
    if (!(comp->hooks() & kHookContacts) || !comp->isActiveAndEnabled()) continue;
    auto* receiver = ComponentCast<ContactReceiver>(comp);
    if (!receiver) continue;
    if (r.trigger)
      receiver->OnTriggerEnter(other);
    else
      receiver->OnCollisionEnter(collision);
  }
}

}  // namespace

void Impl::Deliver() {
  if (reports.empty() || delivering) return;
  delivering = true;
  for (size_t i = 0; i < reports.size(); ++i) {
    const Report& r = reports[i];
    Collider* self = r.self.get();
    Collider* other = r.other.get();
    if (!self || !other) continue;
    Collision collision;
    collision.thisCollider = self;
    collision.collider = other;
    collision.gameObject = &other->gameObject();
    collision.transform = &other->transform();
    collision.rigidbody = other->attachedRigidbody();
    collision.relativeVelocity = r.relativeVelocity;
    collision.contacts = std::span<const ContactPoint>(points.data() + r.offset, r.count);
    Rigidbody* body = self->attachedRigidbody();
    GameObject* bodyObject = body && &body->gameObject() != &self->gameObject() ? &body->gameObject() : nullptr;
    Ref<GameObject> bodyRef(bodyObject);
    DeliverTo(self->gameObject(), r, *other, collision);
    if (bodyObject && bodyRef.get() && r.other.get()) DeliverTo(*bodyObject, r, *other, collision);
  }
  delivering = false;
}

// ---------------------------------------------------------------- queries

bool Impl::Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, uint32_t layerMask,
                   bool hitTriggers) {
  Sync();
  if (!Finite(origin) || !Finite(direction) || std::isnan(maxDistance)) return false;
  float len = direction.Length();
  if (!(len > 1e-12f) || !(maxDistance > 0) || world.getNumCollisionObjects() == 0) return false;
  Vec3 dir = direction / len;
  // An unlimited ray ends just past the farthest corner of everything in the world.
  btVector3 mn, mx;
  broadphase.getBroadphaseAabb(mn, mx);
  btVector3 o = ToBt(origin);
  btVector3 far((o.x() - mn.x()) > (mx.x() - o.x()) ? mn.x() : mx.x(), (o.y() - mn.y()) > (mx.y() - o.y()) ? mn.y() : mx.y(),
                (o.z() - mn.z()) > (mx.z() - o.z()) ? mn.z() : mx.z());
  float reach = (far - o).length() + 1.0f;
  float distance = std::min(maxDistance, reach);
  btVector3 to = o + ToBt(dir) * distance;
  RayCallback cb(this, layerMask, hitTriggers);
  world.rayTest(o, to, cb);
  if (!cb.best) return false;
  Collider* c = cb.best->collider;
  hit.distance = cb.m_closestHitFraction * distance;
  hit.point = origin + dir * hit.distance;
  hit.normal = ToVec(cb.normal.length2() > 0 ? cb.normal.normalized() : cb.normal);
  hit.collider = c;
  hit.gameObject = &c->gameObject();
  hit.transform = &c->transform();
  hit.rigidbody = c->attachedRigidbody();
  return true;
}

}  // namespace physics_detail

// ---------------------------------------------------------------- PhysicsWorld

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<physics_detail::Impl>(*this)) {}

PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld& PhysicsWorld::Of(World& world) {
  if (auto* p = world.GetSystem<PhysicsWorld>()) return *p;
  return world.AddSystem<PhysicsWorld>();
}

Vec3 PhysicsWorld::gravity() const { return physics_detail::ToVec(impl_->gravity); }

void PhysicsWorld::SetGravity(Vec3 g) {
  impl_->gravity = physics_detail::ToBt(g);
  impl_->world.setGravity(impl_->gravity);
  for (auto* b : impl_->bodies)
    if (b->inWorld) impl_->ApplyBodySettings(*b);
}

void PhysicsWorld::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
  if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31) {
    Log::Warning("physics: layers ", layerA, " and ", layerB, " out of range 0..31");
    return;
  }
  uint32_t& ab = impl_->ignoreLayers[layerA];
  uint32_t& ba = impl_->ignoreLayers[layerB];
  bool was = (ab >> layerB) & 1u;
  if (was == ignore) return;
  ab = ignore ? ab | (1u << layerB) : ab & ~(1u << layerB);
  ba = ignore ? ba | (1u << layerA) : ba & ~(1u << layerA);
  impl_->anyLayerIgnored = std::any_of(std::begin(impl_->ignoreLayers), std::end(impl_->ignoreLayers),
                                       [](uint32_t row) { return row != 0; });
  impl_->refilter = true;
}

bool PhysicsWorld::GetIgnoreLayerCollision(int layerA, int layerB) const {
  if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31) return false;
  return (impl_->ignoreLayers[layerA] >> layerB) & 1u;
}

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, uint32_t layerMask,
                           QueryTriggers triggers) {
  bool hitTriggers = triggers == QueryTriggers::UseGlobal ? queriesHitTriggers_ : triggers == QueryTriggers::Collide;
  return impl_->Raycast(origin, direction, hit, maxDistance, layerMask, hitTriggers);
}

bool PhysicsWorld::Linecast(Vec3 from, Vec3 to, RaycastHit& hit, uint32_t layerMask, QueryTriggers triggers) {
  Vec3 d = to - from;
  float len = d.Length();
  if (len <= 0) return false;
  return Raycast(from, d, hit, len, layerMask, triggers);
}

void PhysicsWorld::SyncTransforms() { impl_->Sync(); }

int PhysicsWorld::bodyCount() const { return impl_->world.getNumCollisionObjects(); }

int PhysicsWorld::touchingPairCount() const { return static_cast<int>(impl_->touching.size()); }

void PhysicsWorld::FixedStep(World& world) { impl_->Step(world.fixedDeltaTime()); }

}  // namespace engine
