/*
 * Drives the menu scene: a browser of buyable parts, a shop of item types, the camera, panels,
 * volumes, rating and links. StartUp loads the state from the settings store, then button messages
 * reach their handlers by name through OnMessage. The shop handlers share a cursor of type index,
 * group, item index and item object; these must move together, since ownership keys come from the
 * indexes and the price from the object. coinCount mirrors the stored coins, so purchases write
 * both at once. Camera handlers only set a goal and a flag; MoveCameraToPosition takes one step
 * towards it per call.
 */
#include "game/menu/gameManage_charSelect.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/platform_services.h"
#include "engine/render/camera.h"
#include "engine/render/texture.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/arena/gameManage.h"
#include "game/arena/stored_keys.h"
#include "game/menu/ShopItem.h"
#include "game/publisher/ClientIde.h"
#include "game/publisher/ClientIdeSystem.h"
#include "game/publisher/freeCoin.h"

namespace game {

using engine::GameObject;
using engine::Ref;
using engine::Transform;

namespace {

// Given by StartUp when the store holds no coins; a missing key and a stored 0 read alike there.
constexpr int kStartingCoins = 500;
constexpr int kDeveloperGrant = 100000;
// The camera covers 20 physics steps' length in world units per frame.
constexpr float kCameraStepsPerFrame = 20;
// One step below the single-precision value of 1e-10.
constexpr float kCameraArrived = 9.9999994e-11f;
// RateApp opens no link that ends in this text and leaves the rating state as it was.
constexpr std::string_view kUnreplacedLink = "XXXXXX";
// The captions the player reads, in Chinese: "payment succeeded", "selection succeeded", "buy" and
// "mine".
constexpr const char* kPaid = "支付成功";
constexpr const char* kSelected = "选择成功";
constexpr const char* kBuyCaption = "买";
constexpr const char* kMineCaption = "我的";

// Scene references may be unset, so a panel the scene does not have is skipped instead of
// dereferenced.
void SetActiveIfAny(const Ref<GameObject>& obj, bool active) {
  if (GameObject* o = obj.get()) o->SetActive(active);
}
// Switches the whole object that carries the component, so anything else on that object goes on or
// off with it.
template <class C>
void SetObjectActive(const Ref<C>& component, bool active) {
  if (C* c = component.get()) c->gameObject().SetActive(active);
}

// A volume slider's value in whole tenths, the fraction dropped towards zero.
int WholeTenths(const Ref<engine::Slider>& slider, int fallback) {
  return slider ? static_cast<int>(std::trunc(slider->value())) : fallback;
}

// The size test must come first: without it a text shorter than the ending would make the
// subtraction wrap round and substr throw.
bool EndsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// Letters, digits and "-._~" stay; everything else (spaces, ':' of a name) is percent-encoded.
std::string EncodeForQuery(std::string_view text) {
  std::string out;
  // Taken as unsigned char because isalnum is undefined for negative values, and because a
  // sign-extended byte would print as more than two hex digits. In the default C locale "A b:é" in
  // UTF-8 becomes "A%20b%3A%C3%A9", each byte of the "é" encoded on its own.
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      // Exactly room for "%", two hex digits and the closing zero.
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      out += hex;
    }
  }
  return out;
}

// Reads the number sent with a message. A float loses its fraction towards zero (2.9 gives 2), and
// a message with neither int nor float counts as 0, which is itself a valid index: SelectShopItems
// then opens the first item type.
int IntArg(const engine::MessageArg& arg) {
  if (const int* i = std::get_if<int>(&arg)) return *i;
  if (const float* f = std::get_if<float>(&arg)) return static_cast<int>(*f);
  return 0;
}

}  // namespace

void gameManage_charSelect::VisitRefs(engine::RefVisitor& visit) {
  visit(coinText, pieceText, succesText, partsObj, btnBuyText, noMoneyUI);
  visit(CharSelect, Menu, RateWindow, Settings, MusicSlider, EffectsSlider, ShopItemsTypes);
  visit(_currentShopItems, _currentShopItem, BuyBtn, SelectBtn, freeCoinScript);
  visit(ColarsCamera, GlassesCamera, FlagsCamera, DefaultCamera, MenuCamera, MusicSource);
}

// One place for the writes of a player action that change several keys (a purchase: coins,
// ownership, selection): they land whole or not at all.
void gameManage_charSelect::StoreTogether(std::initializer_list<StoredInt> values) {
  engine::Settings::WriteBatch batch = world().settings().Batch();
  for (const StoredInt& v : values) batch.SetInt(v.first, v.second);
  batch.Commit();  // one transaction: a kill never leaves an item paid and not owned
}

// Null for a missing group or an index outside it, so callers can pass a stored index unchecked
// and test only the result.
GameObject* gameManage_charSelect::ChildAt(Transform* group, int index) {
  if (!group || index < 0 || index >= group->childCount()) return nullptr;
  return &group->GetChild(index)->gameObject();
}

void gameManage_charSelect::ShowCoins() {
  if (engine::Text* label = coinText.get()) label->text = std::to_string(coinCount);
}

// --- start-up ---

void gameManage_charSelect::Start() { StartUp(); }

// Also run again by DeleteAllPrefs, so it must rebuild the shop cursor, coins and volumes from the
// store alone and not count on fresh fields.
void gameManage_charSelect::StartUp() {
  engine::Settings& store = world().settings();
  GetSelectedItems();

  _currentShopItemsIndex = 0;
  _currentShopItems = ShopItemsTypes.empty() ? Ref<Transform>() : ShopItemsTypes.front();
  // The fallback here is item 0, while GetSelectedItems uses kNoSelection: with nothing stored no
  // item is worn, yet the shop still has an item to start on.
  _currentShopItemIndex = store.GetInt(keys::Selection(0), 0);
  _currentShopItem = ChildAt(_currentShopItems.get(), _currentShopItemIndex);
  // Reached when the stored index lies outside the group, for example after the scene lost items.
  // An empty group also comes here, and _currentShopItem then stays null.
  if (_currentShopItems && !_currentShopItem) {
    engine::Log::Warning("gameManage_charSelect: stored \"S_0\" ", _currentShopItemIndex,
                         " names no item; the shop starts on item 0");
    _currentShopItemIndex = 0;
    _currentShopItem = ChildAt(_currentShopItems.get(), 0);
  }

  // Must come before the read of coinCount below, so that a first start shows 500 and not 0.
  if (store.GetInt(keys::kCoin, 0) == 0) store.SetInt(keys::kCoin, kStartingCoins);
  freeCoinScript = GetComponent<freeCoin>();
  coinCount = store.GetInt(keys::kCoin, 0);
  ShowCoins();
  GetVolumes();
  ClientIdeSystem::Control(world(), ClientIde::ReqOperate, 1);
}

// --- parts browser ---

void gameManage_charSelect::btnNext() {
  if (partsObj.empty()) return;
  // Wraps past the last part: with 3 parts, 2 + 1 is greater than 2, so the browser returns to
  // part 0.
  partsNum = partsNum + 1 > static_cast<int>(partsObj.size()) - 1 ? 0 : partsNum + 1;
  check();
}

void gameManage_charSelect::btnPrevious() {
  if (partsObj.empty()) return;
  partsNum = partsNum - 1 < 0 ? static_cast<int>(partsObj.size()) - 1 : partsNum - 1;
  check();
}

// Redraws the parts browser for partsNum: owned parts are shown together, the browsed one is added
// as a preview, and the price, icon and caption follow. It only reads the store, so it can be
// called at any time.
void gameManage_charSelect::check() {
  if (partsNum < 0 || static_cast<size_t>(partsNum) >= partsObj.size()) return;
  engine::Settings& store = world().settings();
  for (size_t n = 0; n < partsObj.size(); ++n) {
    const int owned = store.GetInt(keys::OwnedPart(static_cast<int>(n)), 0);
    // Just 1 and 0 are acted on; a part stored with another value keeps the visibility it had.
    if (owned == 1) SetActiveIfAny(partsObj[n], true);
    else if (owned == 0) SetActiveIfAny(partsObj[n], false);
  }
  const auto n = static_cast<size_t>(partsNum);
  // Has to follow the loop, which has just hidden this part if it is not owned.
  SetActiveIfAny(partsObj[n], true);

  if (engine::Text* price = pieceText.get()) {
    Transform* parent = price->transform().parent();
    // The icon is found by name as a child of the price label's parent. If the scene has no child
    // called "Image" there, or it carries no Image component, the icon is left alone and the price
    // is still written.
    Transform* iconObj = parent ? parent->Find("Image") : nullptr;
    if (auto* icon = iconObj ? iconObj->gameObject().GetComponent<engine::Image>() : nullptr)
      icon->sprite.texture = n < partsIcon.size() ? partsIcon[n] : nullptr;
    // A part without an entry in pieceCount shows 0, the same fallback btnBuy charges, so the
    // label and the charge agree.
    price->text = std::to_string(n < pieceCount.size() ? pieceCount[n] : 0);
  }
  const bool owned = store.GetInt(keys::OwnedPart(partsNum), 0) == 1;
  SetObjectActive(pieceText, !owned);
  if (engine::Text* caption = btnBuyText.get()) caption->text = owned ? kMineCaption : kBuyCaption;
}

// Buys the browsed part. An owned part returns early, so a second press cannot charge twice. With
// 500 coins a price of 120 leaves 380 and marks the part owned; a price of 600 only opens
// noMoneyUI and changes neither the coins nor the store.
void gameManage_charSelect::btnBuy() {
  if (partsNum < 0 || static_cast<size_t>(partsNum) >= partsObj.size()) return;
  engine::Settings& store = world().settings();
  if (store.GetInt(keys::OwnedPart(partsNum), 0) == 1) return;
  const int price = static_cast<size_t>(partsNum) < pieceCount.size() ? pieceCount[static_cast<size_t>(partsNum)] : 0;
  if (coinCount < price) {
    SetActiveIfAny(noMoneyUI, true);
    return;
  }
  // The price is widened before it is negated, because negating the lowest int would overflow.
  coinCount = gameManage::AddCoins(coinCount, -static_cast<long long>(price));
  StoreTogether({{std::string(keys::kCoin), coinCount}, {keys::OwnedPart(partsNum), 1}});
  ShowCoins();
  Announce(kPaid);
  SetObjectActive(pieceText, false);
  if (engine::Text* caption = btnBuyText.get()) caption->text = kMineCaption;
}

// --- item shop ---

void gameManage_charSelect::btnPlay() { world().scenes().LoadScene("game"); }

// Switches the shop to another item type. An index out of range or an unset group is refused
// before anything changes, so the old cursor stays whole.
void gameManage_charSelect::SelectShopItems(int index) {
  if (index < 0 || static_cast<size_t>(index) >= ShopItemsTypes.size() || !ShopItemsTypes[static_cast<size_t>(index)]) {
    engine::Log::Warning("gameManage_charSelect: there is no item type ", index);
    return;
  }
  _currentShopItemsIndex = index;
  _currentShopItems = ShopItemsTypes[static_cast<size_t>(index)];
  // Starts on the item that is visible in the group, normally the worn one, or on item 0 when none
  // is visible.
  _currentShopItemIndex = GetActiveShopItemIndex(_currentShopItems.get());
  _currentShopItem = ChildAt(_currentShopItems.get(), _currentShopItemIndex);
  // Needs both indexes already set, because ownership is looked up from them.
  CheckButtons();
  ChangeCamera(index);
}

void gameManage_charSelect::NextButton() {
  Transform* group = _currentShopItems.get();
  if (!group || group->childCount() == 0) return;
  // The index moves before ShowItem is called, since ShowItem ends in CheckButtons, which reads
  // it. In a group of 3, index 2 goes to 0.
  _currentShopItemIndex = _currentShopItemIndex + 1 >= group->childCount() ? 0 : _currentShopItemIndex + 1;
  ShowItem(ChildAt(group, _currentShopItemIndex));
}

void gameManage_charSelect::PrevButton() {
  Transform* group = _currentShopItems.get();
  if (!group || group->childCount() == 0) return;
  _currentShopItemIndex = _currentShopItemIndex <= 0 ? group->childCount() - 1 : _currentShopItemIndex - 1;
  // The index can exceed the group, as the step back only takes one off: 5 in a group of 3 becomes
  // 4, which this line brings to 2. NextButton needs no such line, because its comparison already
  // sends any large index to 0.
  if (_currentShopItemIndex >= group->childCount()) _currentShopItemIndex = group->childCount() - 1;  // a stale index
  ShowItem(ChildAt(group, _currentShopItemIndex));
}

// Makes the item the shown one. The caller must already have set _currentShopItemIndex to match
// it, or the buttons would reflect the ownership of another item.
void gameManage_charSelect::ShowItem(GameObject* item) {
  if (!item) return;
  // Hiding comes before showing because both can be the same object: in a group of one item the
  // index wraps to itself, and the other order would leave it hidden.
  SetActiveIfAny(_currentShopItem, false);
  item->SetActive(true);
  _currentShopItem = item;
  ShowPriceOf(item);
  CheckButtons();
}

// Writes the text even while the label is hidden; whether it is visible is decided in
// CheckButtons. An item without a ShopItem record shows 0, but BuyButton refuses to sell it.
void gameManage_charSelect::ShowPriceOf(GameObject* item) {
  auto* price = item ? item->GetComponent<ShopItem>() : nullptr;
  if (engine::Text* label = pieceText.get()) label->text = std::to_string(price ? price->Price : 0);
}

// Ownership is stored under the positions of the type and the item, not under a name. Reordering
// ShopItemsTypes or the children of a group would therefore hand a player's purchases to different
// items.
bool gameManage_charSelect::CurrentItemOwned() const {
  return world().settings().GetInt(keys::OwnedItem(_currentShopItemsIndex, _currentShopItemIndex), 0) == 1;
}

// Shows either the price with the buy button or the select button, never both. Call it after every
// change of the cursor or of ownership.
void gameManage_charSelect::CheckButtons() {
  const bool owned = CurrentItemOwned();
  SetObjectActive(pieceText, !owned);
  SetObjectActive(BuyBtn, !owned);
  SetObjectActive(SelectBtn, owned);
}

void gameManage_charSelect::BuyButton() {
  // An owned item is never charged again; pressing buy on it selects it instead.
  if (CurrentItemOwned()) {
    SelectButton();
    return;
  }
  GameObject* item = _currentShopItem.get();
  auto* record = item ? item->GetComponent<ShopItem>() : nullptr;
  // A missing record means the price is unknown, so the sale stops here and does not go through at
  // 0.
  if (!record) {
    engine::Log::Warning("gameManage_charSelect: the shown item has no price; nothing is sold");
    return;
  }
  if (coinCount < record->Price) {
    SetActiveIfAny(noMoneyUI, true);
    return;
  }
  // The coins, the ownership and the selection go to the store as one.
  coinCount = gameManage::AddCoins(coinCount, -static_cast<long long>(record->Price));
  StoreTogether({{std::string(keys::kCoin), coinCount},
                 {keys::OwnedItem(_currentShopItemsIndex, _currentShopItemIndex), 1},
                 {keys::Selection(_currentShopItemsIndex), _currentShopItemIndex}});
  ShowCoins();
  Announce(kPaid);
  // Sets by hand what CheckButtons would now find, as the item has just been stored as owned.
  SetObjectActive(pieceText, false);
  SetObjectActive(BuyBtn, false);
  SetObjectActive(SelectBtn, true);
  Announce(kSelected);  // the purchase also selects the item (its key is stored above)
}

// Only an owned item can be worn: entering the shop shows the select button whatever is
// browsed, so an item that is not owned turns the view to its price and buy button instead.
void gameManage_charSelect::SelectButton() {
  if (!CurrentItemOwned()) {
    engine::Log::Warning("gameManage_charSelect: item ", _currentShopItemIndex, " of type ", _currentShopItemsIndex,
                         " is not owned; it is offered for sale instead of being selected");
    CheckButtons();
    return;
  }
  StoreTogether({{keys::Selection(_currentShopItemsIndex), _currentShopItemIndex}});
  Announce(kSelected);
}

// The label's object goes off and on again, so that whatever it runs when enabled starts afresh.
void gameManage_charSelect::Announce(const char* message) {
  engine::Text* label = succesText.get();
  if (!label) return;
  label->text = message;
  label->gameObject().SetActive(false);
  label->gameObject().SetActive(true);
}

int gameManage_charSelect::GetActiveShopItemIndex(Transform* shopItems) const {
  if (!shopItems) return 0;
  for (int i = 0; i < shopItems->childCount(); ++i)
    if (shopItems->GetChild(i)->gameObject().activeSelf()) return i;
  return 0;
}

// Puts the stored selection of every type back on view. ShowMenu relies on it to undo browsing: an
// item that was only looked at goes off and the worn one returns.
void gameManage_charSelect::GetSelectedItems() {
  engine::Settings& store = world().settings();
  for (size_t t = 0; t < ShopItemsTypes.size(); ++t)
    ShowSelectedItem(ShopItemsTypes[t].get(), store.GetInt(keys::Selection(static_cast<int>(t)), keys::kNoSelection));
}

void gameManage_charSelect::ShowSelectedItem(Transform* items, int selectedItem) {
  if (!items) return;
  // All go off first, so at most one item of the group is left visible, whatever was browsed
  // before.
  for (int i = 0; i < items->childCount(); ++i) items->GetChild(i)->gameObject().SetActive(false);
  if (selectedItem == keys::kNoSelection) return;
  if (GameObject* worn = ChildAt(items, selectedItem)) {
    worn->SetActive(true);
  } else {
    engine::Log::Warning("gameManage_charSelect: the stored item ", selectedItem, " of '", items->gameObject().name(),
                         "' does not exist; none is worn");
  }
}

// --- camera ---

void gameManage_charSelect::ChangeCamera(int index) {
  const Ref<Transform>* spot = nullptr;
  switch (index) {
    case 0: spot = &DefaultCamera; break;
    case 1: spot = &GlassesCamera; break;
    case 2:
    case 3: spot = &ColarsCamera; break;
    case 4: spot = &FlagsCamera; break;
    default: break;  // further item types keep the camera where it is going
  }
  if (spot && *spot) _nextCameraPosition = (*spot)->position();
  _canMoveCamera = true;
}

void gameManage_charSelect::MoveCameraTowards(const Ref<Transform>& spot) {
  if (spot) _nextCameraPosition = spot->position();
  _canMoveCamera = true;
}

// Moves the main camera one step in a straight line and clears the flag on arrival, so later calls
// cost nothing until a new goal is set. Without a main camera the flag stays set and the move
// waits for one.
void gameManage_charSelect::MoveCameraToPosition() {
  if (!_canMoveCamera) return;
  engine::Camera* camera = engine::Camera::main(world());
  if (!camera) return;
  Transform& t = camera->transform();
  const engine::Vec3 from = t.position();
  const engine::Vec3 to_target = _nextCameraPosition - from;
  // With a physics step of 0.02 seconds this is 0.4 units. A goal 1 unit away is then reached in
  // three calls: 0.4, 0.8, and the last 0.2 in full.
  const float maxStep = kCameraStepsPerFrame * world().fixedDeltaTime();
  const float distance = to_target.Length();
  // Within one step the goal itself is taken, so the camera never overshoots and the arrival test
  // below sees a difference of exactly zero.
  const engine::Vec3 next = distance <= maxStep || distance == 0 ? _nextCameraPosition : from + to_target / distance * maxStep;
  t.SetPosition(next);
  if ((next - _nextCameraPosition).SqrLength() < kCameraArrived) _canMoveCamera = false;
}

// --- panels ---

void gameManage_charSelect::ShowMenu() {
  SetActiveIfAny(CharSelect, false);
  SetActiveIfAny(Menu, true);
  SetActiveIfAny(Settings, false);
  MoveCameraTowards(MenuCamera);
  // Runs on each return to the menu, so the character appears in what is stored, not in what was
  // last browsed.
  GetSelectedItems();
}

void gameManage_charSelect::ShowCharSelect() {
  SetActiveIfAny(CharSelect, true);
  SetActiveIfAny(Menu, false);
  MoveCameraTowards(DefaultCamera);
  SetObjectActive(pieceText, false);
  SetObjectActive(BuyBtn, false);
  SetObjectActive(SelectBtn, true);
  // Only the item goes back to the first; the item type browsed last is kept.
  _currentShopItemIndex = 0;
  // The item the shop sells and prices goes back to the first with the index: a purchase takes
  // the price of the item it marks owned, never that of one browsed before the shop was left.
  _currentShopItem = ChildAt(_currentShopItems.get(), 0);
  ShowPriceOf(_currentShopItem.get());
}

void gameManage_charSelect::ShowSettings() {
  SetActiveIfAny(Menu, false);
  SetActiveIfAny(Settings, true);
}

// --- volumes ---

void gameManage_charSelect::GetVolumes() {
  engine::Settings& store = world().settings();
  const int music = store.GetInt(keys::kMusic, keys::kDefaultVolume);
  const int effects = store.GetInt(keys::kEffects, keys::kDefaultVolume);
  for (auto [key, tenths] : {std::pair{keys::kMusic, music}, std::pair{keys::kEffects, effects}})
    if (tenths < 0 || tenths > 10)
      engine::Log::Warning("gameManage_charSelect: stored \"", key, "\" of ", tenths,
                           " is outside 0..10; the slider holds it at its end");
  if (engine::Slider* s = MusicSlider.get()) s->SetValue(static_cast<float>(music));
  if (engine::Slider* s = EffectsSlider.get()) s->SetValue(static_cast<float>(effects));
  const int heard = WholeTenths(MusicSlider, music);  // the slider's range limits the value
  if (engine::AudioSource* source = MusicSource.get()) {
    // The play scene leaves the effects volume on the listener; it never scales the music.
    source->SetIgnoreListenerVolume(true);
    source->SetVolume(static_cast<float>(heard) / 10.0f);
  }
}

// Stores both sliders as whole tenths and applies the music at once: a slider at 7.9 is saved as 7
// and heard as 0.7. Where a slider is missing the stored value is written back unchanged. The
// effects volume is only stored here.
void gameManage_charSelect::SaveSoundSettings() {
  engine::Settings& store = world().settings();
  const int music = WholeTenths(MusicSlider, store.GetInt(keys::kMusic, keys::kDefaultVolume));
  const int effects = WholeTenths(EffectsSlider, store.GetInt(keys::kEffects, keys::kDefaultVolume));
  StoreTogether({{std::string(keys::kMusic), music}, {std::string(keys::kEffects), effects}});
  if (engine::AudioSource* source = MusicSource.get()) {
    source->SetVolume(static_cast<float>(music) / 10.0f);
    source->SetIgnoreListenerVolume(true);
  }
}

// --- rating ---

std::string gameManage_charSelect::StoreDetailsLink() const {
  const std::string& id = engine::PlatformServices::Of(world()).appIdentifier();
  // Without an application identifier the result is empty rather than a bare prefix, which RateApp
  // takes as a reason to stop.
  return id.empty() ? std::string() : storeDetailsPrefix + id;
}

std::string gameManage_charSelect::PublisherSearchLink() const {
  return storeSearchPrefix + EncodeForQuery(publisherName);
}

void gameManage_charSelect::RateApp() {
  const std::string link = StoreDetailsLink();
  if (link.empty() || EndsWith(link, kUnreplacedLink)) {
    engine::Log::Warning("UIMain: You didn't replace your app links!");
    return;
  }
  OpenLink(link);  // a link the platform refuses still ends the rating requests
  StopRating();
}

// State 2 is final: RateLater checks for it and does not overwrite it.
void gameManage_charSelect::StopRating() { world().settings().SetInt(keys::kRateState, 2); }

void gameManage_charSelect::RateLater() {
  engine::Settings& store = world().settings();
  // A postponement is recorded as 1 unless the requests have already ended with 2.
  if (store.GetInt(keys::kRateState, 0) != 2) store.SetInt(keys::kRateState, 1);
  SetActiveIfAny(RateWindow, false);
  SetActiveIfAny(Menu, true);
}

// --- links and host ---

void gameManage_charSelect::OpenLink(const std::string& link) { engine::PlatformServices::Of(world()).OpenUrl(link); }
void gameManage_charSelect::Facebook() { OpenLink(facebookLink); }
void gameManage_charSelect::Gplus() { OpenLink(gplusLink); }
void gameManage_charSelect::Youtube() { OpenLink(youtubeLink); }
void gameManage_charSelect::MoreGames() { OpenLink(PublisherSearchLink()); }
void gameManage_charSelect::ShowYS() { ClientIdeSystem::Control(world(), ClientIde::Yscl); }

// --- developer buttons ---

void gameManage_charSelect::DeleteAllPrefs() {
  SetObjectActive(pieceText, false);
  // Everything in the store goes, not just the shop's keys. StartUp must follow, or the coins,
  // worn items and sliders on screen would still show the erased values; afterwards the player has
  // 500 coins and wears nothing.
  world().settings().DeleteAll();
  StartUp();
}

void gameManage_charSelect::AddMoreMoney() {
  coinCount = gameManage::AddCoins(coinCount, kDeveloperGrant);
  world().settings().SetInt(keys::kCoin, coinCount);
  ShowCoins();
}

// Calls the handler named by the message and returns true, or returns false for a name it does not
// know. Handlers that take an index are matched first, because the table holds only methods
// without parameters.
bool gameManage_charSelect::OnMessage(std::string_view name, const engine::MessageArg& arg) {
  using Op = void (gameManage_charSelect::*)();
  // The strings are the names that messages arrive under, so renaming a method must not change its
  // string. A new button handler needs an entry here to be reachable by name.
  static constexpr std::pair<std::string_view, Op> kOps[] = {
      {"btnPrevious", &gameManage_charSelect::btnPrevious}, {"btnNext", &gameManage_charSelect::btnNext},
      {"btnBuy", &gameManage_charSelect::btnBuy}, {"check", &gameManage_charSelect::check},
      {"btnPlay", &gameManage_charSelect::btnPlay}, {"NextButton", &gameManage_charSelect::NextButton},
      {"PrevButton", &gameManage_charSelect::PrevButton}, {"BuyButton", &gameManage_charSelect::BuyButton},
      {"SelectButton", &gameManage_charSelect::SelectButton}, {"CheckButtons", &gameManage_charSelect::CheckButtons},
      {"GetSelectedItems", &gameManage_charSelect::GetSelectedItems}, {"ShowMenu", &gameManage_charSelect::ShowMenu},
      {"ShowCharSelect", &gameManage_charSelect::ShowCharSelect}, {"ShowSettings", &gameManage_charSelect::ShowSettings},
      {"GetVolumes", &gameManage_charSelect::GetVolumes}, {"SaveSoundSettings", &gameManage_charSelect::SaveSoundSettings},
      {"RateApp", &gameManage_charSelect::RateApp}, {"StopRating", &gameManage_charSelect::StopRating},
      {"RateLater", &gameManage_charSelect::RateLater}, {"Facebook", &gameManage_charSelect::Facebook},
      {"Gplus", &gameManage_charSelect::Gplus}, {"Youtube", &gameManage_charSelect::Youtube},
      {"MoreGames", &gameManage_charSelect::MoreGames}, {"ShowYS", &gameManage_charSelect::ShowYS},
      {"DeleteAllPrefs", &gameManage_charSelect::DeleteAllPrefs}, {"AddMoreMoney", &gameManage_charSelect::AddMoreMoney},
  };
  if (name == "SelectShopItems") {
    SelectShopItems(IntArg(arg));
    return true;
  }
  if (name == "ChangeCamera") {
    ChangeCamera(IntArg(arg));
    return true;
  }
  for (const auto& [opName, op] : kOps)
    if (opName == name) {
      (this->*op)();
      return true;
    }
  return false;
}

}  // namespace game
