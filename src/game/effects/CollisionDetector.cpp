#include "game/effects/CollisionDetector.h"

#include "engine/core/world.h"
#include "engine/physics/physics_world.h"

namespace game {

void CollisionDetector::Start() { _transform = transform(); }

void CollisionDetector::FixedUpdate() {
  engine::Transform* own = _transform.get();
  if (!own || CollisionDistance <= 0) return;
  // A world without physics has nothing below to hit (and gets no physics added mid-step).
  auto* physics = world().GetSystem<engine::PhysicsWorld>();
  if (!physics) return;
  engine::Vec3 from = own->position();
  engine::RaycastHit hit;
  if (!physics->Raycast(from, -own->up(), hit, CollisionDistance)) return;
  if ((hit.point - from).Length() > CollisionDistance) return;
  CollisionDetected.Invoke(hit.point);
}

}  // namespace game
