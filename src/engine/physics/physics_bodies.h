#pragma once
// Private to the physics folder: what the physics world keeps for each rigid body
// (physics_bodies.cpp builds it).
#include <memory>
#include <vector>

#include "engine/physics/physics_convert.h"
#include "engine/physics/rigidbody.h"

namespace engine::physics_detail {

struct ColliderSlot;

struct BodySlot {
  Rigidbody* rigidbody = nullptr;
  bool live = false;
  bool queued = false;
  bool inWorld = false;   // simulated: the Bullet body holds its pose and velocities
  bool inBullet = false;  // and added to Bullet's world (see Impl::FliesFree)
  bool hasPose = false;  // the body was simulated at least once (keeps its pose over rebuilds)
  std::unique_ptr<btRigidBody> rb;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btEmptyShape> empty;
  std::vector<ColliderSlot*> colliders;  // solid colliders, in compound order
  uint64_t stamp = 0;
  int depth = 0;
  float dampingStep = 0;  // fixed step the damping was converted for
  btVector3 unitInertia{1, 1, 1};  // inertia per kilogram of the current shape
  float minExtent = 0.5f;      // half the thinnest size, for swept collision
  bool usesCompound = false;   // shape is the compound (else one collider's own shape)
  btVector3 preLinear{0, 0, 0}, preAngular{0, 0, 0};
  // The orientation last written to the transform and the basis it came from: most bodies do
  // not turn from one step to the next, and a matrix compare is cheaper than a conversion.
  btMatrix3x3 writtenBasis{0, 0, 0, 0, 0, 0, 0, 0, 0};
  Quat writtenRotation{};
};

}  // namespace engine::physics_detail
