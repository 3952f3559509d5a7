// The fixed step of the physics world, in the order physics_world.h gives: pending changes,
// poses in, Bullet's step, poses out, then the contacts (physics_contacts.cpp).
#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/profile.h"
#include "engine/physics/physics_internal.h"

namespace engine::physics_detail {
namespace {

// The physics step's share of a fixed step, Bullet's own share of that, and the game's contact
// handlers within it (see engine/core/profile.h); the rest is the engine's bookkeeping.
ProfilePhase gStepPhase("physics step");
ProfilePhase gBulletPhase("physics: Bullet");
ProfilePhase gHandlersPhase("physics: contact handlers");

}  // namespace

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
      if (b->inBullet) world.updateSingleAabb(&rb);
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
  // Kinematic bodies never sleep; every other body in the world is looked at once here.
  bool asleep = false;
  for (int d = 0; d <= maxDepth; ++d)
    for (BodySlot* b : bodies) {
      if (!b->inWorld || b->depth != d || b->rigidbody->kinematic_) continue;
      // A sleeping body stays put, unless its parent moved it along.
      if (!b->rb->isActive()) {
        asleep = true;
        if (d == 0) continue;
      }
      Transform& t = b->rigidbody->transform();
      const btTransform& w = b->rb->getWorldTransform();
      if (!(w.getBasis() == b->writtenBasis)) {
        b->writtenBasis = w.getBasis();
        b->writtenRotation = ToQuat(w.getRotation());
      }
      t.SetPositionAndRotation(ToVec(w.getOrigin()), b->writtenRotation);
      if (d == 0) b->stamp = HierarchyStamp(t);
    }
  mayHaveSleepers = asleep;
  if (maxDepth == 0) return;
  for (BodySlot* b : bodies)
    if (b->inWorld && !b->rigidbody->kinematic_ && b->depth > 0) b->stamp = HierarchyStamp(b->rigidbody->transform());
}

void Impl::Step(float dt) {
  ProfileScope timed(gStepPhase);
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
  {
    ProfileScope bullet(gBulletPhase);
    world.stepSimulation(dt, 0, dt);
  }
  FlyFreeBodies(dt);
  WriteOut();
  CollectPairs();
  world.DropPredictedContacts();  // read already; none may outlive a body removed before the next step
  if (!reports.empty()) {
    ProfileScope handlers(gHandlersPhase);
    Deliver();
  }
}

}  // namespace engine::physics_detail
