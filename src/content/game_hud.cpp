// The play scene's interface: coin counter, weapon selector with its category lists and pages,
// the weapon-button template, the menu button and the two panels.
#include "content/game_parts.h"
#include "content/publisher_parts.h"
#include "engine/anim/animator.h"
#include "engine/render/texture.h"
#include "engine/ui/grid_layout.h"
#include "engine/ui/ui.h"
#include "game/arena/save_notice.h"
#include "game/arena/ShopList.h"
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
constexpr Color kTab{0.3f, 0.5f, 0.85f, 1};
constexpr Color kInk{0.1f, 0.08f, 0.05f, 1};

// A rectangle at `pos` from its anchor point, of `size`, pivot on the anchor.
GameObject& Box(World& world, Transform& parent, std::string name, Vec2 anchor, Vec2 pos, Vec2 size) {
  auto& obj = world.CreateObject(std::move(name), &parent);
  auto& rect = obj.AddComponent<RectTransform>();
  rect.SetAnchors(anchor, anchor);
  rect.SetPivot(anchor);
  rect.SetSizeDelta(size);
  rect.SetAnchoredPosition(pos);
  return obj;
}

// A rectangle that fills its parent, inset by `inset` on every side.
GameObject& Fill(World& world, Transform& parent, std::string name, float inset = 0) {
  auto& obj = world.CreateObject(std::move(name), &parent);
  auto& rect = obj.AddComponent<RectTransform>();
  rect.SetAnchors({0, 0}, {1, 1});
  rect.SetOffsets({inset, inset}, {-inset, -inset});
  return obj;
}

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

GameObject& CanvasRoot(World& world, std::string name, int order, engine::CanvasScaler*& scaler) {
  auto& root = world.CreateObject(std::move(name));
  root.AddComponent<RectTransform>();
  root.AddComponent<engine::Canvas>().sortingOrder = order;
  scaler = &root.AddComponent<engine::CanvasScaler>();
  scaler->referenceResolution = {1920, 1080};
  scaler->matchWidthOrHeight = 0.5f;
  return root;
}

// ----- the treasure offer, right: tap fast to fill the bar -----

void TreasureOffer(World& world, Transform& canvas) {
  auto& offer = CaptionButton(world, canvas, "btnTreasure", {1, 0.5f}, {-36, 120}, {220, 150}, "TREASURE",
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
  auto& box = Box(world, canvas, "coinBox", {0, 1}, {40, -40}, {380, 110});
  Paint(box, Color{0, 0, 0, 0.35f});
  engine::AnimationClip pop("play");
  pop.KeyScale(0, {1, 1, 1}).KeyScale(0.08f, {1.18f, 1.18f, 1}).KeyScale(0.22f, {1, 1, 1});
  box.AddComponent<engine::Animator>().SetClip("play", std::move(pop));
  auto& icon = Box(world, box.transform(), "coinIcon", {0, 0.5f}, {12, 0}, {86, 86});
  icon.GetComponent<RectTransform>()->SetPivot({0, 0.5f});
  Paint(icon, Color::White(), engine::Texture::Coin(64)).raycastTarget = false;
  auto& count = Box(world, box.transform(), "coinText", {0, 0.5f}, {112, 0}, {260, 96});
  count.GetComponent<RectTransform>()->SetPivot({0, 0.5f});
  out.coinText = &Label(count, "0", 64, Color{1, 0.95f, 0.6f, 1}, engine::TextAnchor::MiddleLeft);
}

// ----- top centre: a small line while progress is not being saved -----

void SaveNoticeLine(World& world, GameObject& hud) {
  auto& line = Box(world, hud.transform(), "saveNotice", {0.5f, 1}, {0, -12}, {620, 44});
  Paint(line, Color{0, 0, 0, 0.45f}).raycastTarget = false;
  auto& text = Fill(world, line.transform(), "Text");
  Label(text, "Progress is not being saved", 26, Color{1, 0.8f, 0.55f, 1});
  line.SetActive(false);
  hud.AddComponent<game::SaveNotice>().notice = engine::Ref<GameObject>(line);
}

// ----- weapon-button template -----

// The manager shows every copy at 1.5 times its size; the grid's cells are the scaled size.
constexpr float kButtonScale = 1.5f;
constexpr Vec2 kButtonSize{100, 114};

GameObject& WeaponButtonTemplate(World& world, HudBuild& out) {
  auto& root = world.CreateTemplate("weapon");
  root.AddComponent<RectTransform>().SetSizeDelta(kButtonSize);

  auto& attack = Box(world, root.transform(), "btnAtkObj", {0.5f, 0}, {0, 0}, {94, 94});
  attack.SetTag("btnAtkObj");
  Paint(attack, Color::White(), engine::Texture::Circle(64, Color{0.92f, 0.92f, 0.96f, 1}, 0.02f));
  auto& icon = Fill(world, attack.transform(), "icon", 9);
  Paint(icon, Color::White()).raycastTarget = false;
  attack.AddComponent<game::btncontrol>();
  // Its click shows the group's own auto-fire button (bound with the manager, BuildManager).
  attack.AddComponent<engine::Button>();
  out.templateAttack = &attack;

  auto& unlock = Box(world, root.transform(), "btnUnlock", {0.5f, 0}, {0, 0}, {94, 94});
  Paint(unlock, Color{0.05f, 0.05f, 0.08f, 0.72f});
  auto& price = Box(world, unlock.transform(), "coin", {0.5f, 1}, {0, -10}, {34, 34});
  Paint(price, Color::White(), engine::Texture::Coin(32)).raycastTarget = false;
  auto& piece = Box(world, unlock.transform(), "piece", {0.5f, 0}, {0, 8}, {90, 36});
  Label(piece, "0", 26, Color{1, 0.85f, 0.25f, 1});
  unlock.AddComponent<game::btncontrol>();

  auto& autoFire = Box(world, root.transform(), "btnAutoFire", {1, 1}, {2, -16}, {46, 28});
  autoFire.SetTag("btnAutoFire");
  Paint(autoFire, Color{1, 0.35f, 0.3f, 1});
  auto& autoText = Fill(world, autoFire.transform(), "Text");
  Label(autoText, "AUTO", 14, Color::White());
  Bilingual(autoText, "自动", "AUTO");
  autoFire.AddComponent<game::btncontrol>();
  out.templateAutoFire = &autoFire;

  auto& timer = Box(world, root.transform(), "timeText", {0.5f, 1}, {0, 0}, {100, 20});
  Label(timer, "", 18, Color{1, 1, 1, 1});

  auto& group = root.AddComponent<game::WeaponButton>();
  group.ButtonAttack = engine::Ref<GameObject>(attack);
  group.ButtonUnlock = engine::Ref<GameObject>(unlock);
  group.ButtonAutoFire = engine::Ref<GameObject>(autoFire);
  return root;
}

// ----- selector: tabs, four category lists, page buttons -----

// Above the weapons button and below the coin counter, on the left of the arena.
void Selector(World& world, Transform& canvas, HudBuild& out) {
  auto& panel = Box(world, canvas, "WeaponsSelector", {0, 0}, {24, 190}, {700, 720});
  Paint(panel, kPanel);
  out.selector = &panel;

  const char* tabNames[] = {"tabWeapon", "tabGun", "tabItem", "tabSpecial"};
  const char* captions[] = {"Weapon", "Gun", "Item", "Special"};
  const char* listNames[] = {"listWeapon", "listGun", "listItem", "listSpecial"};
  for (int i = 0; i < 4; ++i) {
    auto& tab = CaptionButton(world, panel.transform(), tabNames[i], {0, 1}, {15.0f + i * 170.0f, -14}, {160, 70},
                              captions[i], kTab, 32);
    tab.GetComponent<RectTransform>()->SetPivot({0, 1});
    out.tabs.push_back(&tab);

    auto& list = Box(world, panel.transform(), listNames[i], {0.5f, 1}, {0, -96}, {660, 533});
    auto& grid = list.AddComponent<engine::GridLayout>();
    grid.cellSize = kButtonSize * kButtonScale;
    grid.spacing = {20, 10};
    grid.columns = 4;
    list.AddComponent<game::ShopList>().ItemsCategory = static_cast<game::WeaponCategory>(i);
    list.GetComponent<game::ShopList>()->PageIndex = 0;
    if (i != 0) list.SetActive(false);  // the first list is the one shown at start
    out.lists.push_back(&list);
  }

  out.prev = &CaptionButton(world, panel.transform(), "PrevButton", {0, 0}, {15, 14}, {200, 76}, "<", kButton, 52);
  out.next = &CaptionButton(world, panel.transform(), "NextButton", {1, 0}, {-15, 14}, {200, 76}, ">", kButton, 52);
  panel.SetActive(false);
}

// A centred panel with a title, a close button and room for content; starts hidden.
GameObject& Panel(World& world, Transform& canvas, std::string name, std::string title, Vec2 size) {
  auto& panel = Box(world, canvas, std::move(name), {0.5f, 0.5f}, {0, 0}, size);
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

}  // namespace

GameObject& BuildDeveloperButtons(World& world, const HudBuild& hud) {
  Transform& canvas = *hud.menu->transform().parent();
  // Under the menu button, away from the floor and the weapon bar.
  auto& strip = Box(world, canvas, "developer", {1, 1}, {-36, -150}, {300, 96});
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
  out.showWeapons = &CaptionButton(world, hud.transform(), "btnShowWeapons", {0, 0}, {36, 36}, {300, 130}, "Weapons", kButton, 48);
  out.menu = &CaptionButton(world, hud.transform(), "btnMenu", {1, 1}, {-36, -36}, {200, 96}, "Menu", Color{0.9f, 0.9f, 0.95f, 1}, 40);
  TreasureOffer(world, hud.transform());

  auto& bar = CanvasRoot(world, "WeaponBar", 1, out.cs2);
  Selector(world, bar.transform(), out);
  out.noMoney = &Panel(world, bar.transform(), "noMoneyUI", "Not enough coins!", {760, 420});
  auto& hint = Box(world, out.noMoney->transform(), "hint", {0.5f, 0.5f}, {0, 10}, {680, 90});
  Label(hint, "金币不足 - hit the target to earn more", 34, Color{1, 0.85f, 0.3f, 1});
  out.getAtkObj = &Panel(world, bar.transform(), "getAtkObjUI", "New weapon!", {640, 560});
  auto& picture = Box(world, out.getAtkObj->transform(), "Image", {0.5f, 0.5f}, {0, 20}, {220, 220});
  Paint(picture, Color::White()).raycastTarget = false;
  out.buttonTemplate = &WeaponButtonTemplate(world, out);
  return out;
}

}  // namespace content::game_scene
