#pragma once
// The physics world: Bullet underneath, engine types on top. It is a World system; the first
// physics component enabled in a World creates it (PhysicsWorld::Of), or add it yourself with
// world.AddSystem<engine::PhysicsWorld>() before building the scene.
//
// Each fixed step (world.fixedDeltaTime(), one Bullet step of exactly that length):
//   1. pending changes of colliders, bodies and joints are applied;
//   2. kinematic bodies and static colliders take their transform's world pose; dynamic bodies
//      whose transform game code changed are teleported there;
//   3. Bullet steps; dynamic bodies without colliders or joints, which touch nothing and so stay
//      out of Bullet's world, move as Bullet would move them (gravity, drag, forces, spin);
//   4. dynamic bodies write their world pose to their transforms (in the parent's space when
//      parented);
//   5. new touching pairs are collected, then reported (see contact.h).
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/contact.h"
#include "engine/physics/joint.h"
#include "engine/physics/rigidbody.h"

namespace engine {

inline constexpr uint32_t kAllLayers = 0xffffffffu;
// Objects on this layer are left out of queries that use the default layers (a weapon held
// under the finger must not hide the floor from the touch ray).
inline constexpr int kIgnoreRaycastLayer = 2;
inline constexpr uint32_t kDefaultRaycastLayers = kAllLayers & ~(1u << kIgnoreRaycastLayer);
inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Layer mask with the given layers' bits set.
constexpr uint32_t LayerMask(std::initializer_list<int> layers) {
  uint32_t m = 0;
  for (int l : layers)
    if (l >= 0 && l < 32) m |= 1u << l;
  return m;
}

// Whether a query sees trigger colliders.
enum class QueryTriggers {
  UseGlobal,  // PhysicsWorld::queriesHitTriggers() (default: yes)
  Ignore,
  Collide,
};

struct RaycastHit {
  Vec3 point;
  Vec3 normal;  // outward surface normal at the point
  float distance = 0.0f;
  Collider* collider = nullptr;
  GameObject* gameObject = nullptr;  // the collider's object
  Transform* transform = nullptr;    // the collider's transform
  Rigidbody* rigidbody = nullptr;    // the collider's body, null for a static collider
};

namespace physics_detail {
struct Impl;
}

class PhysicsWorld : public System {
 public:
  PhysicsWorld();
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // The world's physics system, added if it has none yet. Create it while building the scene:
  // the World walks its systems in their hooks, and the list must not grow meanwhile.
  static PhysicsWorld& Of(World& world);

  Vec3 gravity() const;
  void SetGravity(Vec3 g);
  // Colliders on these two layers pass through each other (and report nothing). A body's
  // colliders count as being on the body object's layer; a layer changed while two colliders
  // already overlap applies from their next meeting.
  void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
  bool GetIgnoreLayerCollision(int layerA, int layerB) const;
  bool queriesHitTriggers() const { return queriesHitTriggers_; }
  void SetQueriesHitTriggers(bool on) { queriesHitTriggers_ = on; }

  // Closest hit along the ray. The direction need not be unit length; a zero direction hits
  // nothing. A ray that starts inside a collider does not hit that collider.
  bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance = kInfinity,
               uint32_t layerMask = kDefaultRaycastLayers, QueryTriggers triggers = QueryTriggers::UseGlobal);
  bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity, uint32_t layerMask = kDefaultRaycastLayers,
               QueryTriggers triggers = QueryTriggers::UseGlobal) {
    return Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask, triggers);
  }
  // Whether anything lies between the two points; `hit` is the one closest to `from`.
  bool Linecast(Vec3 from, Vec3 to, RaycastHit& hit, uint32_t layerMask = kDefaultRaycastLayers,
                QueryTriggers triggers = QueryTriggers::UseGlobal);

  // Applies pending changes and the transforms' poses now (queries and steps do it anyway).
  void SyncTransforms();

  // Bodies and colliders currently in the Bullet world (for tests and tools); a dynamic body
  // without colliders is simulated outside it and not counted.
  int bodyCount() const;
  // Pairs touching after the last step.
  int touchingPairCount() const;

  void FixedStep(World& world) override;

 private:
  friend class Rigidbody;
  friend class Collider;
  friend class Joint;
  std::unique_ptr<physics_detail::Impl> impl_;
  bool queriesHitTriggers_ = true;
};

}  // namespace engine
