// The physics world on Bullet: keeps Bullet's bodies, shapes and constraints in step with the
// engine's components, runs one Bullet step per fixed step and reports new contacts.
//
// The work is split by section, one file each:
//   physics_world.cpp     this file: the public PhysicsWorld, setting up and tearing down Bullet,
//                         the dirty lists and hierarchy stamps every section uses
//   physics_shapes.cpp    colliders: their shapes, static and trigger objects, joining a body
//   physics_bodies.cpp    rigid bodies: building, settings, entering and leaving the world
//   physics_joints.cpp    joints: Bullet constraints between bodies
//   physics_step.cpp      the fixed step: applying changes, syncing poses in and out
//   physics_contacts.cpp  pair filtering, touching pairs and their notifications
//   physics_queries.cpp   ray casts
// What the sections keep per component sits in small private headers beside them
// (physics_shapes.h, physics_bodies.h, physics_joints.h, physics_contacts.h, with the Bullet
// conversions in physics_convert.h); physics_internal.h ties them together in Impl.
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <iterator>

#include "engine/core/log.h"
#include "engine/physics/physics_internal.h"

namespace engine {
namespace physics_detail {
namespace {

// Pools for a few thousand touching pairs before Bullet falls back to the heap (Bullet's own
// default, as the plain-Bullet twin of arena-stress has it). Bullet touches every entry of them
// up front, so each entry costs resident memory from the start: 16384 manifolds were 14 MB of a
// 40 MB budget, and the busiest arena (50 auto-fire guns) peaks at about a thousand.
constexpr int kPoolSize = 4096;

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
