/*
 * Start subscribes to the detector, and each announced hit goes to OnCollisionDetected, which
 * places the copies and closes a gate, _isAlreadySpawned. A delayed "Reset" message opens the gate
 * again.
 */
#include "game/effects/CollisionSpawner.h"

#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

namespace game {

void CollisionSpawner::Start() {
  _collisionDetector = GetComponent<CollisionDetector>();
  CollisionDetector* detector = _collisionDetector.get();
  if (!detector) {
    engine::Log::Error("CollisionSpawner '", gameObject().name(), "': no CollisionDetector on its object");
    return;
  }
  // The listener holds a Ref, not a raw pointer, so a call after the spawner has gone does
  // nothing.
  _listener = detector->CollisionDetected.AddListener([self = engine::Ref<CollisionSpawner>(*this)](engine::Vec3 hit) {
    if (self) self->OnCollisionDetected(hit);
  });
}

void CollisionSpawner::OnDestroy() {
  if (CollisionDetector* detector = _collisionDetector.get()) detector->CollisionDetected.RemoveListener(_listener);
  _listener = 0;
}

// The detector announces a hit on every physics step while something is there; the flag turns that
// stream into one pair per LifeTime. With LifeTime 1, a hit at 5 s blocks the others until about 6
// s.
void CollisionSpawner::OnCollisionDetected(engine::Vec3 hit) {
  if (_isAlreadySpawned) return;
  InstantiateImpactEffect(hit);
  InstantiateDecal(hit);
  Invoke("Reset", LifeTime);
  _isAlreadySpawned = true;
}

void CollisionSpawner::InstantiateImpactEffect(engine::Vec3 pos) {
  if (const engine::GameObject* prefab = CollisionEffectPrefab.get()) PlaceCopy(*prefab, pos);
}

// Without a decal template there is just no decal.
void CollisionSpawner::InstantiateDecal(engine::Vec3 pos) {
  if (const engine::GameObject* prefab = DecalPrefab.get()) PlaceCopy(*prefab, pos);
}

// The copy keeps the template's own rotation, whatever the slope of the surface.
void CollisionSpawner::PlaceCopy(const engine::GameObject& prefab, engine::Vec3 pos) {
  engine::GameObject& copy = world().Instantiate(prefab, pos, prefab.transform().rotation());
  world().Destroy(copy, LifeTime);
}

void CollisionSpawner::Reset() { _isAlreadySpawned = false; }

bool CollisionSpawner::OnMessage(std::string_view name, const engine::MessageArg&) {
  if (name != "Reset") return false;
  Reset();
  return true;
}

}  // namespace game
