#pragma once
// Private to the physics folder: what the physics world keeps for each collider
// (physics_shapes.cpp builds it).
#include <memory>

#include "engine/physics/collider.h"
#include "engine/physics/physics_convert.h"

namespace engine::physics_detail {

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

// Volume of a collider's shape at scale `s`: a body's mass is spread over its colliders by it.
float Volume(const ColliderGeometry& g, Vec3 s);

}  // namespace engine::physics_detail
