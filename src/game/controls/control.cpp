/*
 * Three touch handlers share one held weapon, atkObjTemp: a press on the floor takes or creates
 * the selected attack object, a drag moves it along the floor, and a release sends it "mouseUp"
 * and lets go. Start looks up the camera and the pool once, so it has to run before the first
 * touch. While the weapon selector is open, drags and releases are ignored and a press only closes
 * it.
 */
#include "game/controls/control.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "game/arena/gameManage.h"
#include "game/controls/ObjectsPooler.h"
#include "game/weapons/atkTankGun.h"
#include "game/weapons/knife.h"

namespace game {

using engine::GameObject;

void control::Start() {
  GameObject* cam = world().FindWithTag("MainCamera");
  cameraObj = cam ? cam->GetComponent<engine::Camera>() : nullptr;
  _pooler = GetComponent<ObjectsPooler>();
}

// `point` is written only on success, so read it only after true. A missing camera or input counts
// as off the ground, and so does a hit on a collider with another tag.
bool control::GroundTest(engine::Vec3& point) const {
  engine::Camera* cam = cameraObj.get();
  if (!cam) return false;
  engine::World& w = world();
  const engine::Input* input = engine::Input::Of(w);
  if (!input) return false;
  const engine::Ray ray = cam->ScreenPointToRay(input->mousePosition());
  engine::RaycastHit hit;
  if (!engine::PhysicsWorld::Of(w).Raycast(ray, hit)) return false;
  if (!hit.gameObject || !hit.gameObject->CompareTag("groud")) return false;
  point = hit.point;
  return true;
}

bool control::SelectorOpen() const {
  auto* manager = GetComponent<gameManage>();
  return manager && manager->IsSelectorActive();
}

// Does nothing when no weapon is held or the held one has gone. The reference stays set here:
// OnMouseButtonUp clears it, and a new placement overwrites it.
void control::ReleaseHeld() {
  if (engine::Transform* held = atkObjTemp.get()) held->gameObject().SendMessage("mouseUp", &gameObject());
}

void control::OnMouseButtonDown() {
  if (auto* manager = GetComponent<gameManage>(); manager && manager->IsSelectorActive()) {
    manager->HideWeaponsSelector();  // this touch only closes the selector
    return;
  }
  engine::Vec3 point;
  if (!GroundTest(point)) return;
  // The held weapon was not released over the ground: it is released now.
  ReleaseHeld();

  // The sign is tested before the cast to an unsigned index. With three templates, objNum -1 or 3
  // gives null.
  GameObject* tpl = objNum >= 0 && static_cast<size_t>(objNum) < atkObj.size() ? atkObj[static_cast<size_t>(objNum)].get()
                                                                              : nullptr;
  if (!tpl) {
    engine::Log::Warning("control: attack object ", objNum, " does not exist; nothing placed");
    return;
  }
  // If the pool is absent or has no knife to give, the knife is instantiated below like the other
  // weapons.
  if (tpl->GetComponent<knife>() && PlaceKnife(*tpl, point)) return;

  // Pool hand-over: the tank gun starts its own pool; every other kind gets the standard pool.
  if (auto* tankGun = tpl->GetComponent<atkTankGun>())
    tankGun->Pooler = _pooler;
  else if (ObjectsPooler* pool = _pooler.get())
    pool->StartPoolStandart(tpl);
  GameObject& weapon = world().Instantiate(*tpl, point, engine::Quat::Identity());
  atkObjTemp = weapon.transform();
}

bool control::PlaceKnife(GameObject& knife, engine::Vec3 point) {
  ObjectsPooler* pool = _pooler.get();
  if (!pool) return false;
  // Restarted only for a different template, so repeated knife presses keep drawing from the same
  // pool.
  if (pool->GetProjectileToPool() != &knife) pool->StartPoolStandart(&knife);
  GameObject* taken = pool->GetPooledProjectile(&knife, false);
  if (!taken) return false;
  // Moved before it is activated, so a recycled knife does not show up where it last lay.
  taken->transform().SetPositionAndRotation(point, engine::Quat::Identity());
  taken->SetActive(true);
  // A recycled knife is not created anew, so its start-up runs here.
  if (auto* k = taken->GetComponent<game::knife>()) k->Start();
  atkObjTemp = taken->transform();
  return true;
}

bool control::OnMessage(std::string_view name, const engine::MessageArg&) {
  if (name == "OnMouseButtonDown")
    OnMouseButtonDown();
  else if (name == "OnMouseButton")
    OnMouseButton();
  else if (name == "OnMouseButtonUp")
    OnMouseButtonUp();
  else
    return false;
  return true;
}

// Off the ground the weapon waits at its last floor point.
void control::OnMouseButton() {
  if (SelectorOpen()) return;
  engine::Transform* held = atkObjTemp.get();
  engine::Vec3 point;
  if (held && GroundTest(point)) held->SetPosition(point);
}

void control::OnMouseButtonUp() {
  if (SelectorOpen()) return;
  engine::Vec3 point;
  if (!atkObjTemp || !GroundTest(point)) return;  // released off the ground: still held
  ReleaseHeld();
  // Without this, later drags would still move the released weapon and the next press would send
  // it a second "mouseUp".
  atkObjTemp = nullptr;
}

}  // namespace game
