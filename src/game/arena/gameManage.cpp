/*
 * Runs the arena's bookkeeping: coins, weapon buttons, auto-fire, the stored character and worn
 * items, and the paging of the weapon bar. Start reads the settings and builds the buttons. After
 * that coinAdd changes the count in memory, while a timed save, application events, leaving for
 * the menu and BuyAllItems write it to the store. Calls by name enter through OnMessage, and their
 * numbers are positions in atkObj. Paging works on _activeList and keeps its position in that
 * list's ShopList.
 */
#include "game/arena/gameManage.h"

#include <algorithm>
#include <climits>
#include <string>

#include "engine/anim/animator.h"
#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/texture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/arena/ShopList.h"
#include "game/arena/WeaponItem.h"
#include "game/arena/stored_keys.h"
#include "game/controls/ObjectsPooler.h"
#include "game/controls/WeaponButton.h"
#include "game/controls/autoFireCD.h"
#include "game/controls/btncontrol.h"
#include "game/controls/control.h"
#include "game/weapons/bow.h"
#include "game/weapons/gun.h"
#include "game/weapons/prop.h"

namespace game {

using engine::GameObject;
using engine::Ref;
using engine::Transform;

namespace {

// Shared by SetParent, which hides buttons beyond this count, and by the paging methods, which
// step by it, so the two stay in agreement.
constexpr int kPageSize = 12;
constexpr engine::Vec3 kOffScreen{-2000, 0, 0};
constexpr float kWideScreenMatch = 0.416f;
constexpr float kFourThirds = 1.3333334f;

template <class T>
T* ComponentOf(const Ref<GameObject>& obj) {
  return obj ? obj->GetComponent<T>() : nullptr;
}

void SetActiveIfAny(const Ref<GameObject>& obj, bool active) {
  if (GameObject* o = obj.get()) o->SetActive(active);
}

// A stored volume in tenths as a 0..1 factor; values outside 0..10 are held at the ends.
float VolumeFromTenths(int tenths, std::string_view key) {
  // Warns without rewriting the setting: a stored 12 is used as 1.0 and stays 12 in the store,
  // while 7 gives 0.7.
  if (tenths < 0 || tenths > 10)
    engine::Log::Warning("gameManage: stored \"", key, "\" of ", tenths, " is outside 0..10; using it clamped");
  return static_cast<float>(std::clamp(tenths, 0, 10)) / 10.0f;
}

// The whole picture of an icon.
engine::Sprite SpriteOf(std::shared_ptr<engine::Texture> texture) {
  engine::Sprite sprite;
  // The name has to be read before the next line moves the texture away.
  if (texture) sprite.name = texture->name();
  sprite.texture = std::move(texture);
  return sprite;
}

}  // namespace

int gameManage::AddCoins(int count, long long add) {
  // The sum is made in long long, so a full counter stays at INT_MAX when coins are added instead
  // of overflowing.
  return static_cast<int>(std::clamp(static_cast<long long>(count) + add, static_cast<long long>(INT_MIN),
                                     static_cast<long long>(INT_MAX)));
}

void gameManage::ShowCoins() {
  if (engine::Text* label = coinText.get()) label->text = std::to_string(coinCount);
}

// --- start-up ---

void gameManage::Start() {
  engine::World& w = world();
  engine::Settings& store = w.settings();
  // BuyAllItems runs Start again, so everything here has to stand being repeated; the shown list
  // goes back to the first category.
  _activeList = WeaponCategories.empty() ? Ref<GameObject>() : WeaponCategories.front();
  GetAudioSettings();
  GameObject* head = w.FindWithTag("head");
  aniHead = head ? head->GetComponent<engine::Animator>() : nullptr;

  ShowStoredCharacter();
  // Replaces the count in memory, so whoever runs Start again must have stored the coins
  // beforehand.
  coinCount = store.GetInt(keys::kCoin, 0);
  ShowCoins();
  if (auto* touch = GetComponent<control>()) touch->atkObj = atkObj;
  for (size_t i = 0; i < atkObj.size(); ++i)
    if (atkObj[i] && btn) MakeWeaponButton(static_cast<int>(i));
  GetSelectedItems();
  Transform* counter = coinText ? coinText->transform().parent() : nullptr;
  coinAni = counter ? counter->gameObject().GetComponent<engine::Animator>() : nullptr;
  // Comes after the buttons are made, because it compares the page index with the list's child
  // count.
  CheckButtons();
  FitWideScreen();
}

void gameManage::ShowStoredCharacter() {
  // All go off first, so at most one character shows whatever the scene had active.
  for (const Ref<GameObject>& c : charObj) SetActiveIfAny(c, false);
  const int charNum = world().settings().GetInt(keys::kCharNum, 0);
  if (charNum >= 0 && static_cast<size_t>(charNum) < charObj.size())
    SetActiveIfAny(charObj[static_cast<size_t>(charNum)], true);
  else
    engine::Log::Warning("gameManage: stored \"charNum\" ", charNum, " names no character; none is shown");
}

// Copies the button template for one attack object, files the copy in its category list and then
// gives it its number and picture. The caller must have checked that atkObj[index] and btn are
// set, as both are dereferenced here untested.
void gameManage::MakeWeaponButton(int index) {
  const auto i = static_cast<size_t>(index);
  GameObject& weapon = *atkObj[i];
  GameObject& button = world().Instantiate(*btn);
  button.SetName("weapon " + std::to_string(index));  // found by name in scripted runs
  // Must come before SetParent, which switches the buttons beyond the first page off again.
  button.SetActive(true);
  SetParent(&button.transform(), &weapon);
  button.transform().SetLocalScale({1.5f, 1.5f, 1});
  auto* setUp = button.GetComponent<WeaponButton>();
  if (!setUp) return;
  auto* item = weapon.GetComponent<WeaponItem>();
  const bool canAutoFire = item && item->Category == WeaponCategory::Gun;
  // atkObjPiece and wqImage may be shorter than atkObj: a missing piece entry counts as 0 and a
  // missing picture gives a sprite without texture.
  setUp->SetUpButton(index, i < atkObjPiece.size() ? atkObjPiece[i] : 0, autoFireCD, canAutoFire);
  GameObject* attack = setUp->ButtonAttack.get();
  // The icon is the first child of ButtonAttack, so the order of children in the button template
  // matters.
  Transform* iconObj = attack && attack->transform().childCount() > 0 ? attack->transform().GetChild(0) : nullptr;
  if (auto* icon = iconObj ? iconObj->gameObject().GetComponent<engine::Image>() : nullptr)
    icon->sprite = SpriteOf(i < wqImage.size() ? wqImage[i] : nullptr);
}

// Wider than 4:3: both canvases follow the width more.
void gameManage::FitWideScreen() {
  const engine::Screen& screen = world().screen();
  // Exactly 4:3, such as 1600x1200, is left alone; 1920x1080 gives 1.78 and is changed.
  if (screen.height <= 0 || static_cast<float>(screen.width) / static_cast<float>(screen.height) <= kFourThirds) return;
  if (auto* s = cs1.get()) s->matchWidthOrHeight = kWideScreenMatch;
  if (auto* s = cs2.get()) s->matchWidthOrHeight = kWideScreenMatch;
}

void gameManage::GetAudioSettings() {
  engine::Settings& store = world().settings();
  const float music = VolumeFromTenths(store.GetInt(keys::kMusic, keys::kDefaultVolume), keys::kMusic);
  if (engine::AudioSource* source = MusicSource.get()) {
    // The listener volume set below is the effects volume for the whole world; without this the
    // music would be scaled by it as well.
    source->SetIgnoreListenerVolume(true);
    source->SetVolume(music);
  }
  _effectsVolume = VolumeFromTenths(store.GetInt(keys::kEffects, keys::kDefaultVolume), keys::kEffects);
  engine::AudioListener::SetVolume(world(), _effectsVolume);
}

// --- play ---

void gameManage::FixedUpdate() {
  engine::World& w = world();
  // Limits the saves to one per saveCD: with a saveCD of 5, a save at time 10 lets the next one
  // happen after 15.
  if (w.time() > timeTemp) {
    timeTemp = w.time() + saveCD;
    w.settings().SetInt(keys::kCoin, coinCount);
  }
}

void gameManage::OnEnable() {
  // Saves on every application event, whatever its kind. The subscription is kept in a member so
  // that OnDisable can end it, since the callback uses this object.
  _appEvents = engine::AppEvents::Install(world()).Listen([this](engine::AppEvent) {
    world().settings().SetInt(keys::kCoin, coinCount);
  });
}

void gameManage::OnDisable() { _appEvents.Reset(); }

void gameManage::coinAdd(int coinCountAdd) {
  PlayRandomSound();
  if (engine::Animator* head = aniHead.get()) head->SetTrigger("hit");
  // The count and its label are settled before the coin effects, whose loop may leave the method
  // early when the resource or the tagged point is missing.
  coinCount = AddCoins(coinCount, coinCountAdd);
  ShowCoins();
  if (engine::Animator* counter = coinAni.get()) counter->SetTrigger("play");

  engine::World& w = world();
  // 12 coins give 3 effects and 4 give 1; a change of -5 gives 0, so the loop does not run.
  const int effects = coinCountAdd / 5 + 1;  // the fraction dropped towards zero
  for (int i = 0; i < effects; ++i) {
    GameObject* coin = w.LoadResource("FX/coin");
    GameObject* point = w.FindWithTag("playerPoint");
    if (!coin || !point) return;
    w.Instantiate(*coin, point->transform().position(), engine::Quat::Identity());
  }
}

void gameManage::PlayRandomSound() {
  auto* source = GetComponent<engine::AudioSource>();
  // While the source is still playing, a further hit adds no sound.
  if (!source || source->isPlaying() || HitClips.empty()) return;
  const int pick = world().random().Range(0, static_cast<int>(HitClips.size()));
  source->PlayOneShot(HitClips[static_cast<size_t>(pick)]);
}

void gameManage::btnAtkObj(int num) {
  if (auto* touch = GetComponent<control>()) touch->objNum = num;
}

void gameManage::btnCharSelect() {
  // The coins won since the last save tick go with the player to the menu.
  world().settings().SetInt(keys::kCoin, coinCount);
  world().scenes().LoadScene("charSelect");
}

// Places a copy of attack object `num` at the first active point and starts its timer, then checks
// whether an active point remains. One call places at most one weapon, since the loop ends after
// the first active point.
void gameManage::btnAutoFire(int num) {
  engine::World& w = world();
  openDO = false;
  for (const Ref<Transform>& point : autoFirePoint) {
    if (!point || !point->gameObject().activeInHierarchy()) continue;
    // Checked only once an active point is found, so a bad number gives no warning when all points
    // are taken.
    GameObject* tpl = num >= 0 && static_cast<size_t>(num) < atkObj.size() ? atkObj[static_cast<size_t>(num)].get() : nullptr;
    if (!tpl) {
      engine::Log::Warning("gameManage: attack object ", num, " does not exist; no auto-fire");
      break;
    }
    auto* pool = GetComponent<ObjectsPooler>();
    GameObject& weapon = w.Instantiate(*tpl, point->position(), engine::Quat::Identity());
    // The flags are set on the copy, so the template in atkObj stays as it was for ordinary use.
    if (auto* g = weapon.GetComponent<gun>()) g->AutoFire = true;
    if (auto* p = weapon.GetComponent<prop>()) p->AutoFire = true;
    if (auto* b = weapon.GetComponent<bow>()) b->AutoFire = true;
    if (pool) pool->StartPoolAutoFire(&weapon);
    // begin takes no arguments, so the timer's fields have to be filled in before it is called.
    // The pooler may be null here.
    if (auto* timer = weapon.GetComponent<game::autoFireCD>()) {
      timer->Pooler = pool;
      timer->ObjectToPool = weapon;
      timer->autoCD = autoFireCD;
      timer->autoFirePoint = point->gameObject();
      timer->begin();
    } else {
      engine::Log::Warning("gameManage: attack object ", num, " has no auto-fire timer");
    }
    break;
  }
  // Looked at again after the weapon is placed, so a point that has gone inactive meanwhile no
  // longer counts.
  for (const Ref<Transform>& point : autoFirePoint)
    if (point && point->gameObject().activeInHierarchy()) openDO = true;
  if (openDO) return;

  // No point left free: every auto-fire button leaves the screen; idle ones lose their label.
  std::vector<GameObject*> buttons;
  w.FindGameObjectsWithTag("btnAutoFire", buttons);
  for (GameObject* b : buttons) {
    b->transform().SetLocalPosition(kOffScreen);
    auto* button = b->GetComponent<btncontrol>();
    // A button without btncontrol counts as idle too.
    if (button && button->autoDO) continue;
    Transform* parent = b->transform().parent();
    // The label is a sibling of the button, hence the way through the parent.
    if (Transform* label = parent ? parent->Find("timeText") : nullptr) label->gameObject().SetActive(false);
  }
}

void gameManage::getAtkObj(int num) {
  GameObject* panel = getAtkObjUI.get();
  if (!panel) return;
  panel->SetActive(true);
  Transform* imageObj = panel->transform().Find("Image");
  auto* image = imageObj ? imageObj->gameObject().GetComponent<engine::Image>() : nullptr;
  // The panel opens even for a number without a picture; the image then keeps the sprite it had.
  if (image && num >= 0 && static_cast<size_t>(num) < wqImage.size()) image->sprite = SpriteOf(wqImage[static_cast<size_t>(num)]);
}

void gameManage::BuyAllItems() {
  engine::World& w = world();
  HideWeaponsSelector();
  // Every unlock and the coins won since the last save tick (the start-up below reloads them)
  // land together.
  engine::Settings::WriteBatch unlockAll = w.settings().Batch();
  // The keys go by position in atkObj, so empty slots are unlocked along with the rest.
  for (size_t n = 0; n < atkObj.size(); ++n) unlockAll.SetInt(keys::AttackObject(static_cast<int>(n)), 1);
  unlockAll.SetInt(keys::kCoin, coinCount).Commit();
  for (const Ref<GameObject>& list : WeaponCategories) {
    if (!list) continue;
    // SetParent counts on from this number; left standing, it would hide the first buttons of the
    // rebuilt list.
    if (auto* shop = list->GetComponent<ShopList>()) shop->ItemsCount = 0;
    // Taken out of the list at once, so that the rebuilt list counts only its new buttons.
    Transform& t = list->transform();
    while (t.childCount() > 0) {
      GameObject& old = t.GetChild(t.childCount() - 1)->gameObject();
      // Detaching is also what ends the loop, as it lowers childCount.
      old.transform().SetParent(nullptr);
      w.Destroy(old);
    }
  }
  Start();
}

namespace {

// Accepts a whole or a fractional number, dropping the fraction (2.9 gives 2). Any other argument,
// or none, becomes 0, which is itself a valid position in atkObj.
int IntArg(const engine::MessageArg& arg) {
  if (const int* i = std::get_if<int>(&arg)) return *i;
  if (const float* f = std::get_if<float>(&arg)) return static_cast<int>(*f);
  return 0;
}

// Gives null when the message carries no object; the methods called with the result accept that.
GameObject* ObjectArg(const engine::MessageArg& arg) {
  GameObject* const* obj = std::get_if<GameObject*>(&arg);
  return obj ? *obj : nullptr;
}

}  // namespace

// Returns false for a name it does not know, so the caller can tell that nothing ran. The strings
// are matched exactly and are independent of the method names, so renaming a method must leave
// them as they are.
bool gameManage::OnMessage(std::string_view name, const engine::MessageArg& arg) {
  if (name == "coinAdd") coinAdd(IntArg(arg));
  else if (name == "btnAtkObj") btnAtkObj(IntArg(arg));
  else if (name == "btnCharSelect") btnCharSelect();
  else if (name == "btnAutoFire") btnAutoFire(IntArg(arg));
  else if (name == "getAtkObj") getAtkObj(IntArg(arg));
  else if (name == "BuyAllItems") BuyAllItems();
  else if (name == "ShowWeaponsSelector") ShowWeaponsSelector(ObjectArg(arg));
  else if (name == "HideWeaponsSelector") HideWeaponsSelector();
  else if (name == "NextPage") NextPage();
  else if (name == "PrevPage") PrevPage();
  else if (name == "ShowList") ShowList(ObjectArg(arg));
  else if (name == "ShowButton") ShowButton(ObjectArg(arg));
  else if (name == "HideButton") HideButton(ObjectArg(arg));
  else return false;
  return true;
}

// --- weapon bar ---

void gameManage::SetParent(Transform* button, GameObject* weapon) {
  if (!button || !weapon) return;
  auto* item = weapon->GetComponent<WeaponItem>();
  if (!item) return;
  for (const Ref<GameObject>& list : WeaponCategories) {
    auto* shop = ComponentOf<ShopList>(list);
    if (!shop || shop->ItemsCategory != item->Category) continue;
    shop->ItemsCount += 1;
    // The count already includes this button, so the 12th stays visible and the 13th is the first
    // to be hidden.
    if (shop->ItemsCount >= kPageSize + 1) button->gameObject().SetActive(false);
    button->SetParent(&list->transform(), false);
    button->SetAsLastSibling();
    return;
  }
}

void gameManage::GetSelectedItems() {
  engine::Settings& store = world().settings();
  // The position in ShopItemsTypes is part of the settings key, so reordering that array would
  // apply stored choices to other item groups.
  for (size_t t = 0; t < ShopItemsTypes.size(); ++t)
    ShowSelectedItem(ShopItemsTypes[t].get(), store.GetInt(keys::Selection(static_cast<int>(t)), keys::kNoSelection));
}

void gameManage::ShowSelectedItem(Transform* items, int selectedItem) {
  if (!items) return;
  // Everything goes off before the number is judged, so no selection and an invalid one both end
  // with nothing worn.
  for (Transform* child : items->children()) child->gameObject().SetActive(false);
  if (selectedItem == keys::kNoSelection) return;
  if (selectedItem < 0 || selectedItem >= items->childCount()) {
    engine::Log::Warning("gameManage: stored selection ", selectedItem, " names no item of \"", items->gameObject().name(),
                         "\"; none is worn");
    return;
  }
  items->GetChild(selectedItem)->gameObject().SetActive(true);
}

void gameManage::CheckButtons() {
  GameObject* list = _activeList.get();
  auto* shop = list ? list->GetComponent<ShopList>() : nullptr;
  if (!shop) return;
  const int p = shop->PageIndex;
  const int c = list->transform().childCount();
  // With 30 buttons, index 0 offers only the next page (0 < 18), 12 offers both ways and 24 only
  // the previous one.
  SetActiveIfAny(NextButton, p < c - kPageSize);
  SetActiveIfAny(PrevButton, p > 0);
}

void gameManage::ShowWeaponsSelector(GameObject* button) {
  SetActiveIfAny(WeaponsSelector, true);
  // Remembered so that HideWeaponsSelector can bring the same button back.
  _showSelectorButton = button;
  if (button) button->SetActive(false);
}

void gameManage::HideWeaponsSelector() {
  // When the selector is already closed, the remembered button is not touched.
  if (!IsSelectorActive()) return;
  WeaponsSelector->SetActive(false);
  SetActiveIfAny(_showSelectorButton, true);
}

bool gameManage::IsSelectorActive() const { return WeaponsSelector && WeaponsSelector->activeSelf(); }

void gameManage::NextPage() {
  GameObject* list = _activeList.get();
  auto* shop = list ? list->GetComponent<ShopList>() : nullptr;
  if (!shop) return;
  SetActiveIfAny(PrevButton, true);
  // The index moves before the buttons are switched, because ShowPageFromIndex hides what lies
  // before it: going from 12 to 24 hides 12..23 and shows 24..35.
  shop->PageIndex += kPageSize;
  const int children = list->transform().childCount();
  if (shop->PageIndex >= children) shop->PageIndex = children - 1;
  CheckButtons();
  ShowPageFromIndex(true);
}

void gameManage::PrevPage() {
  GameObject* list = _activeList.get();
  auto* shop = list ? list->GetComponent<ShopList>() : nullptr;
  if (!shop) return;
  SetActiveIfAny(NextButton, true);
  // Has to run before the index is lowered, since it measures both pages from the one being left:
  // at 24 it shows 12..23 and hides 24..35.
  ShowPageFromIndex(false);
  shop->PageIndex -= kPageSize;
  if (shop->PageIndex <= 0) shop->PageIndex = 0;
  CheckButtons();
}

void gameManage::ShowPageFromIndex(bool next) {
  GameObject* list = _activeList.get();
  auto* shop = list ? list->GetComponent<ShopList>() : nullptr;
  if (!shop) return;
  Transform& t = list->transform();
  const int p = shop->PageIndex;
  const int children = t.childCount();
  // The page before P: shown when going back, hidden when going on.
  for (int i = p - kPageSize; i <= p; ++i) {
    if (i < 0) break;
    if (i < children) t.GetChild(i)->gameObject().SetActive(!next);
  }
  // The page from P: shown when going on, hidden when going back.
  for (int i = std::max(p, 0); i < p + kPageSize && i < children; ++i) t.GetChild(i)->gameObject().SetActive(next);
}

void gameManage::ShowList(GameObject* list) {
  // Hiding the old list before showing the new one keeps a list visible when it is chosen twice in
  // a row.
  SetActiveIfAny(_activeList, false);
  if (list) list->SetActive(true);
  _activeList = list;
  CheckButtons();
}

void gameManage::ShowButton(GameObject* button) {
  std::vector<GameObject*> found;
  world().FindGameObjectsWithTag("btnAutoFire", found);
  for (GameObject* obj : found) {
    auto* b = obj->GetComponent<btncontrol>();
    // Buttons with autoDO set stay visible; the requested button is switched on after the loop, so
    // it shows even if it was hidden here.
    if (!b || !b->autoDO) obj->SetActive(false);
  }
  if (button) button->SetActive(true);
}

void gameManage::HideButton(GameObject* button) {
  if (button) button->SetActive(false);
}

}  // namespace game
