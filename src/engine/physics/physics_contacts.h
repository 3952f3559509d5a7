#pragma once
// Private to the physics folder: the bookkeeping of touching pairs and their notifications
// (physics_contacts.cpp fills it).
#include <cstdint>

#include "engine/physics/collider.h"
#include "engine/physics/physics_convert.h"

namespace engine::physics_detail {

struct Impl;
struct ColliderSlot;

struct PairFilter : btOverlapFilterCallback {
  Impl* impl = nullptr;
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

// One touching collider pair seen in the manifolds of this step.
struct PairRecord {
  uint64_t key;  // lower serial << 32 | higher serial
  ColliderSlot* a;  // lower serial
  ColliderSlot* b;
  const btPersistentManifold* manifold;
  bool aIsBody0;
  bool close;  // close enough to count as a new touch
};

struct Report {
  Ref<Collider> self, other;
  Vec3 relativeVelocity;
  uint32_t offset = 0, count = 0;
  bool trigger = false;
};

}  // namespace engine::physics_detail
