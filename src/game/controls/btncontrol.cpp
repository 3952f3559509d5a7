#include "game/controls/btncontrol.h"

#include <cstdio>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/arena/gameManage.h"
#include "game/arena/stored_keys.h"
#include "game/controls/auto_fire_advert.h"

namespace game {

using engine::GameObject;
using engine::Transform;

namespace {

constexpr engine::Color kUnselected{1, 1, 1, 1};
constexpr engine::Color kSelected{0.32f, 1, 0, 1};
constexpr engine::Vec3 kOffScreen{-2000, 0, 0};

GameObject* Sibling(const Transform& t, std::string_view name) {
  Transform* parent = t.parent();
  Transform* found = parent ? parent->Find(name) : nullptr;
  return found ? &found->gameObject() : nullptr;
}

void SetActiveIfAny(GameObject* obj, bool active) {
  if (obj) obj->SetActive(active);
}

void Colour(GameObject* button, engine::Color c) {
  if (!button) return;
  if (auto* image = button->GetComponent<engine::Image>()) image->color = c;
}

// Every active auto-fire button that is not running an auto-fire leaves.
void HideIdleAutoFireButtons(engine::World& w) {
  std::vector<GameObject*> found;
  w.FindGameObjectsWithTag("btnAutoFire", found);
  for (GameObject* obj : found) {
    auto* button = obj->GetComponent<btncontrol>();
    if (!button || !button->autoDO) obj->SetActive(false);
  }
}

// Every active attack button white: the selection is about to move.
void ClearSelection(engine::World& w) {
  std::vector<GameObject*> found;
  w.FindGameObjectsWithTag("btnAtkObj", found);
  for (GameObject* b : found) Colour(b, kUnselected);
}

}  // namespace

btncontrol::Role btncontrol::role() const {
  const std::string& name = gameObject().name();
  if (name == "btnAtkObj") return Role::Attack;
  if (name == "btnUnlock") return Role::Unlock;
  if (name == "btnAutoFire") return Role::AutoFire;
  return Role::None;
}

void btncontrol::Start() {
  engine::World& w = world();
  const int n = atkObjNum;
  const Role r = role();
  if (GameObject* manager = w.FindWithTag("gameManage")) gm = manager->GetComponent<gameManage>();
  GameObject* timeObj = Sibling(transform(), "timeText");
  timeText = timeObj ? timeObj->GetComponent<engine::Text>() : nullptr;

  // Attack objects 0 and 5 start without auto-fire.
  if ((n == 0 || n == 5) && r == Role::AutoFire) {
    gameObject().SetActive(false);
    SetActiveIfAny(timeObj, false);
  }
  // Attack object 0 is the selection when the scene starts, and is never locked.
  if (n == 0 && r == Role::Attack) Colour(&gameObject(), kSelected);
  if (n == 0 && r == Role::Unlock) gameObject().SetActive(false);

  const int stored = w.settings().GetInt(keys::AttackObject(n));
  if (r == Role::Unlock && stored != 0 && stored != 1)
    engine::Log::Warning("btncontrol: stored \"", keys::AttackObject(n), "\" holds ", stored,
                         " (0 or 1 expected); the unlock button stays, without a price");
  if (r == Role::Unlock && stored == 1) {
    gameObject().SetActive(false);
    return;
  }
  if (stored != 0 || r != Role::Unlock) return;
  // Locked: no auto-fire, the price on the unlock button.
  SetActiveIfAny(Sibling(transform(), "btnAutoFire"), false);
  SetActiveIfAny(timeObj, false);
  if (Transform* piece = transform().Find("piece"))
    if (auto* label = piece->gameObject().GetComponent<engine::Text>()) label->text = std::to_string(unlockPiece);
}

void btncontrol::ShowTime(std::string_view text) {
  engine::Text* label = timeText.get();
  if (label && label->text != text) label->text = text;
}

void btncontrol::FixedUpdate() {
  if (role() != Role::AutoFire) return;
  if (!autoDO) {
    ShowTime("");
    return;
  }
  textTime = lastTime + autoFireCD - world().time();
  _time = std::chrono::milliseconds(std::llround(static_cast<double>(textTime) * 1000.0));
  if (textTime <= 0) {
    ShowTime("");
    return;
  }
  const long long minutes = (_time.count() / 60000) % 60;  // within the hour
  const long long seconds = (_time.count() / 1000) % 60;   // within the minute
  char text[32];
  std::snprintf(text, sizeof text, "%02lld:%02lld", minutes, seconds);
  ShowTime(text);
}

void btncontrol::OnPointerDown(const engine::PointerEventData&) {
  const Role r = role();
  if (r == Role::None) return;
  if (r != Role::AutoFire) HideIdleAutoFireButtons(world());
  switch (r) {
    case Role::Attack: Select(); break;
    case Role::AutoFire: StartAutoFire(); break;
    case Role::Unlock: Unlock(); break;
    case Role::None: break;
  }
}

void btncontrol::OnPointerUp(const engine::PointerEventData&) {}

void btncontrol::OnPointerExit(const engine::PointerEventData&) {}

void btncontrol::Select() {
  if (gm) gm->btnAtkObj(atkObjNum);
  ClearSelection(world());
  Colour(&gameObject(), kSelected);
}

void btncontrol::StartAutoFire() {
  engine::Log::Info("ShowADOnPlay");
  RequestAutoFireAdvert(world());
  autoDO = true;
  if (gm) gm->btnAutoFire(atkObjNum);
  transform().SetLocalPosition(kOffScreen);
  // The end is timed on the manager, which stays active: closing the selector (which hides this
  // button) must not stop the auto-fire from ending.
  if (gameManage* manager = gm.get())
    manager->StartRoutine(waitAutoFire());
  else
    StartRoutine(waitAutoFire());
  lastTime = world().time();
  FixedUpdate();  // the label reads the full duration at once, not one physics step later
}

engine::Routine btncontrol::waitAutoFire() {
  engine::Ref<btncontrol> self(this);
  const float duration = autoFireCD;
  engine::World& w = world();
  co_await engine::WaitSeconds{duration};
  btncontrol* button = self.get();  // may be gone (the bar was rebuilt)
  if (button) button->autoDO = false;
  std::vector<GameObject*> found;
  w.FindGameObjectsWithTag("btnAutoFire", found);
  for (GameObject* obj : found) {
    auto* other = obj->GetComponent<btncontrol>();
    if (other && other->autoDO) continue;
    obj->transform().SetLocalPosition(engine::Vec3::Zero());
    obj->SetActive(false);
  }
  if (button) {
    // Also when the closed selector hides it, so that it comes back at its place.
    button->transform().SetLocalPosition(engine::Vec3::Zero());
    button->gameObject().SetActive(false);
    button->ShowTime("");
  }
}

void btncontrol::Unlock() {
  gameManage* manager = gm.get();
  if (!manager) return;
  if (manager->coinCount < unlockPiece) {
    if (GameObject* panel = manager->noMoneyUI.get()) panel->SetActive(true);
    return;
  }
  engine::World& w = world();
  const int n = atkObjNum;
  manager->coinCount = gameManage::AddCoins(manager->coinCount, -static_cast<long long>(unlockPiece));
  manager->ShowCoins();
  // Paid and delivered together: a kill between the two must not keep the price and the weapon.
  w.settings().Batch().SetInt(keys::kCoin, manager->coinCount).SetInt(keys::AttackObject(n), 1).Commit();
  gameObject().SetActive(false);
  if (n != 5) {
    SetActiveIfAny(Sibling(transform(), "btnAutoFire"), true);
    SetActiveIfAny(Sibling(transform(), "timeText"), true);
  }
  manager->getAtkObj(n);
  manager->btnAtkObj(n);
  ClearSelection(w);
  Colour(Sibling(transform(), "btnAtkObj"), kSelected);
}

}  // namespace game
