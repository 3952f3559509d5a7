#pragma once
// Bookkeeping between the engine's physics components and Bullet. Private to the physics folder:
// no public header includes it, so game code never sees a Bullet type.
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/physics/physics_world.h"

namespace engine::physics_detail {

inline btVector3 ToBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline Vec3 ToVec(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Quat ToQuat(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
inline btTransform Pose(Vec3 p, Quat q) { return btTransform(ToBt(q), ToBt(p)); }
inline bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
inline bool Finite(Quat q) { return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w); }
// A pose Bullet can take: parts that are not numbers become the origin or no rotation.
inline btTransform SafePose(Vec3 p, Quat q) { return Pose(Finite(p) ? p : Vec3{}, Finite(q) ? q : Quat{}); }

// What a Bullet collision object stands for (its user index; the user pointer is the slot).
enum OwnerKind : int { kOwnerNone = 0, kOwnerBody = 1, kOwnerCollider = 2 };

// Changes whenever the transform or any of its parents changed (or the parent chain itself).
uint64_t HierarchyStamp(const Transform& t);
// Same, from `t` up to but not including `stop`.
uint64_t StampBelow(const Transform& t, const Transform* stop);
int Depth(const Transform& t);

struct BodySlot;

enum class ColliderMode { None, Child, Standalone };

struct ColliderSlot {
  Collider* collider = nullptr;
  bool live = false;    // enabled and active: belongs in the world
  bool queued = false;  // in the dirty list
  uint32_t serial = 0;  // order of entering the world; pair keys and report order use it
  ColliderMode mode = ColliderMode::None;
  BodySlot* body = nullptr;  // the body it is part of (Child) or follows (a trigger on a body)
  int childIndex = -1;

  std::unique_ptr<btCollisionShape> shape;
  ColliderGeometry builtGeometry{};
  Vec3 builtScale{};
  bool shapeValid = false;

  std::unique_ptr<btCollisionObject> object;  // Standalone mode: static solid or trigger
  bool objectInWorld = false;
  uint64_t stamp = 0;  // Standalone: hierarchy stamp; Child on another object: stamp below the body
};

struct BodySlot {
  Rigidbody* rigidbody = nullptr;
  bool live = false;
  bool queued = false;
  bool inWorld = false;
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

struct JointSlot {
  Joint* joint = nullptr;
  bool live = false;
  bool dirty = true;
  bool framesValid = false;
  btTransform frameOwn = btTransform::getIdentity();  // rest pose: joint frame in each body's space
  btTransform frameConnected = btTransform::getIdentity();
  BodySlot* own = nullptr;
  BodySlot* connected = nullptr;  // null: the world
  std::unique_ptr<btGeneric6DofSpring2Constraint> constraint;
  bool inWorld = false;
  bool warned = false;  // told the log once why it cannot hold
};

struct Impl;

// Bullet keeps the contacts it predicts for swept (continuous) bodies until the start of the
// next step, also those of a body that leaves the world or is deleted meanwhile; a walk of the
// dispatcher's manifolds would then read a deleted body. They are let go as soon as the step's
// contacts have been read.
struct DynamicsWorld : btDiscreteDynamicsWorld {
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
  void ReleasePredictedContacts() { releasePredictiveContacts(); }
};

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

template <class T>
struct Pool {
  std::vector<std::unique_ptr<T>> store;
  std::vector<T*> free;
  std::vector<T*> retired;  // released during this flush cycle, reusable after it
  T* Acquire() {
    if (!free.empty()) {
      T* s = free.back();
      free.pop_back();
      return s;
    }
    store.push_back(std::make_unique<T>());
    return store.back().get();
  }
  void Release(T* s) {
    *s = T{};
    retired.push_back(s);
  }
  void Recycle() {
    free.insert(free.end(), retired.begin(), retired.end());
    retired.clear();
  }
};

struct Impl {
  explicit Impl(PhysicsWorld& owner);
  ~Impl();

  // --- component events ---
  void EnableBody(Rigidbody& r);
  void DisableBody(Rigidbody& r);
  void ReleaseBody(Rigidbody& r);
  void BodySettingsChanged(Rigidbody& r);  // mass, gravity, drag, constraints
  void KinematicChanged(Rigidbody& r);
  void EnableCollider(Collider& c);
  void DisableCollider(Collider& c);
  void ReleaseCollider(Collider& c);
  void ColliderChanged(Collider& c);
  void EnableJoint(Joint& j);
  void DisableJoint(Joint& j);
  void ReleaseJoint(Joint& j);
  void JointChanged(Joint& j);

  // --- the step ---
  void Step(float dt);
  void Sync();
  void Flush();

  // --- queries ---
  bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, uint32_t layerMask,
               bool hitTriggers);
  ColliderSlot* ColliderOfHit(const btCollisionObject* obj, int childIndex) const;
  bool PairAllowed(const btCollisionObject* a, const btCollisionObject* b) const;

  // --- internals ---
  void MarkDirty(ColliderSlot* c);
  void MarkDirty(BodySlot* b);
  void MarkSubtreeColliders(Transform& t);
  BodySlot* FindOwner(const Collider& c) const;
  void Detach(ColliderSlot& c);
  void Attach(ColliderSlot& c);
  bool BuildShape(ColliderSlot& c);
  void BuildStandalone(ColliderSlot& c);
  void RebuildBody(BodySlot& b);
  // A kinematic body with no solid collider touches nothing; unless a joint holds it, it stays
  // out of the Bullet world (a held launcher, a stuck arrow), so the broadphase never sees it.
  bool NeedsWorld(const BodySlot& b) const;
  void ApplyBodySettings(BodySlot& b);
  void ApplyDamping(BodySlot& b, float dt);
  void AddBody(BodySlot& b);
  void RemoveBody(BodySlot& b);
  void AddJoint(JointSlot& j);
  void RemoveJoint(JointSlot& j);
  void RemoveJointsOf(BodySlot& b);
  bool BuildJoint(JointSlot& j);
  void WakeTouching(const btCollisionObject* obj);
  void SyncIn();
  void WriteOut();
  void CollectPairs();
  void Deliver();
  void RefilterPairs();
  btTransform ColliderWorldPose(const Collider& c) const;
  btTransform ChildPose(const BodySlot& b, const ColliderSlot& c) const;

  PhysicsWorld& owner;
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher;
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  DynamicsWorld world;
  PairFilter filter;

  Pool<BodySlot> bodyPool;
  Pool<ColliderSlot> colliderPool;
  Pool<JointSlot> jointPool;
  std::vector<BodySlot*> bodies;            // live bodies, in enabling order
  std::vector<ColliderSlot*> standalone;    // colliders with their own Bullet object
  std::vector<JointSlot*> joints;           // live joints
  std::vector<ColliderSlot*> dirtyColliders;
  std::vector<BodySlot*> dirtyBodies;
  bool jointsDirty = false;
  bool refilter = false;

  // Graveyard: Bullet objects let go during a flush cycle, deleted once nothing points at them.
  std::vector<std::unique_ptr<btCollisionShape>> deadShapes;
  std::vector<std::unique_ptr<btCollisionObject>> deadObjects;

  uint32_t nextSerial = 1;
  uint32_t ignoreLayers[32] = {};
  bool anyLayerIgnored = false;  // some entry of ignoreLayers is set
  btVector3 gravity{0, -9.81f, 0};
  float lastStep = 0.02f;
  int maxDepth = 0;

  std::vector<PairRecord> records;
  std::vector<uint64_t> touching, touchingNext;
  std::vector<Report> reports;
  std::vector<ContactPoint> points;
  bool delivering = false;
};

}  // namespace engine::physics_detail
