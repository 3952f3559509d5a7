// Rigid bodies in the physics world: building a body from its colliders, its settings (mass,
// gravity, damping, constraints, swept collision), entering and leaving the Bullet world.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/core/log.h"
#include "engine/physics/physics_internal.h"

namespace engine::physics_detail {
namespace {

// Below this speed a body may fall asleep (linear m/s, angular rad/s), after two seconds.
constexpr float kSleepLinear = 0.1f;
constexpr float kSleepAngular = 0.1f;

// Bullet's damping keeps (1 - d)^dt of the velocity per step; the engine's drag slows by
// 1 / (1 + drag * dt) per step.
float DampingFor(float drag, float dt) {
  if (drag <= 0 || dt <= 0) return 0;
  return Clamp(1.0f - std::pow(1.0f + drag * dt, -1.0f / dt), 0.0f, 1.0f);
}

}  // namespace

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
  if (!b.colliders.empty() || !b.rigidbody->kinematic_) return true;
  return HeldByJoint(b);
}

bool Impl::HeldByJoint(const BodySlot& b) const {
  const Rigidbody& r = *b.rigidbody;
  for (const JointSlot* j : joints) {
    const Joint& jt = *j->joint;
    if (jt.connectedBody_.get() == &r || jt.gameObject().GetComponent<Rigidbody>() == &r) return true;
  }
  return false;
}

bool Impl::FliesFree(const BodySlot& b) const {
  return b.colliders.empty() && !b.rigidbody->kinematic_ && !HeldByJoint(b);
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
  rb.setUserIndex2((b.colliders.empty() ? 0 : kBodySolid) | (r.kinematic_ ? 0 : kBodyDynamic));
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
  // A body without colliders touches nothing: sweeping it (by a made-up half-metre sphere) would
  // only cost a broadphase query every step. Such a body is in Bullet's world only when a joint
  // holds it (see FliesFree).
  if (r.detection_ == CollisionDetectionMode::Continuous && !b.colliders.empty()) {
    if (!rb.getCollisionShape()->isConvex()) r.WarnNotSwept();  // Bullet sweeps convex only
    rb.setCcdMotionThreshold(b.minExtent * 0.5f);
    // The sweep's sphere is the largest that fits the body: a smaller one lets a fast ball's
    // rim pass through a thin part (an arm) unnoticed between two steps.
    rb.setCcdSweptSphereRadius(b.minExtent);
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
  b.inWorld = true;
  jointsDirty = true;
  b.inBullet = !FliesFree(b);
  if (!b.inBullet) return;
  world.addRigidBody(b.rb.get());
  // addRigidBody hands every body the world's gravity; ours may have it off.
  if (b.rb->getFlags() & BT_DISABLE_WORLD_GRAVITY) b.rb->setGravity(btVector3(0, 0, 0));
}

void Impl::RemoveBody(BodySlot& b) {
  RemoveJointsOf(b);
  if (b.inBullet) {
    WakeTouching(b.rb.get());
    world.removeRigidBody(b.rb.get());
  }
  b.inWorld = b.inBullet = false;
}

// Bullet's own order for a body that touches nothing: damping, then the forces of the step
// (gravity among them) into the velocities, as its solver does, then the move by them, as its
// integration does, and the forces cleared. A body that fell asleep in Bullet stays put.
void Impl::FlyFreeBodies(float dt) {
  for (BodySlot* b : bodies) {
    if (!b->inWorld || b->inBullet || !b->rb->isActive()) continue;
    btRigidBody& rb = *b->rb;
    rb.applyGravity();
    rb.applyDamping(dt);
    rb.integrateVelocities(dt);
    btTransform next;
    rb.predictIntegratedTransform(dt, next);
    rb.proceedToTransform(next);
    rb.clearForces();
  }
}

// Only a sleeping body needs waking: one that is awake notices on its own, in the next step,
// that its support has gone.
void Impl::WakeTouching(const btCollisionObject* obj) {
  if (!mayHaveSleepers) return;
  for (const TrackedDispatcher::Pair& p : dispatcher.pairs()) {
    const btCollisionObject* other = p.a == obj ? p.b : p.b == obj ? p.a : nullptr;
    if (other && other->getUserIndex() == kOwnerBody) const_cast<btCollisionObject*>(other)->activate(true);
  }
}

// ---------------------------------------------------------------- the dispatcher's mirror

// Bullet appends a new manifold to its list and, when one is let go, moves its last manifold
// into the freed place and shortens the list by one. The mirror does the same to its entries,
// from what it already holds: the manifold moved is most often cold in cache, and reading it
// for its objects cost a miss on every release.
btPersistentManifold* TrackedDispatcher::getNewManifold(const btCollisionObject* b0, const btCollisionObject* b1) {
  btPersistentManifold* m = btCollisionDispatcher::getNewManifold(b0, b1);
  pairs_.push_back({m->getBody0(), m->getBody1()});
  CheckMirror(pairs_.size() - 1);
  return m;
}

void TrackedDispatcher::releaseManifold(btPersistentManifold* manifold) {
  auto index = static_cast<size_t>(manifold->m_index1a);
  btCollisionDispatcher::releaseManifold(manifold);
  if (index < pairs_.size()) {
    pairs_[index] = pairs_.back();
    pairs_.pop_back();
  }
  CheckMirror(index);
}

// Builds with assertions compare the mirror's length and the entry just written with Bullet's.
void TrackedDispatcher::CheckMirror(size_t index) const {
#ifndef NDEBUG
  bool same = pairs_.size() == static_cast<size_t>(getNumManifolds());
  if (same && index < pairs_.size()) {
    const btPersistentManifold* m = getManifoldByIndexInternal(static_cast<int>(index));
    same = pairs_[index].a == m->getBody0() && pairs_[index].b == m->getBody1();
  }
  if (!same) {
    Log::Error("physics: the mirror of the contact manifolds went out of step with Bullet's list");
    std::abort();
  }
#else
  (void)index;
#endif
}

}  // namespace engine::physics_detail
