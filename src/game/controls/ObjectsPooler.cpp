#include "game/controls/ObjectsPooler.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/weapons/arrow.h"
#include "game/weapons/atkTank.h"
#include "game/weapons/bow.h"
#include "game/weapons/bullet.h"
#include "game/weapons/bullet_fire.h"
#include "game/weapons/bullet_light.h"
#include "game/weapons/gun.h"
#include "game/weapons/knife.h"
#include "game/weapons/projectile_kinds.h"
#include "game/weapons/prop.h"

namespace game {

using engine::GameObject;
using engine::Ref;

// The auto-fire lists are held by shared_ptr, so each is duplicated by hand: copied pointers would
// leave two poolers filling and clearing the same list.
ObjectsPooler::ObjectsPooler(const ObjectsPooler& o)
    : Behaviour(o),
      ProjectilePool(o.ProjectilePool),
      AutoFireObjectsPooling(o.AutoFireObjectsPooling),
      _projectileToPool(o._projectileToPool),
      _autoFireProjectileToPool(o._autoFireProjectileToPool),
      PoolCount(o.PoolCount) {
  AutoFireProjectilePools.reserve(o.AutoFireProjectilePools.size());
  for (const auto& list : o.AutoFireProjectilePools) {
    AutoFireProjectilePools.push_back(std::make_shared<PoolList>(*list));
    if (list == o._activeAutoFirePool) _activeAutoFirePool = AutoFireProjectilePools.back();
  }
  if (o._activeAutoFirePool && !_activeAutoFirePool)  // a cleared pool no longer in the lists
    _activeAutoFirePool = std::make_shared<PoolList>(*o._activeAutoFirePool);
}

void ObjectsPooler::VisitRefs(engine::RefVisitor& visit) {
  visit(ProjectilePool, AutoFireObjectsPooling, _projectileToPool, _autoFireProjectileToPool);
  for (const auto& list : AutoFireProjectilePools)
    if (list) visit(*list);
  // An active pool that is still listed was visited by the loop above; only one that ClearPool has
  // erased needs its own visit.
  bool listed = std::find(AutoFireProjectilePools.begin(), AutoFireProjectilePools.end(), _activeAutoFirePool) !=
                AutoFireProjectilePools.end();
  if (_activeAutoFirePool && !listed) visit(*_activeAutoFirePool);
}

GameObject* ObjectsPooler::GetProjectileToPool() const { return _projectileToPool.get(); }

namespace {

template <class Launcher>
GameObject* HandOver(Launcher& launcher, ObjectsPooler& pool) {
  launcher.Pooler = &pool;
  return launcher.bullet.get();
}

}  // namespace

// The first launcher component found decides, in the order tested here. Null means the weapon has
// nothing to pool, and StartPool then does nothing.
GameObject* ObjectsPooler::GetObjectToPool(GameObject* weapon) {
  if (!weapon) return nullptr;
  if (auto* g = weapon->GetComponent<gun>()) return HandOver(*g, *this);
  if (auto* p = weapon->GetComponent<prop>()) return HandOver(*p, *this);
  if (auto* b = weapon->GetComponent<bow>()) return HandOver(*b, *this);
  if (weapon->GetComponent<knife>()) return weapon;  // a knife is its own pooled object
  if (auto* t = weapon->GetComponent<atkTank>()) return HandOver(*t, *this);
  return nullptr;
}

void ObjectsPooler::StartPoolStandart(GameObject* objectToPool) { StartPool(GetObjectToPool(objectToPool), false); }

void ObjectsPooler::StartPoolAutoFire(GameObject* objectToPool) { StartPool(GetObjectToPool(objectToPool), true); }

void ObjectsPooler::StartPool(GameObject* objectToPool, bool autoFire) {
  if (!objectToPool) return;
  if (autoFire) {
    // Must come before InitializePool(true), which fills whatever list _activeAutoFirePool points
    // to. A second start of the same kind adds to the shared list: with PoolCount 10 it grows from
    // 10 to 20 entries.
    SetCorrectPool(objectToPool);
    _autoFireProjectileToPool = objectToPool;
    InitializePool(true);
  }
  // An auto-fire start switches the standard pool to the same kind too.
  if (!_projectileToPool || _projectileToPool.get() != objectToPool) {
    // Set before the refill, because AddNewPooledItem copies _projectileToPool for the standard
    // pool. Clearing first keeps the pool to one kind.
    _projectileToPool = objectToPool;
    ClearPool(nullptr, false);
    InitializePool(false);
  }
}

int ObjectsPooler::GetPoolIndex(const GameObject* objectToPool) const {
  for (size_t i = 0; i < AutoFireObjectsPooling.size(); ++i)
    if (AutoFireObjectsPooling[i].get() == objectToPool && objectToPool) return static_cast<int>(i);
  return -1;
}

void ObjectsPooler::SetCorrectPool(GameObject* objectToPool) {
  int i = GetPoolIndex(objectToPool);
  if (i == -1) {
    // List and template are appended together, so that index i means the same kind in both
    // vectors.
    AutoFireProjectilePools.push_back(std::make_shared<PoolList>());
    AutoFireObjectsPooling.push_back(objectToPool);
    _activeAutoFirePool = AutoFireProjectilePools.back();
  } else {
    _activeAutoFirePool = AutoFireProjectilePools[static_cast<size_t>(i)];
  }
}

void ObjectsPooler::InitializePool(bool autoFire) {
  if (autoFire && !_activeAutoFirePool) {
    engine::Log::Warning("ObjectsPooler: no auto-fire pool selected, nothing to fill");
    return;
  }
  PoolList& pool = autoFire ? *_activeAutoFirePool : ProjectilePool;
  GameObject* source = autoFire ? _autoFireProjectileToPool.get() : _projectileToPool.get();
  for (int i = 0; i < PoolCount; ++i) AddNewPooledItem(pool, source, autoFire);
}

GameObject* ObjectsPooler::AddNewPooledItem(PoolList& pool, GameObject* objectToPool, bool autoFire) {
  // The standard pool ignores the template passed in: it grows by its current kind, whatever the
  // caller asks for.
  GameObject* source = autoFire ? objectToPool : _projectileToPool.get();
  if (!source) return nullptr;
  GameObject& copy = world().Instantiate(*source, engine::Vec3::Zero(), engine::Quat::Identity());
  copy.SetActive(false);
  pool.push_back(copy);
  return &copy;
}

void ObjectsPooler::ClearPool(GameObject* objectToPool, bool autoFire) {
  engine::World& w = world();
  if (autoFire) {
    // Takes the weapon and derives its projectile kind, unlike GetPooledProjectile, which looks
    // the kind up directly.
    GameObject* kind = GetObjectToPool(objectToPool);
    int index = GetPoolIndex(kind);
    // The shared pool of this kind was already cleared by another auto-fire weapon ending.
    if (index == -1) return;
    // This reference keeps the list alive after the erase below, so activeAutoFirePool() still
    // returns it. Copies in flight are destroyed along with the idle ones.
    _activeAutoFirePool = AutoFireProjectilePools[static_cast<size_t>(index)];
    for (const Ref<GameObject>& obj : *_activeAutoFirePool)
      if (GameObject* o = obj.get()) w.Destroy(*o);
    // Both erases use the same index: with kinds A, B, C and index 1, C moves to index 1 in both
    // vectors.
    AutoFireProjectilePools.erase(AutoFireProjectilePools.begin() + index);
    AutoFireObjectsPooling.erase(AutoFireObjectsPooling.begin() + index);
    return;
  }
  for (const Ref<GameObject>& obj : ProjectilePool)
    if (GameObject* o = obj.get()) w.Destroy(*o);
  ProjectilePool.clear();  // keeps its memory for the refill
}

ObjectsPooler::PoolList* ObjectsPooler::Find(std::vector<std::shared_ptr<PoolList>>& pools, int index) {
  return index < 0 ? nullptr : pools[static_cast<size_t>(index)].get();
}

GameObject* ObjectsPooler::GetPooledProjectile(GameObject* objectToPool, bool autoFire) {
  PoolList* pool = autoFire ? Find(AutoFireProjectilePools, GetPoolIndex(objectToPool)) : &ProjectilePool;
  if (!pool || (!autoFire && pool->empty())) return nullptr;
  if (GameObject* free = FirstInactive(*pool)) return free;
  return AddNewPooledItem(*pool, objectToPool, autoFire);
}

// Projectiles that remove themselves on a hit (damage slugs) leave their entries behind: a draw
// drops those it walks past, and a draw that finds every object in use has walked the whole
// list, so the pool grows by new objects only when it holds live ones alone. The walk stops at
// the first free object: a draw costs as many steps as the objects in use before it.
GameObject* ObjectsPooler::FirstInactive(PoolList& pool) {
  size_t kept = 0;
  for (size_t i = 0; i < pool.size(); ++i) {
    GameObject* o = pool[i].get();
    if (!o) continue;
    if (kept != i) pool[kept] = pool[i];
    ++kept;
    if (o->activeSelf()) continue;
    pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(kept), pool.begin() + static_cast<std::ptrdiff_t>(i) + 1);
    return o;
  }
  pool.resize(kept);
  return nullptr;
}

void ObjectsPooler::ReturnPooledProjectile(GameObject* projectile, float seconds) {
  if (!projectile || !projectile->activeSelf()) return;
  // On the pool's own object, so that it keeps running while the projectile is inactive.
  StartRoutine(ReturnAfter(*projectile, seconds, projectile->activationCount()));
}

// A hit gives its projectile back at once, and the next shot may draw it again while the
// launcher's later return for the earlier flight is still waiting: that return must not reset
// the projectile in the middle of its new flight (a gun whose interval divides the return delay
// would otherwise lose every such shot before it reached the target).
engine::Routine ObjectsPooler::ReturnAfter(Ref<GameObject> projectile, float seconds, uint32_t flight) {
  co_await engine::WaitSeconds{seconds};
  GameObject* obj = projectile.get();
  if (!obj || !obj->activeSelf() || obj->activationCount() != flight) co_return;
  ResetPooledObject(*obj);
}

namespace {

// An arrow or a knife may have stuck into the target: loose again, and moved by physics.
void Unstick(GameObject& obj) {
  obj.transform().SetParent(nullptr);
  if (auto* body = obj.GetComponent<engine::Rigidbody>()) body->SetIsKinematic(false);
}

}  // namespace

void ObjectsPooler::ResetPooledObject(GameObject& obj) {
  obj.SetActive(false);
  if (auto* b = obj.GetComponent<bullet>()) b->hitDO = false;
  if (auto* a = obj.GetComponent<arrow>()) {
    a->hitDO = false;
    Unstick(obj);
  }
  if (auto* f = obj.GetComponent<bullet_fire>()) f->hitDO = false;
  if (auto* l = obj.GetComponent<bullet_light>()) l->hitDO = false;
  if (auto* k = obj.GetComponent<knife>()) {
    k->hitDO = false;
    Unstick(obj);
  }
  if (auto* body = obj.GetComponent<engine::Rigidbody>()) {
    body->SetVelocity(engine::Vec3::Zero());
    body->SetUseGravity(false);
  }
  if (auto* collider = obj.GetComponent<engine::Collider>()) collider->SetEnabled(true);
  obj.transform().SetPositionAndRotation(engine::Vec3::Zero(), engine::Quat::Identity());
  engine::Transform& t = obj.transform();
  // Counting down keeps the indices still to come valid if a child leaves the list on removal.
  if (CarriesChildEffectScript(obj))
    for (int i = t.childCount() - 1; i >= 0; --i) world().Destroy(t.GetChild(i)->gameObject());
  // These children are only switched off, so they stay with the object for its next use.
  if (CarriesDestruction(obj))
    for (engine::Transform* child : t.children()) child->gameObject().SetActive(false);
}

}  // namespace game
