// Queries of the physics world: ray casts with a distance, a layer mask and triggers seen or not.
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/physics_internal.h"

namespace engine::physics_detail {
namespace {

// Finds the nearest collider along a ray. Raycast brings the world up to date, cuts the ray to a
// finite length and hands this callback to Bullet, which asks needsCollision about each candidate
// object and passes the hits to addSingleResult. That method applies the layer and trigger rules
// and keeps the closest hit so far in `best`, from which Raycast fills the result.
struct RayCallback : btCollisionWorld::RayResultCallback {
  const Impl* impl;
  uint32_t mask;
  bool hitTriggers;
  ColliderSlot* best = nullptr;
  btVector3 normal{0, 1, 0};

  RayCallback(const Impl* i, uint32_t m, bool t) : impl(i), mask(m), hitTriggers(t) {
    m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;  // Bullet's default is millimetres off on round shapes
  }

  // Layers are not tested here, because the colliders of one body may sit on objects with
  // different layers; that waits for the hit itself.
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
    // Returning the unchanged fraction, here and in the refusals below, lets Bullet search on at
    // the same reach, so a refused collider hides nothing behind it.
    if (!c || r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
    if (c->collider->isTrigger() && !hitTriggers) return m_closestHitFraction;
    int layer = c->collider->gameObject().layer();
    // The range test also keeps the shift defined. Mask 5 accepts layers 0 and 2; for layer 1, 5 &
    // 2 is 0.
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

// ---------------------------------------------------------------- queries

bool Impl::Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, uint32_t layerMask,
                   bool hitTriggers) {
  Sync();
  if (!Finite(origin) || !Finite(direction) || std::isnan(maxDistance)) return false;
  float len = direction.Length();
  // The negated comparison also refuses a NaN length, and an empty world has no bounds to measure
  // the ray against.
  if (!(len > 1e-12f) || !(maxDistance > 0) || world.getNumCollisionObjects() == 0) return false;
  Vec3 dir = direction / len;
  // An unlimited ray ends just past the farthest corner of everything in the world.
  btVector3 mn, mx;
  broadphase.getBroadphaseAabb(mn, mx);
  btVector3 o = ToBt(origin);
  // Takes the farther side on each axis: with x at 2 and bounds -10..5, 12 beats 3 and -10 is
  // chosen.
  btVector3 far((o.x() - mn.x()) > (mx.x() - o.x()) ? mn.x() : mx.x(), (o.y() - mn.y()) > (mx.y() - o.y()) ? mn.y() : mx.y(),
                (o.z() - mn.z()) > (mx.z() - o.z()) ? mn.z() : mx.z());
  float reach = (far - o).length() + 1.0f;
  float distance = std::min(maxDistance, reach);
  btVector3 to = o + ToBt(dir) * distance;
  RayCallback cb(this, layerMask, hitTriggers);
  world.rayTest(o, to, cb);
  // On a miss `hit` is left as the caller passed it.
  if (!cb.best) return false;
  Collider* c = cb.best->collider;
  // The fraction counts along the shortened ray: 0.25 of a distance of 20 is 5.
  hit.distance = cb.m_closestHitFraction * distance;
  hit.point = origin + dir * hit.distance;
  hit.normal = ToVec(cb.normal.length2() > 0 ? cb.normal.normalized() : cb.normal);
  hit.collider = c;
  hit.gameObject = &c->gameObject();
  hit.transform = &c->transform();
  hit.rigidbody = c->attachedRigidbody();
  return true;
}

}  // namespace engine::physics_detail
