// The menu scene "charSelect": the play scene's target character on a studio stage, dressed
// from the stored selections, and the menu manager wired to the interface as a scene editor
// would wire it.
#include "content/charselect_scene.h"

#include "content/charselect_parts.h"
#include "content/game_parts.h"
#include "content/advert_panels.h"
#include "content/publisher_objects.h"
#include "content/publisher_parts.h"
#include "content/registry.h"
#include "content/sounds.h"
#include "engine/audio/audio_source.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/ui/ui.h"
#include "game/menu/rate_prompt.h"
#include "game/publisher/ShowAdOnClickBtn.h"
#include "game/publisher/freeCoin.h"
#include "game/menu/ShopItem.h"
#include "game/menu/gameManage_charSelect.h"

namespace content {
namespace {

using engine::GameObject;
using engine::Ref;
using engine::World;
using game::gameManage_charSelect;
using namespace charselect;

// The outside links of the menu.
constexpr const char* kFacebookPage = "https://www.facebook.com/arenabashgames";
constexpr const char* kCommunityPage = "https://plus.google.com/communities/arenabashgames";
constexpr const char* kVideoChannel = "https://www.youtube.com/@arenabashgames";
constexpr const char* kPublisherName = "Arena Bash Games";
// The market scheme is handled by the store app on Android. Both constants are only the start of
// an address and lead nowhere until a name or id follows.
constexpr const char* kStoreSearch = "market://search?q=pub:";
constexpr const char* kStoreDetails = "market://details?id=";
// Coins the free-coin offer pays per watched video.
constexpr int kFreeCoins = 50;

// Gravity is set on every build, but input and the event system are installed only when the world
// has none yet, so building the scene again in the same world does not add a second one.
void InstallServices(World& world) {
  engine::PhysicsWorld::Of(world).SetGravity({0, -9.81f, 0});
  if (!engine::Input::Of(world)) engine::Input::Install(world);
  if (!engine::EventSystem::Of(world)) engine::EventSystem::Install(world);
}

// Shows the name of the item in the shop's window and lights up the tab of its type.
class ShopCaption : public engine::Behaviour<ShopCaption> {
 public:
  // BuildManager fills these. The position in tabs must equal the item type's index, because
  // Update compares the two directly.
  Ref<gameManage_charSelect> manager;
  Ref<engine::Text> label;
  std::vector<Ref<engine::Image>> tabs;
  // Names every Ref the class holds; a Ref field added later belongs here too.
  void VisitRefs(engine::RefVisitor& visit) override { visit(manager, label, tabs); }
  void Update() {
    gameManage_charSelect* m = manager.get();
    engine::Text* text = label.get();
    // Without a manager or a label nothing is updated, the tab colours included.
    if (!m || !text) return;
    for (size_t t = 0; t < tabs.size(); ++t)
      if (engine::Image* tab = tabs[t].get())
        tab->color = static_cast<int>(t) == m->currentShopItemsIndex() ? kCurrentTab : engine::Color::White();
    // The name of an item the character shows; a hint to browse while none is shown.
    GameObject* item = m->currentShopItem();
    const std::string& name = item && item->activeSelf() ? item->name() : kBrowseHint;
    // Written only when it differs, so the label is left alone in frames where the shown item
    // stays the same.
    if (text->text != name) text->text = name;
  }

 private:
  inline static const std::string kBrowseHint = "< browse >";
  static constexpr engine::Color kCurrentTab{1, 0.8f, 0.3f, 1};
};

// A null button is skipped, which lets the wiring below name buttons that exist only in a
// developer build. The listener keeps a Ref and looks it up at each click, so a click after the
// manager is gone does nothing.
template <class Fn>
void OnClick(engine::Button* button, Ref<gameManage_charSelect> manager, Fn fn) {
  if (!button) return;
  button->onClick.AddListener([manager, fn] {
    if (auto* m = manager.get()) fn(*m);
  });
}

// Puts a price record on every child of every type; the position in the list is the type and the
// child index is the item. Type 4, child 2 costs 400 + 300 = 700. A second call would add a second
// record to each item.
void PriceItems(const std::vector<engine::Transform*>& itemTypes) {
  for (size_t t = 0; t < itemTypes.size(); ++t)
    for (int i = 0; i < itemTypes[t]->childCount(); ++i)
      itemTypes[t]->GetChild(i)->gameObject().AddComponent<game::ShopItem>().Price = ItemPrice(static_cast<int>(t), i);
}

void WirePanels(const MenuUiBuild& ui, Ref<gameManage_charSelect> m) {
  OnClick(ui.Find("btnPlay"), m, [](auto& gm) { gm.btnPlay(); });
  OnClick(ui.Find("btnShop"), m, [](auto& gm) { gm.ShowCharSelect(); });
  OnClick(ui.Find("btnSettings"), m, [](auto& gm) { gm.ShowSettings(); });
  OnClick(ui.Find("CharSelect/btnBack"), m, [](auto& gm) { gm.ShowMenu(); });
  OnClick(ui.Find("Settings/btnBack"), m, [](auto& gm) { gm.ShowMenu(); });
  // Saving comes before the return to the menu. The back button above goes to the menu without
  // calling SaveSoundSettings.
  OnClick(ui.Find("btnSave"), m, [](auto& gm) {
    gm.SaveSoundSettings();
    gm.ShowMenu();
  });
  OnClick(ui.Find("btnPrivacy"), m, [](auto& gm) { gm.ShowYS(); });
  OnClick(ui.Find("btnFacebook"), m, [](auto& gm) { gm.Facebook(); });
  OnClick(ui.Find("btnGplus"), m, [](auto& gm) { gm.Gplus(); });
  OnClick(ui.Find("btnYoutube"), m, [](auto& gm) { gm.Youtube(); });
  OnClick(ui.Find("btnMoreGames"), m, [](auto& gm) { gm.MoreGames(); });
  // Rating or declining also closes the window (the rating operations close no panel).
  OnClick(ui.Find("btnRate"), m, [](auto& gm) {
    gm.RateApp();
    gm.RateLater();
  });
  OnClick(ui.Find("btnNever"), m, [](auto& gm) {
    gm.StopRating();
    gm.RateLater();
  });
  OnClick(ui.Find("btnRateLater"), m, [](auto& gm) { gm.RateLater(); });
  // This button and the next erase or grant progress and belong to the developer menu; elsewhere
  // OnClick gets no button and skips them.
  OnClick(ui.Find("btnDeleteAllPrefs"), m, [](auto& gm) { gm.DeleteAllPrefs(); });
  OnClick(ui.Find("btnAddMoreMoney"), m, [](auto& gm) { gm.AddMoreMoney(); });
  // Closes the window directly, with no manager method in between, so OnClick is not used. The Ref
  // guards against a panel that is already gone.
  if (engine::Button* close = ui.Find("noMoneyUI/btnClose")) {
    Ref<GameObject> panel(ui.noMoneyUI);
    close->onClick.AddListener([panel] {
      if (GameObject* p = panel.get()) p->SetActive(false);
    });
  }
}

void WireShop(const MenuUiBuild& ui, Ref<gameManage_charSelect> m) {
  // The price box shows a coin for items; the parts browser puts the part's icon there.
  Ref<engine::Image> icon(ui.priceIcon);
  // The coin picture is made once, and every listener that copies itemPrice shares it.
  auto coinIcon = engine::Texture::Coin(64);
  auto itemPrice = [icon, coinIcon] {
    if (engine::Image* i = icon.get()) i->sprite.texture = coinIcon;
  };
  // A tab also puts the price of the type's current item on the label, which switching the
  // type alone leaves as it was.
  Ref<engine::Text> price(ui.pieceText);
  for (size_t t = 0; t < ui.tabs.size(); ++t) {
    const int index = static_cast<int>(t);
    OnClick(ui.tabs[t]->GetComponent<engine::Button>(), m, [index, itemPrice, price](auto& gm) {
      // The type has to change first: currentShopItem below must return the item of the new type,
      // or the label would show the price of the old one.
      gm.SelectShopItems(index);
      itemPrice();
      GameObject* item = gm.currentShopItem();
      auto* record = item ? item->template GetComponent<game::ShopItem>() : nullptr;
      // When the type has no current item, or the item has no price record, the label keeps its
      // old text.
      if (engine::Text* label = price.get(); label && record) label->text = std::to_string(record->Price);
    });
  }
  OnClick(ui.Find("btnNextItem"), m, [itemPrice](auto& gm) {
    gm.NextButton();
    itemPrice();
  });
  OnClick(ui.Find("btnPrevItem"), m, [itemPrice](auto& gm) {
    gm.PrevButton();
    itemPrice();
  });
  OnClick(ui.Find("btnBuy"), m, [](auto& gm) { gm.BuyButton(); });
  OnClick(ui.Find("btnSelect"), m, [](auto& gm) { gm.SelectButton(); });
  // The part buttons do not call itemPrice, since it would replace the part's icon with the coin.
  OnClick(ui.Find("btnNextPart"), m, [](auto& gm) { gm.btnNext(); });
  OnClick(ui.Find("btnPrevPart"), m, [](auto& gm) { gm.btnPrevious(); });
  OnClick(ui.Find("btnBuyPart"), m, [](auto& gm) { gm.btnBuy(); });
}

// Fractions are cut off, not rounded, so 7.9 shows as 7. The label is written only when the slider
// reports a change; nothing is filled in here.
void ShowVolumeNumbers(engine::Slider* slider, engine::Text* label) {
  if (!slider || !label) return;
  Ref<engine::Text> text(label);
  slider->onValueChanged.AddListener([text](float v) {
    if (engine::Text* t = text.get()) t->text = std::to_string(static_cast<int>(v));
  });
}

// The clip loops and is set to start by itself. The object is returned because the manager needs
// its audio source as MusicSource.
GameObject& Music(World& world) {
  auto& music = world.CreateObject("music");
  auto& source = music.AddComponent<engine::AudioSource>();
  source.SetClip(sounds::MusicLoop());
  source.SetLoop(true);
  source.SetPlayOnAwake(true);
  return music;
}

// Puts the manager, the free-coin offer, the rating prompt and the shop caption on one object and
// connects them to the stage, the character and the interface. The build structs are read only
// here; whatever must last is copied into component fields or listeners.
void BuildManager(World& world, const StageBuild& stage, const game_scene::TargetBuild& targets, const MenuUiBuild& ui,
                  GameObject& music) {
  auto& obj = world.CreateObject("gameManage");
  obj.SetTag("gameManage");
  auto& gm = obj.AddComponent<gameManage_charSelect>();
  gm.coinText = ui.coinText;
  gm.pieceText = ui.pieceText;
  gm.succesText = ui.succesText;
  // partsObj, partsIcon and pieceCount go together by index, so the stage must list its parts and
  // their prices in the same order and number.
  for (GameObject* p : stage.parts) gm.partsObj.emplace_back(*p);
  for (size_t i = 0; i < stage.parts.size(); ++i) gm.partsIcon.push_back(PartIcon(static_cast<int>(i)));
  gm.pieceCount = stage.partPrices;
  gm.btnBuyText = ui.btnBuyText;
  gm.noMoneyUI = ui.noMoneyUI;
  gm.CharSelect = ui.charSelect;
  gm.Menu = ui.menu;
  gm.RateWindow = ui.rateWindow;
  gm.Settings = ui.settings;
  gm.MusicSlider = ui.musicSlider;
  gm.EffectsSlider = ui.effectsSlider;
  // This order gives the item types their index. The tabs and PriceItems count the same way, so
  // changing it means changing the tabs and the base prices as well.
  for (engine::Transform* t : targets.itemTypes) gm.ShopItemsTypes.emplace_back(*t);
  gm.BuyBtn = ui.buyBtn;
  gm.SelectBtn = ui.selectBtn;
  gm.ColarsCamera = stage.colarsSpot;
  gm.GlassesCamera = stage.glassesSpot;
  gm.FlagsCamera = stage.flagsSpot;
  gm.DefaultCamera = stage.defaultSpot;
  gm.MenuCamera = stage.menuSpot;
  gm.MusicSource = music.GetComponent<engine::AudioSource>();
  gm.facebookLink = kFacebookPage;
  gm.gplusLink = kCommunityPage;
  gm.youtubeLink = kVideoChannel;
  gm.storeSearchPrefix = kStoreSearch;
  gm.publisherName = kPublisherName;
  gm.storeDetailsPrefix = kStoreDetails;

  // The offer's fields are lists, and this scene gives each one entry. It writes to the same coin
  // label as the manager.
  auto& offer = obj.AddComponent<game::freeCoin>();
  offer.freeCoinCount = kFreeCoins;
  offer.coinText.emplace_back(ui.coinText);
  offer.freeCoinBtn.emplace_back(ui.freeCoinBtn);
  offer.freeCoinText.emplace_back(ui.freeCoinText);
  if (engine::Button* free = ui.Find("btnFreeCoin")) {
    Ref<game::freeCoin> o(offer);
    free->onClick.AddListener([o] {
      if (game::freeCoin* f = o.get()) f->ShowRewardAD();
    });
  }
  if (ui.nativeAdBtn) ui.nativeAdBtn->AddComponent<game::ShowAdOnClickBtn>();

  auto& prompt = obj.AddComponent<game::RatePrompt>();
  prompt.RateWindow = ui.rateWindow;
  prompt.Menu = ui.menu;

  auto& caption = obj.AddComponent<ShopCaption>();
  caption.manager = gm;
  caption.label = ui.itemName;
  for (GameObject* tab : ui.tabs) caption.tabs.emplace_back(tab->GetComponent<engine::Image>());

  // The wiring comes last, when the manager exists and its fields are set; each listener gets a
  // copy of this Ref.
  Ref<gameManage_charSelect> m(gm);
  WirePanels(ui, m);
  WireShop(ui, m);
  ShowVolumeNumbers(ui.musicSlider, ui.musicValue);
  ShowVolumeNumbers(ui.effectsSlider, ui.effectsValue);
}

// The order follows the data: the character's item types must exist before they are priced, and
// the stage, character, interface and music before the manager that refers to them. The scope
// object lives until the function returns, so it covers everything built after it.
void BuildCharSelect(World& world) {
  InstallServices(world);
  World::BuildScope scope(world);
  StageBuild stage = BuildStage(world);
  game_scene::TargetBuild targets = game_scene::BuildTargets(world);
  PriceItems(targets.itemTypes);
  MenuUiBuild ui = BuildMenuUi(world, ContentOptions::Of(world).dev);
  GameObject& music = Music(world);
  BuildManager(world, stage, targets, ui, music);
  AddPublisherObjects(world);
  AddAdvertPanels(world);
  AddOperations(world, {0, 4, -1.5f});
}

}  // namespace

namespace charselect {

// Dearer items further along each type; flags cost the most.
int ItemPrice(int itemType, int item) {
  // A type outside 0 to 4 falls back to a base of 250. Each further item adds 150, so type 0, item
  // 3 costs 200 + 450 = 650. The item index is not checked.
  static constexpr int kBase[] = {200, 150, 120, 180, 400};
  const int base = itemType >= 0 && itemType < 5 ? kBase[itemType] : 250;
  return base + 150 * item;
}

}  // namespace charselect

// Hands over the builder function itself; BuildCharSelect makes all its objects anew on each call.
void RegisterCharSelectScene(World& world, int buildIndex) {
  world.scenes().Register("charSelect", buildIndex, BuildCharSelect);
}

}  // namespace content
