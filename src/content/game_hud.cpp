// The play scene's interface: coin counter, weapon selector with its category lists and pages,
// the weapon-button template, the menu button and the two panels.
#include <optional>

#include "content/game_parts.h"
#include "content/publisher_parts.h"
#include "content/ui_rects.h"
#include "engine/anim/animator.h"
#include "engine/render/texture.h"
#include "engine/ui/grid_layout.h"
#include "engine/ui/safe_area.h"
#include "engine/ui/shrink_to_fit.h"
#include "engine/ui/shape_placement.h"
#include "engine/ui/ui.h"
#include "game/arena/save_notice.h"
#include "game/arena/ShopList.h"
#include "game/arena/weapon_bar_display.h"
#include "game/controls/WeaponButton.h"
#include "game/publisher/Treasure.h"
#include "game/controls/btncontrol.h"

namespace content::game_scene {
namespace {

using engine::Color;
using engine::GameObject;
using engine::RectTransform;
using engine::Transform;
using engine::Vec2;
using engine::World;

constexpr Color kPanel{0.08f, 0.1f, 0.16f, 0.86f};
constexpr Color kButton{0.98f, 0.78f, 0.22f, 1};
constexpr Color kTab{0.55f, 0.7f, 0.95f, 1};  // the shown tab turns gold (WeaponBarDisplay)
constexpr Color kInk{0.1f, 0.08f, 0.05f, 1};

engine::Image& Paint(GameObject& obj, Color color, std::shared_ptr<engine::Texture> texture = nullptr) {
  auto& image = obj.AddComponent<engine::Image>();
  image.color = color;
  image.sprite.texture = std::move(texture);
  return image;
}

engine::Text& Label(GameObject& obj, std::string text, int size, Color color,
                    engine::TextAnchor align = engine::TextAnchor::MiddleCenter) {
  auto& label = obj.AddComponent<engine::Text>();
  label.text = std::move(text);
  label.fontSize = size;
  label.color = color;
  label.alignment = align;
  label.raycastTarget = false;  // the hit goes to the control under it
  return label;
}

// A button with a caption; returns its object.
GameObject& CaptionButton(World& world, Transform& parent, std::string name, Vec2 anchor, Vec2 pos, Vec2 size,
                          std::string caption, Color color, int fontSize = 40) {
  auto& obj = Box(world, parent, std::move(name), anchor, pos, size);
  Paint(obj, color);
  obj.AddComponent<engine::Button>();
  auto& text = Fill(world, obj.transform(), "Text");
  Label(text, std::move(caption), fontSize, kInk);
  return obj;
}

// Space kept between the screen's (safe) edges and the interface.
constexpr float kEdgeMargin = 24;

// A canvas and, inside it, the safe area every control of it is anchored in; returns the latter.
GameObject& CanvasRoot(World& world, std::string name, int order, engine::CanvasScaler*& scaler) {
  auto& root = world.CreateObject(name);
  root.AddComponent<RectTransform>();
  root.AddComponent<engine::Canvas>().sortingOrder = order;
  scaler = &root.AddComponent<engine::CanvasScaler>();
  scaler->referenceResolution = {1920, 1080};
  scaler->matchWidthOrHeight = 0.5f;
  auto& safe = Fill(world, root.transform(), name + " safe area");
  safe.AddComponent<engine::SafeArea>().margin = kEdgeMargin;
  return safe;
}

// A group in a corner (or on an edge) of `parent`, of its designed `size`, that shrinks evenly
// to keep within `maxFraction` of the parent: on short, narrow or portrait canvases the corners
// of the interface keep their shapes and do not run into each other.
GameObject& Corner(World& world, Transform& parent, std::string name, Vec2 anchor, Vec2 size, Vec2 maxFraction,
                   Vec2 pos = {}) {
  auto& corner = Box(world, parent, std::move(name), anchor, pos, size);
  corner.AddComponent<engine::ShrinkToFit>().maxFraction = maxFraction;
  return corner;
}

// ----- the treasure offer, right: tap fast to fill the bar -----

void TreasureOffer(World& world, Transform& canvas) {
  auto& corner = Corner(world, canvas, "treasureCorner", {1, 0.5f}, {220, 150}, {0.2f, 0.16f}, {0, 120});
  auto& offer = CaptionButton(world, corner.transform(), "btnTreasure", {0.5f, 0.5f}, {0, 0}, {220, 150}, "TREASURE",
                              Color{1, 0.62f, 0.2f, 1}, 34);
  auto& track = Box(world, offer.transform(), "barBack", {0.5f, 0}, {0, 12}, {190, 26});
  Paint(track, Color{0, 0, 0, 0.5f}).raycastTarget = false;
  auto& fill = Fill(world, track.transform(), "bar", 3);
  auto& bar = Paint(fill, Color{1, 0.93f, 0.3f, 1});
  bar.raycastTarget = false;
  bar.type = engine::Image::Type::Filled;
  bar.fillMethod = engine::Image::FillMethod::Horizontal;
  Bilingual(offer.transform().Find("Text")->gameObject(), "宝箱", "TREASURE");
  auto& treasure = offer.AddComponent<game::Treasure>();
  treasure.bar = bar;
  treasure.button = offer.GetComponent<engine::Button>();
}

// ----- coin counter, top left -----

void CoinCounter(World& world, Transform& canvas, HudBuild& out) {
  auto& corner = Corner(world, canvas, "coinCorner", {0, 1}, {380, 110}, {0.4f, 0.13f});
  // Portrait screens show a tall sky over the arena: there the counter comes down to the top of
  // the arena, within the reach of the coins' flight.
  auto& place = corner.AddComponent<engine::AspectLayout>();
  place.wide = {{0, 1}, {0, 1}, {0, -110}, {380, 0}};
  place.tall = {{0, 0.84f}, {0, 0.84f}, {0, -110}, {380, 0}};
  auto& box = Fill(world, corner.transform(), "coinBox");  // pops about its centre
  Paint(box, Color{0, 0, 0, 0.35f});
  // The award's trigger "play" only settles the counter; the pop comes with each coin that
  // lands in it ("arrive", fired by the coins' target point).
  engine::AnimationClip settle("play");
  settle.KeyScale(0, {1, 1, 1}).KeyScale(0.05f, {1, 1, 1});
  engine::AnimationClip pop("arrive");
  pop.KeyScale(0, {1, 1, 1}).KeyScale(0.06f, {1.16f, 1.16f, 1}).KeyScale(0.18f, {1, 1, 1});
  auto& animator = box.AddComponent<engine::Animator>();
  animator.SetClip("play", std::move(settle));
  animator.SetClip("arrive", std::move(pop));
  out.coinPop = &animator;
  auto& icon = Box(world, box.transform(), "coinIcon", {0, 0.5f}, {12, 0}, {86, 86});
  icon.GetComponent<RectTransform>()->SetPivot({0, 0.5f});
  Paint(icon, Color::White(), engine::Texture::Coin(64)).raycastTarget = false;
  out.coinTarget = icon.GetComponent<RectTransform>();
  auto& count = Box(world, box.transform(), "coinText", {0, 0.5f}, {112, 0}, {260, 96});
  count.GetComponent<RectTransform>()->SetPivot({0, 0.5f});
  out.coinText = &Label(count, "0", 64, Color{1, 0.95f, 0.6f, 1}, engine::TextAnchor::MiddleLeft);
}

// ----- top centre: a small line while progress is not being saved -----

void SaveNoticeLine(World& world, GameObject& hud) {
  auto& corner = Corner(world, hud.transform(), "noticeCorner", {0.5f, 1}, {620, 44}, {0.28f, 0.1f});
  auto& line = Fill(world, corner.transform(), "saveNotice");
  Paint(line, Color{0, 0, 0, 0.45f}).raycastTarget = false;
  auto& text = Fill(world, line.transform(), "Text");
  Label(text, "Progress is not being saved", 26, Color{1, 0.8f, 0.55f, 1});
  line.SetActive(false);
  hud.AddComponent<game::SaveNotice>().notice = engine::Ref<GameObject>(line);
}

// ----- weapon-button template -----

// The manager shows every copy at 1.5 times its size; the grid's cells are the scaled size.
constexpr float kButtonScale = 1.5f;
constexpr Vec2 kButtonSize{84, 100};

GameObject& WeaponButtonTemplate(World& world, HudBuild& out) {
  auto& root = world.CreateTemplate("weapon");
  root.AddComponent<RectTransform>().SetSizeDelta(kButtonSize);

  // From the top: the auto-fire countdown, the button (or its lock), the weapon's name.
  auto& attack = Box(world, root.transform(), "btnAtkObj", {0.5f, 1}, {0, -13}, {72, 72});
  attack.SetTag("btnAtkObj");
  Paint(attack, Color::White(), engine::Texture::Circle(64, Color{0.92f, 0.92f, 0.96f, 1}, 0.02f));
  auto& icon = Fill(world, attack.transform(), "icon", 7);
  Paint(icon, Color::White()).raycastTarget = false;
  attack.AddComponent<game::btncontrol>();
  // Its click shows the group's own auto-fire button (bound with the manager, BuildManager).
  attack.AddComponent<engine::Button>();
  out.templateAttack = &attack;

  auto& unlock = Box(world, root.transform(), "btnUnlock", {0.5f, 1}, {0, -13}, {72, 72});
  Paint(unlock, Color{0.05f, 0.05f, 0.08f, 0.72f});
  auto& missing = Box(world, unlock.transform(), "missing", {0.5f, 1}, {0, -4}, {72, 18});
  auto& missingText = Label(missing, "", 12, Color{1, 0.45f, 0.4f, 1});
  missingText.wrap = false;  // "need 1200" stays on one line over the lock
  auto& price = Box(world, unlock.transform(), "coin", {0.5f, 0.5f}, {0, 2}, {22, 22});
  Paint(price, Color::White(), engine::Texture::Coin(32)).raycastTarget = false;
  auto& piece = Box(world, unlock.transform(), "piece", {0.5f, 0}, {0, 3}, {70, 24});
  Label(piece, "0", 19, Color{1, 0.85f, 0.25f, 1});
  unlock.AddComponent<game::btncontrol>();

  auto& autoFire = Box(world, root.transform(), "btnAutoFire", {1, 1}, {4, -8}, {40, 24});
  autoFire.SetTag("btnAutoFire");
  Paint(autoFire, Color{1, 0.35f, 0.3f, 1});
  auto& autoText = Fill(world, autoFire.transform(), "Text");
  Label(autoText, "AUTO", 12, Color::White());
  Bilingual(autoText, "自动", "AUTO");
  autoFire.AddComponent<game::btncontrol>();
  out.templateAutoFire = &autoFire;

  // The countdown sits on the lower edge of its own button's picture: above the button it read as
  // the time of the weapon named over it.
  auto& timer = Box(world, root.transform(), "timeText", {0.5f, 1}, {0, -62}, {58, 15});
  Label(timer, "", 13, Color{1, 1, 1, 1});

  auto& name = Box(world, root.transform(), "weaponName", {0.5f, 0}, {0, 0}, {92, 15});
  auto& labels = root.AddComponent<game::WeaponButtonLabels>();
  auto& nameLabel = Label(name, "", 12, Color{0.95f, 0.95f, 1, 1});
  nameLabel.wrap = false;
  labels.nameText = engine::Ref<engine::Text>(nameLabel);
  labels.missingText = engine::Ref<engine::Text>(missingText);
  labels.unlockButton = engine::Ref<GameObject>(unlock);

  auto& group = root.AddComponent<game::WeaponButton>();
  group.ButtonAttack = engine::Ref<GameObject>(attack);
  group.ButtonUnlock = engine::Ref<GameObject>(unlock);
  group.ButtonAutoFire = engine::Ref<GameObject>(autoFire);
  return root;
}

// ----- selector: tabs, four category lists, page buttons -----

// The selector's designed size: three columns and four rows of buttons (a page of twelve), the
// tabs above them and the page buttons below.
constexpr Vec2 kGridSpacing{12, 8};
constexpr float kPanelPad = 12;
constexpr float kTabHeight = 64;
constexpr float kPageBarHeight = 72;
constexpr Vec2 kCell = kButtonSize * kButtonScale;
constexpr Vec2 kGridSize{3 * kCell.x + 2 * kGridSpacing.x, 4 * kCell.y + 3 * kGridSpacing.y};
constexpr Vec2 kSelectorSize{kGridSize.x + 4 * kPanelPad, kGridSize.y + kTabHeight + kPageBarHeight + 4 * kPanelPad};

// Where the open selector may be: on landscape screens a strip along the left edge, beside the
// target and the auto-fire points; on portrait ones the band under the arena. The panel sits in
// its lower left corner, as large as the area lets it (up to twice its designed size). The
// weapons button hides while the selector is open, so the area reaches down to the edge.
GameObject& SelectorArea(World& world, Transform& canvas) {
  auto& area = Fill(world, canvas, "selectorArea");
  auto& layout = area.AddComponent<engine::AspectLayout>();
  layout.switchAspect = 1.0f;
  layout.wide = {{0, 0}, {0.24f, 1}, {0, 0}, {0, -134}};  // below the coin counter
  layout.tall = {{0, 0}, {1, 0.38f}, {0, 0}, {0, 0}};
  return area;
}

void Selector(World& world, Transform& canvas, HudBuild& out) {
  auto& area = SelectorArea(world, canvas);
  auto& panel = Box(world, area.transform(), "WeaponsSelector", {0, 0}, {0, 0}, kSelectorSize);
  auto& fit = panel.AddComponent<engine::ShrinkToFit>();
  fit.maxScale = 2;
  Paint(panel, kPanel);
  out.selector = &panel;

  const char* tabNames[] = {"tabWeapon", "tabGun", "tabItem", "tabSpecial"};
  const char* captions[] = {"Weapon", "Gun", "Item", "Special"};
  const char* listNames[] = {"listWeapon", "listGun", "listItem", "listSpecial"};
  const float tabWidth = (kSelectorSize.x - 2 * kPanelPad - 3 * 6) / 4;
  for (int i = 0; i < 4; ++i) {
    auto& tab = CaptionButton(world, panel.transform(), tabNames[i], {0, 1},
                              {kPanelPad + i * (tabWidth + 6), -kPanelPad}, {tabWidth, kTabHeight}, captions[i], kTab, 21);
    tab.GetComponent<RectTransform>()->SetPivot({0, 1});
    out.tabs.push_back(&tab);

    auto& list = Box(world, panel.transform(), listNames[i], {0.5f, 1}, {0, -(2 * kPanelPad + kTabHeight)}, kGridSize);
    auto& grid = list.AddComponent<engine::GridLayout>();
    grid.cellSize = kCell;
    grid.spacing = kGridSpacing;
    grid.columns = 3;
    list.AddComponent<game::ShopList>().ItemsCategory = static_cast<game::WeaponCategory>(i);
    list.GetComponent<game::ShopList>()->PageIndex = 0;
    if (i != 0) list.SetActive(false);  // the first list is the one shown at start
    out.lists.push_back(&list);
  }

  const Vec2 pageButton{120, kPageBarHeight};
  out.prev = &CaptionButton(world, panel.transform(), "PrevButton", {0, 0}, {kPanelPad, kPanelPad}, pageButton, "<", kButton, 48);
  out.next = &CaptionButton(world, panel.transform(), "NextButton", {1, 0}, {-kPanelPad, kPanelPad}, pageButton, ">", kButton, 48);
  auto& page = Box(world, panel.transform(), "pageText", {0.5f, 0}, {0, kPanelPad}, {150, kPageBarHeight});
  auto& display = panel.AddComponent<game::WeaponBarDisplay>();
  display.pageText = engine::Ref<engine::Text>(Label(page, "1 / 1", 30, Color::White()));
  display.tabIdle = kTab;
  for (size_t i = 0; i < out.tabs.size(); ++i) {
    display.tabs.emplace_back(*out.tabs[i]->GetComponent<engine::Image>());
    display.lists.emplace_back(*out.lists[i]);
  }
  panel.SetActive(false);
}

// A centred panel with a title, a close button and room for content; starts hidden.
GameObject& Panel(World& world, Transform& canvas, std::string name, std::string title, Vec2 size) {
  auto& panel = Box(world, canvas, std::move(name), {0.5f, 0.5f}, {0, 0}, size);
  panel.AddComponent<engine::ShrinkToFit>().maxFraction = {0.94f, 0.94f};
  Paint(panel, Color{0.12f, 0.14f, 0.22f, 0.95f});
  auto& caption = Box(world, panel.transform(), "title", {0.5f, 1}, {0, -30}, {size.x - 60, 90});
  Label(caption, std::move(title), 52, Color::White());
  auto& close = CaptionButton(world, panel.transform(), "btnClose", {0.5f, 0}, {0, 30}, {240, 90}, "OK", kButton, 44);
  auto* closeButton = close.GetComponent<engine::Button>();
  engine::Ref<GameObject> self(panel);
  closeButton->onClick.AddListener([self] {
    if (auto* p = self.get()) p->SetActive(false);
  });
  panel.SetActive(false);
  return panel;
}

struct Words {
  std::string chinese, english;
};

// The panel's title, its close button and its hint (when it has one) in the run's language: one
// language at a time, switched by the language manager.
void SpeakBothLanguages(GameObject& panel, Words title, std::optional<Words> hint = std::nullopt) {
  Bilingual(panel.transform().Find("title")->gameObject(), std::move(title.chinese), std::move(title.english));
  Bilingual(panel.transform().Find("btnClose/Text")->gameObject(), "确定", "OK");
  if (hint) Bilingual(panel.transform().Find("hint")->gameObject(), std::move(hint->chinese), std::move(hint->english));
}

}  // namespace

GameObject& BuildDeveloperButtons(World& world, const HudBuild& hud) {
  Transform& corner = *hud.menu->transform().parent();
  // Under the menu button, away from the floor and the weapon bar.
  auto& strip = Box(world, corner, "developer", {1, 1}, {0, -114}, {300, 96});
  Paint(strip, Color{0.6f, 0.1f, 0.5f, 0.5f});
  auto& unlockAll = CaptionButton(world, strip.transform(), "BuyAllItems", {0.5f, 0.5f}, {0, 0}, {290, 86},
                                  "Unlock all (dev)", Color{0.95f, 0.6f, 0.95f, 1}, 30);
  unlockAll.GetComponent<RectTransform>()->SetPivot({0.5f, 0.5f});
  return unlockAll;
}

HudBuild BuildHud(World& world) {
  HudBuild out;
  auto& hud = CanvasRoot(world, "HUD", 0, out.cs1);
  CoinCounter(world, hud.transform(), out);
  SaveNoticeLine(world, hud);
  auto& weapons = Corner(world, hud.transform(), "weaponsCorner", {0, 0}, {300, 130}, {0.35f, 0.16f});
  out.showWeapons = &CaptionButton(world, weapons.transform(), "btnShowWeapons", {0, 0}, {0, 0}, {300, 130}, "Weapons", kButton, 48);
  // The menu button and, under it, the developer buttons when there are any.
  auto& menu = Corner(world, hud.transform(), "menuCorner", {1, 1}, {300, 210}, {0.3f, 0.24f});
  out.menu = &CaptionButton(world, menu.transform(), "btnMenu", {1, 1}, {0, 0}, {200, 96}, "Menu", Color{0.9f, 0.9f, 0.95f, 1}, 40);
  TreasureOffer(world, hud.transform());

  auto& bar = CanvasRoot(world, "WeaponBar", 1, out.cs2);
  Selector(world, bar.transform(), out);
  out.noMoney = &Panel(world, bar.transform(), "noMoneyUI", "Not enough coins!", {760, 420});
  auto& hint = Box(world, out.noMoney->transform(), "hint", {0.5f, 0.5f}, {0, 10}, {680, 90});
  Label(hint, "Hit the target to earn more", 34, Color{1, 0.85f, 0.3f, 1});
  SpeakBothLanguages(*out.noMoney, {"金币不足！", "Not enough coins!"}, Words{"击中目标赚更多金币", "Hit the target to earn more"});
  out.getAtkObj = &Panel(world, bar.transform(), "getAtkObjUI", "New weapon!", {640, 560});
  SpeakBothLanguages(*out.getAtkObj, {"新武器！", "New weapon!"});
  auto& picture = Box(world, out.getAtkObj->transform(), "Image", {0.5f, 0.5f}, {0, 20}, {220, 220});
  Paint(picture, Color::White()).raycastTarget = false;
  out.buttonTemplate = &WeaponButtonTemplate(world, out);
  return out;
}

}  // namespace content::game_scene
