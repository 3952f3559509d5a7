#pragma once
// Keeps inactive copies of projectiles (and knives) ready so that firing creates no scene
// objects: one standard pool serving one projectile kind at a time, shared by every weapon
// placed by touch, and one auto-fire pool per projectile kind used by auto-fire weapons.
//
// The protocol weapons follow: the pool hands itself to a weapon (GetObjectToPool sets the
// weapon's `Pooler`); to fire, the weapon draws an inactive object with GetPooledProjectile,
// places and activates it, and schedules its return with ReturnPooledProjectile. The return
// resets whatever a hit changed.
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"

namespace engine {
class GameObject;
}

namespace game {

class ObjectsPooler : public engine::Behaviour<ObjectsPooler> {
 public:
  using PoolList = std::vector<engine::Ref<engine::GameObject>>;

  ObjectsPooler() = default;
  // A copy owns copies of the lists (the auto-fire pool in use maps to the copy's own list).
  ObjectsPooler(const ObjectsPooler& o);

  // The standard pool; all its objects are copies of `_projectileToPool`.
  PoolList ProjectilePool;
  // The auto-fire pools, one list per projectile kind.
  std::vector<std::shared_ptr<PoolList>> AutoFireProjectilePools;
  // Entry i is the projectile template (the kind) of AutoFireProjectilePools entry i.
  PoolList AutoFireObjectsPooling;

 private:
  // The auto-fire pool last started or cleared (shares its list with AutoFireProjectilePools).
  std::shared_ptr<PoolList> _activeAutoFirePool;
  engine::Ref<engine::GameObject> _projectileToPool;
  engine::Ref<engine::GameObject> _autoFireProjectileToPool;

 public:
  // How many objects a pool start creates.
  int PoolCount = 10;

  engine::GameObject* GetProjectileToPool() const;
  // The kind a weapon needs pooled; hands this pool to the weapon's launcher behaviour.
  engine::GameObject* GetObjectToPool(engine::GameObject* weapon);
  void StartPoolStandart(engine::GameObject* objectToPool);
  void StartPoolAutoFire(engine::GameObject* objectToPool);
  void StartPool(engine::GameObject* objectToPool, bool autoFire);
  // Index of the first entry of AutoFireObjectsPooling equal to the template, or -1.
  int GetPoolIndex(const engine::GameObject* objectToPool) const;
  void SetCorrectPool(engine::GameObject* objectToPool);
  void InitializePool(bool autoFire);
  engine::GameObject* AddNewPooledItem(PoolList& pool, engine::GameObject* objectToPool, bool autoFire);
  // The first live object of the pool that is not active, or null; drops the entries of
  // removed objects it passes.
  static engine::GameObject* FirstInactive(PoolList& pool);
  // Auto-fire: the pool of that weapon's projectile kind; standard: the standard pool (weapon unused).
  void ClearPool(engine::GameObject* objectToPool, bool autoFire);
  // A free object (inactive; the caller places and activates it), or null when there is no pool.
  engine::GameObject* GetPooledProjectile(engine::GameObject* objectToPool, bool autoFire);
  // Resets and deactivates the object after `seconds`, if it is then still on the flight it is
  // on now: a projectile that came back early (a hit) and was fired again is left alone.
  void ReturnPooledProjectile(engine::GameObject* projectile, float seconds);
  void VisitRefs(engine::RefVisitor& visit) override;

  // Read access to the working state, for tests and tools.
  engine::GameObject* autoFireProjectileToPool() const { return _autoFireProjectileToPool.get(); }
  const PoolList* activeAutoFirePool() const { return _activeAutoFirePool.get(); }

 private:
  engine::Routine ReturnAfter(engine::Ref<engine::GameObject> projectile, float seconds, uint32_t flight);
  void ResetPooledObject(engine::GameObject& projectile);
  static PoolList* Find(std::vector<std::shared_ptr<PoolList>>& pools, int index);
};

}  // namespace game
