#pragma once
// Listens to the CollisionDetector on its object and places an impact effect, and a decal when it
// has a decal template, at the first hit point; then rests for `LifeTime` seconds, after which
// both copies go and the next hit may place a new pair.
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "game/effects/CollisionDetector.h"

namespace game {

class CollisionSpawner : public engine::Behaviour<CollisionSpawner> {
 public:
  engine::Ref<engine::GameObject> CollisionEffectPrefab;
  float LifeTime = 1;
  bool SpawnDecal = false;  // kept for the scene data; the decal follows `DecalPrefab` alone
  engine::Ref<engine::GameObject> DecalPrefab;

 private:
  bool _isAlreadySpawned = false;
  engine::Ref<CollisionDetector> _collisionDetector;
  int _listener = 0;

 public:
  void Start();
  void OnDestroy();

  void OnCollisionDetected(engine::Vec3 hit);
  void InstantiateImpactEffect(engine::Vec3 pos);
  void InstantiateDecal(engine::Vec3 pos);
  void Reset();

  bool OnMessage(std::string_view name, const engine::MessageArg& arg) override;
  void VisitRefs(engine::RefVisitor& visit) override { visit(CollisionEffectPrefab, DecalPrefab, _collisionDetector); }

  bool alreadySpawned() const { return _isAlreadySpawned; }

 private:
  void PlaceCopy(const engine::GameObject& prefab, engine::Vec3 pos);
};

}  // namespace game
