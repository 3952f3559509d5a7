#pragma once
// Bookkeeping between the engine's physics components and Bullet. Private to the physics folder:
// no public header includes it, so game code never sees a Bullet type. The slots of each kind of
// component have their own header beside the section that builds them; Impl ties them together,
// and its members are defined section by section (see physics_world.cpp).
#include <memory>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/physics/physics_bodies.h"
#include "engine/physics/physics_contacts.h"
#include "engine/physics/physics_convert.h"
#include "engine/physics/physics_joints.h"
#include "engine/physics/physics_shapes.h"
#include "engine/physics/physics_world.h"

namespace engine::physics_detail {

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

// Bullet keeps the contacts it predicts for the sweep of fast (continuous) bodies until the
// start of the next step, and they name their bodies; the step lets them go as soon as its
// contacts are read (the next step predicts them afresh), so that none outlives a body removed
// in between.
struct SweptContactWorld : btDiscreteDynamicsWorld {
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
  void DropPredictedContacts() { releasePredictiveContacts(); }
  int PredictedCount() const { return m_predictiveManifolds.size(); }
  const btPersistentManifold* Predicted(int i) const { return m_predictiveManifolds[i]; }
};

// Bullet's dispatcher, keeping beside its list of contact manifolds the two objects of each, in
// the same order. Waking what touches an object that leaves (or moves) asks which manifolds
// name it: this list answers from a few cache lines, where Bullet's answers from one manifold
// object each, and a removal at a busy moment passes by thousands of them.
class TrackedDispatcher : public btCollisionDispatcher {
 public:
  struct Pair {
    const btCollisionObject* a;
    const btCollisionObject* b;
  };
  using btCollisionDispatcher::btCollisionDispatcher;
  btPersistentManifold* getNewManifold(const btCollisionObject* b0, const btCollisionObject* b1) override;
  void releaseManifold(btPersistentManifold* manifold) override;
  // Entry i holds the objects of manifold i (getManifoldByIndexInternal(i)).
  const std::vector<Pair>& pairs() const { return pairs_; }

 private:
  void CheckMirror(size_t index) const;
  std::vector<Pair> pairs_;
};

struct Impl {
  explicit Impl(PhysicsWorld& owner);
  ~Impl();

  // --- physics_world.cpp: dirty tracking ---
  void MarkDirty(ColliderSlot* c);
  void MarkDirty(BodySlot* b);
  void MarkSubtreeColliders(Transform& t);
  BodySlot* FindOwner(const Collider& c) const;

  // --- physics_shapes.cpp ---
  void EnableCollider(Collider& c);
  void DisableCollider(Collider& c);
  void ReleaseCollider(Collider& c);
  void ColliderChanged(Collider& c);
  btTransform ColliderWorldPose(const Collider& c) const;
  btTransform ChildPose(const BodySlot& b, const ColliderSlot& c) const;
  bool BuildShape(ColliderSlot& c);
  void Detach(ColliderSlot& c);
  void Attach(ColliderSlot& c);
  void BuildStandalone(ColliderSlot& c);

  // --- physics_bodies.cpp ---
  void EnableBody(Rigidbody& r);
  void DisableBody(Rigidbody& r);
  void ReleaseBody(Rigidbody& r);
  void BodySettingsChanged(Rigidbody& r);  // mass, gravity, drag, constraints
  void KinematicChanged(Rigidbody& r);
  void RebuildBody(BodySlot& b);
  // A kinematic body with no solid collider touches nothing; unless a joint holds it, it stays
  // out of the Bullet world (a held launcher, a stuck arrow), so the broadphase never sees it.
  bool NeedsWorld(const BodySlot& b) const;
  bool HeldByJoint(const BodySlot& b) const;
  // A dynamic body without a collider and without a joint touches nothing: it is simulated but
  // stays out of Bullet's world (a hit bullet whose collider went off falls for a frame before
  // it goes back to its pool), and the engine moves it itself (FlyFreeBodies).
  bool FliesFree(const BodySlot& b) const;
  void FlyFreeBodies(float dt);
  void ApplyBodySettings(BodySlot& b);
  void ApplyDamping(BodySlot& b, float dt);
  void AddBody(BodySlot& b);
  void RemoveBody(BodySlot& b);
  void WakeTouching(const btCollisionObject* obj);

  // --- physics_joints.cpp ---
  void EnableJoint(Joint& j);
  void DisableJoint(Joint& j);
  void ReleaseJoint(Joint& j);
  void JointChanged(Joint& j);
  void RemoveJoint(JointSlot& j);
  void RemoveJointsOf(BodySlot& b);
  bool BuildJoint(JointSlot& j);

  // --- physics_step.cpp: the step ---
  void Step(float dt);
  void Sync();
  void Flush();
  void RefilterPairs();
  void SyncIn();
  void WriteOut();

  // --- physics_contacts.cpp ---
  ColliderSlot* ColliderOfHit(const btCollisionObject* obj, int childIndex) const;
  bool PairAllowed(const btCollisionObject* a, const btCollisionObject* b) const;
  void CollectPairs();
  bool MetOnPrediction(const btPersistentManifold& m, const btManifoldPoint& pt) const;
  void Deliver();

  // --- physics_queries.cpp ---
  bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, uint32_t layerMask,
               bool hitTriggers);

  PhysicsWorld& owner;
  btDefaultCollisionConfiguration config;
  TrackedDispatcher dispatcher;
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  SweptContactWorld world;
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
  // Whether a body in the world may be asleep: worked out after every step (bodies fall asleep
  // only in Bullet's step) and set by Rigidbody::Sleep. While none is, a leaving body has no
  // sleeper to wake, and the walk over every contact manifold is skipped.
  bool mayHaveSleepers = false;

  std::vector<PairRecord> records;
  std::vector<const btPersistentManifold*> predicted;  // this step's swept predictions, sorted
  std::vector<uint64_t> touching, touchingNext;
  std::vector<Report> reports;
  std::vector<ContactPoint> points;
  bool delivering = false;
};

}  // namespace engine::physics_detail
