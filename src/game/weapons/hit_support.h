#pragma once
// Small helpers the projectiles share: finding the arena manager and its pool, and showing a
// hit effect.
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/physics/rigidbody.h"
#include "game/arena/gameManage.h"
#include "game/controls/ObjectsPooler.h"

namespace game {

// The arena manager on the object tagged "gameManage", or null.
inline gameManage* FindArenaManager(engine::World& world) {
  engine::GameObject* obj = world.FindWithTag("gameManage");
  return obj ? obj->GetComponent<gameManage>() : nullptr;
}

// The cached manager, looked up again by tag when the cache is empty.
inline gameManage* CachedArenaManager(engine::World& world, engine::Ref<gameManage>& cache) {
  if (!cache) cache = FindArenaManager(world);
  return cache.get();
}

// A copy of the effect template at `position` with no rotation; nothing without a template.
inline void ShowHitEffect(engine::World& world, const engine::Ref<engine::GameObject>& fx, engine::Vec3 position) {
  if (engine::GameObject* t = fx.get()) world.Instantiate(*t, position, engine::Quat::Identity());
}

// Gives `obj` back through the pool on the manager's own object after `seconds`.
inline void ReturnThroughManagerPool(gameManage& manager, engine::GameObject& obj, float seconds) {
  if (auto* pool = manager.gameObject().GetComponent<ObjectsPooler>()) pool->ReturnPooledProjectile(&obj, seconds);
}

// Pushes a body part by `force` along its own backward axis, through its own rigid body.
inline void PushBack(engine::GameObject& part, float force) {
  if (auto* body = part.GetComponent<engine::Rigidbody>()) body->AddForce(-part.transform().forward() * force);
}

}  // namespace game
