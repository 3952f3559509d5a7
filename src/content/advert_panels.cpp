/*
 * Builds three advert canvases from code: a full card, a corner icon with a small card, and a
 * loading mask. Each builder makes its root canvas and adds the game component first, because the
 * shared helpers bind every tap to that component by handler name. The helpers return pointers to
 * the objects they made, and the builder copies these into the component's public fields. The two
 * advert panels switch their changing parts off last, once everything is wired. What is shown
 * later, and with which picture layout, is left to the game components.
 */
#include "content/advert_panels.h"

#include <string>

#include "content/charselect_parts.h"
#include "content/publisher_parts.h"
#include "content/ui_rects.h"
#include "engine/core/world.h"
#include "engine/ui/ui.h"
#include "game/publisher/ADCanvasIconInfo.h"
#include "game/publisher/ADCanvasInfo.h"
#include "game/publisher/ZADMask.h"

namespace content {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Ref;
using engine::RectTransform;
using engine::TextAnchor;
using engine::Transform;
using engine::Vec2;
using engine::World;

// Every fixed text of the advert panels, in English and Chinese; the run's language picks one.
struct PanelText {
  const char* object;  // the name of the label's object
  const char* english;
  const char* chinese;
};
constexpr PanelText kAdBadge{"AdBadgeText", "Ad", "广告"};
constexpr PanelText kMaskLabel{"AdMaskLabel", "Loading advert...", "广告加载中..."};
constexpr const char* kCloseMark = "X";  // the same in every language
constexpr const char* kPlayMark = ">";

// All three canvases use this reference size, so the positions and sizes below are in units of a
// 1024 by 576 screen.
constexpr Vec2 kReference{1024, 576};  // the full panel sets its own scaler to this size
constexpr Color kShade{0.02f, 0.02f, 0.06f, 0.6f};
constexpr Color kCardTop{0.98f, 0.98f, 1, 1};
constexpr Color kCardBottom{0.88f, 0.9f, 0.96f, 1};
constexpr Color kCardEdge{0.35f, 0.38f, 0.55f, 1};
// Pictures are drawn tinted by their colour: nearly white, so a blank place still shows.
constexpr Color kPictureBlank{0.95f, 0.96f, 0.99f, 1};
constexpr Color kInk{0.12f, 0.12f, 0.2f, 1};
constexpr Color kSoftInk{0.38f, 0.4f, 0.5f, 1};
constexpr Color kActionTop{1, 0.62f, 0.2f, 1};
constexpr Color kActionBottom{0.92f, 0.4f, 0.08f, 1};
constexpr Color kCloseArea{0, 1, 1, 0};  // invisible until a test record says otherwise

// An image with a colour and no sprite. The reference goes back to the caller for further settings
// such as preserveAspect.
engine::Image& Plain(GameObject& obj, Color color) {
  auto& image = obj.AddComponent<engine::Image>();
  image.color = color;
  return image;
}

// The texture is made at half the box size with half the radius: the 660 by 440 card gets 330 by
// 220 pixels and a radius of 14. One pixel then covers two units, so RoundedBoard's border of at
// most 5 pixels shows up to 10 units wide.
engine::Image& Board(GameObject& obj, Vec2 size, float radius, Color top, Color bottom, Color edge) {
  auto& image = obj.AddComponent<engine::Image>();
  image.sprite.texture = charselect::RoundedBoard(static_cast<int>(size.x / 2), static_cast<int>(size.y / 2),
                                                  radius / 2, top, bottom, edge);
  return image;
}

// Labels take no taps. Most of them lie over a button, and the tap has to reach the button
// underneath.
engine::Text& Label(GameObject& obj, std::string text, int size, Color color, TextAnchor align) {
  auto& label = obj.AddComponent<engine::Text>();
  label.text = std::move(text);
  label.fontSize = size;
  label.color = color;
  label.alignment = align;
  label.raycastTarget = false;
  return label;
}

// A fixed text of the panels in the run's language.
void Words(GameObject& obj, const PanelText& words, int size, Color color) {
  // The label starts with the English words, then Bilingual gets both. The Chinese text is passed
  // first there, the reverse of the field order in PanelText.
  Label(obj, words.english, size, color, TextAnchor::MiddleCenter);
  Bilingual(obj, words.chinese, words.english);
}

// The handler is given as a string, so the compiler cannot check it: renaming a panel method means
// changing the name at the calls here too. Being a template, it serves both panel classes.
template <class Panel>
void OnTap(GameObject& obj, Panel& panel, const char* handler) {
  obj.AddComponent<engine::Button>().onClick.AddBoundListener(panel, handler);
}

// The order decides which canvas lies on top: the mask has 899, the full panel 900 and the icon
// panel 901, so an advert is drawn over the mask.
GameObject& Canvas(World& world, std::string name, int order, float match) {
  auto& root = world.CreateObject(std::move(name));
  root.AddComponent<RectTransform>();
  root.AddComponent<engine::Canvas>().sortingOrder = order;
  auto& scaler = root.AddComponent<engine::CanvasScaler>();
  scaler.referenceResolution = kReference;
  scaler.matchWidthOrHeight = match;
  return root;
}

// The picture places of one panel; both panels have the same set.
struct Layouts {
  // Plain pointers to objects the world owns, used only to carry them from PictureArea to the
  // panel's fields. PictureArea fills every one, so the builders dereference them without a check.
  GameObject* imageGroup = nullptr;
  engine::Image* image = nullptr;
  GameObject* smallGroup = nullptr;
  engine::Image* smallImage = nullptr;
  GameObject* threeGroup = nullptr;
  std::vector<Ref<engine::Image>> threeImages;
  GameObject* videoGroup = nullptr;
  engine::Image* video = nullptr;
};

// The picture area of a card: one group per layout over the same rectangle, a tap on any of them
// is an advert click.
template <class Panel>
Layouts PictureArea(World& world, Transform& card, Panel& panel, Vec2 pos, Vec2 size) {
  Layouts l;
  // Every group gets the same position and size, so they cover each other and only one is meant to
  // be active at a time. Both panel builders switch all four off.
  auto group = [&](const char* name) -> GameObject& {
    GameObject& g = Box(world, card, name, {0.5f, 0.5f}, pos, size);
    OnTap(g, panel, "clickNativeBtn");
    return g;
  };
  l.imageGroup = &group("AdImageGroup");
  Plain(*l.imageGroup, Color{0.84f, 0.86f, 0.92f, 1});
  l.image = &Plain(Fill(world, l.imageGroup->transform(), "AdImage"), kPictureBlank);
  // A picture of another shape keeps its proportions, and the group's own colour shows in the
  // space left over.
  l.image->preserveAspect = true;

  l.smallGroup = &group("AdSmallGroup");
  // The clear image gives the whole group a surface for taps, not just the picture at its left
  // side.
  Plain(*l.smallGroup, Color{0, 0, 0, 0});
  // The box is about 4 to 3: a height of 262 gives a width of 348, a height of 150 gives 199.5.
  GameObject& small = Box(world, l.smallGroup->transform(), "AdSmallImage", {0, 0.5f}, {0, 0}, {size.y * 1.33f, size.y});
  l.smallImage = &Plain(small, kPictureBlank);
  l.smallImage->preserveAspect = true;

  l.threeGroup = &group("AdThreeGroup");
  Plain(*l.threeGroup, Color{0.3f, 0.31f, 0.36f, 1});  // the first picture, dimmed, behind the three
  // Three cells and four gaps fill the width. For 612 a cell is (612 - 40) / 3 = 190.67, the cells
  // start at 10, 210.67 and 411.33, and the last ends at 602, one gap before the edge.
  const float gap = 10, cell = (size.x - 4 * gap) / 3;
  for (int i = 0; i < 3; ++i) {
    GameObject& pic = Box(world, l.threeGroup->transform(), "AdThreeImage" + std::to_string(i + 1), {0, 0.5f},
                          {gap + static_cast<float>(i) * (cell + gap), 0}, {cell, size.y - 2 * gap});
    engine::Image& tile = Plain(pic, kPictureBlank);
    tile.preserveAspect = true;
    // Added in the order of the names, so index 0 holds AdThreeImage1.
    l.threeImages.emplace_back(tile);
  }

  l.videoGroup = &group("AdVideoGroup");
  Plain(*l.videoGroup, Color{0.05f, 0.05f, 0.08f, 1});
  l.video = &Plain(Fill(world, l.videoGroup->transform(), "Advideo"), kPictureBlank);
  l.video->preserveAspect = true;
  GameObject& play = Box(world, l.videoGroup->transform(), "AdPlayMark", {0.5f, 0.5f}, {0, 0}, {64, 64});
  // The mark takes no taps, so a tap on it still counts as a tap on the video group.
  Board(play, {64, 64}, 30, {0, 0, 0, 0.55f}, {0, 0, 0, 0.55f}, {1, 1, 1, 0.9f}).raycastTarget = false;
  Label(Fill(world, play.transform(), "label"), kPlayMark, 30, Color::White(), TextAnchor::MiddleCenter);
  return l;
}

// The close area in the card's upper right corner, with its visible mark.
template <class Panel>
std::pair<GameObject*, GameObject*> CloseButton(World& world, Transform& parent, Panel& panel, const char* areaName,
                                                const char* markName, float size) {
  // Two nested buttons with different handlers: the mark calls onNativeClose, the larger area
  // around it calls clickNativeCloseBg. Keep them apart, as the panel is told which of the two was
  // hit.
  GameObject& area = Box(world, parent, areaName, {1, 1}, {0, 0}, {size, size});
  Plain(area, kCloseArea);
  OnTap(area, panel, "clickNativeCloseBg");
  const float mark = size * 0.55f;
  GameObject& x = Box(world, area.transform(), markName, {0.5f, 0.5f}, {0, 0}, {mark, mark});
  // Board halves the size and radius it is given, so doubling the size here gives a texture at
  // full resolution. An area of 64 has a mark of 35.2, hence 35 pixels with a radius of about half
  // that, which makes a circle.
  Board(x, {mark * 2, mark * 2}, mark, {0.25f, 0.25f, 0.32f, 0.85f}, {0.12f, 0.12f, 0.18f, 0.85f}, {1, 1, 1, 0.9f});
  OnTap(x, panel, "onNativeClose");
  Label(Fill(world, x.transform(), "label"), kCloseMark, static_cast<int>(mark * 0.6f), Color::White(),
        TextAnchor::MiddleCenter);
  return {&area, &x};
}

// Title, source and the "Ad" badge; a tap on the group may count as an advert click.
template <class Panel>
std::pair<engine::Text*, engine::Text*> TextGroup(World& world, GameObject& group, Panel& panel, float titleSize) {
  Plain(group, Color{0, 0, 0, 0});
  OnTap(group, panel, "clickNativeTextGroup");
  GameObject& badge = Box(world, group.transform(), "AdBadge", {0, 1}, {0, 0}, {46, 24});
  Board(badge, {46, 24}, 8, {0.3f, 0.32f, 0.42f, 1}, {0.22f, 0.24f, 0.34f, 1}, {0, 0, 0, 0}).raycastTarget = false;
  Words(Fill(world, badge.transform(), kAdBadge.object), kAdBadge, 15, Color::White());
  // The title starts at 56, the 46 of the badge plus a gap of 10.
  GameObject& title = Box(world, group.transform(), "AdTitle", {0, 1}, {56, 0}, {420, titleSize * 1.4f});
  auto& titleText = Label(title, "", static_cast<int>(titleSize), kInk, TextAnchor::MiddleLeft);
  titleText.wrap = false;
  GameObject& source = Box(world, group.transform(), "AdSourceText", {0, 0}, {0, 0}, {420, 24});
  auto& sourceText = Label(source, "", 17, kSoftInk, TextAnchor::MiddleLeft);
  return {&titleText, &sourceText};
}

// The panel component sits on the root, which stays active; only NativeAd and the layout groups
// below it are switched off.
game::ADCanvasInfo& FullPanel(World& world) {
  GameObject& root = Canvas(world, "ADCanvasInfo", 900, 1);
  auto& panel = root.AddComponent<game::ADCanvasInfo>();
  GameObject& nativeAd = Fill(world, root.transform(), "NativeAd");
  Plain(nativeAd, kShade);  // also keeps taps off the scene while the advert is up
  const Vec2 cardSize{660, 440};
  GameObject& card = Box(world, nativeAd.transform(), "AdCard", {0.5f, 0.5f}, {0, 0}, cardSize);
  Board(card, cardSize, 28, kCardTop, kCardBottom, kCardEdge);

  GameObject& textGroup = Box(world, card.transform(), "AdTextGroup", {0, 1}, {24, -20}, {500, 64});
  auto [title, source] = TextGroup(world, textGroup, panel, 26);
  // 612 leaves a margin of 24 on each side of the 660 card, in line with the text group's left
  // offset.
  Layouts l = PictureArea(world, card.transform(), panel, {0, 6}, {612, 262});

  GameObject& button = Box(world, card.transform(), "AdBtn", {1, 0}, {-24, 20}, {210, 60});
  Board(button, {210, 60}, 24, kActionTop, kActionBottom, {0.6f, 0.25f, 0.04f, 1});
  OnTap(button, panel, "onNativeDownload");
  auto& caption = Label(Fill(world, button.transform(), "AdBtnText"), "", 24, Color::White(), TextAnchor::MiddleCenter);
  auto [closeArea, closeMark] = CloseButton(world, card.transform(), panel, "AdCloseBtn", "AdCloseIcon", 64);

  // Title, source, caption and pictures are still blank here. The component can only reach them
  // through these fields, so a new part needs its own line.
  panel.NativeAd = nativeAd;
  panel.AdImageGroup = *l.imageGroup;
  panel.AdImage = *l.image;
  panel.AdTextGroup = textGroup;
  panel.AdSmallGroup = *l.smallGroup;
  panel.AdSmallImage = *l.smallImage;
  panel.AdThreeGroup = *l.threeGroup;
  panel.AdThreeImages = l.threeImages;
  panel.AdVideoGroup = *l.videoGroup;
  panel.Advideo = *l.video;
  panel.AdCloseBtn = *closeArea;
  panel.AdCloseIcon = *closeMark;
  panel.AdBtn = button;
  panel.AdBtnText = caption;
  panel.AdSourceText = *source;
  panel.AdTitle = *title;
  // The text group, button and close area are not listed because they lie under NativeAd and
  // disappear with it. The layout groups are switched off one by one, so that showing NativeAd
  // alone brings up no picture layout.
  for (GameObject* g : {&nativeAd, l.imageGroup, l.smallGroup, l.threeGroup, l.videoGroup}) g->SetActive(false);
  return panel;
}

// Holds two forms of the same advert in one corner, the small floating icon and the card, both
// wired to one component.
game::ADCanvasIconInfo& IconPanel(World& world) {
  GameObject& root = Canvas(world, "ADCanvasIconInfo", 901, 1);
  auto& panel = root.AddComponent<game::ADCanvasIconInfo>();
  GameObject& group = Fill(world, root.transform(), "Icon_NativeGroup");

  const Vec2 miniSize{120, 120};
  GameObject& mini = Box(world, group.transform(), "Icon_miniAD", {1, 1}, {-20, -20}, miniSize);
  // With the pivot in the middle, scaling or turning the icon works about its centre and not its
  // corner.
  mini.GetComponent<RectTransform>()->SetPivot({0.5f, 0.5f});
  Board(mini, miniSize, 24, kCardTop, kCardBottom, kCardEdge);
  GameObject& miniImage = Fill(world, mini.transform(), "Icon_miniAdImage", 8);
  Plain(miniImage, kPictureBlank);
  OnTap(miniImage, panel, "clickNativeBtn");
  // This closer and the card's closer below bind the same two handler names on the same panel, so
  // the handler name does not tell which form was closed.
  auto [miniClose, miniMark] = CloseButton(world, mini.transform(), panel, "Icon_miniAdCloseBtn",
                                           "Icon_miniAdCloseIcon", 40);

  const Vec2 cardSize{400, 250};
  GameObject& card = Box(world, group.transform(), "Icon_NativeAd", {1, 1}, {-20, -20}, cardSize);
  card.GetComponent<RectTransform>()->SetPivot({0.5f, 0.5f});
  Board(card, cardSize, 22, kCardTop, kCardBottom, kCardEdge);
  GameObject& textGroup = Box(world, card.transform(), "Icon_AdTextGroup", {0, 1}, {14, -12}, {300, 56});
  auto [title, source] = TextGroup(world, textGroup, panel, 18);
  Layouts l = PictureArea(world, card.transform(), panel, {0, -22}, {372, 150});
  auto [closeArea, closeMark] = CloseButton(world, card.transform(), panel, "Icon_AdCloseBtn", "Icon_AdCloseIcon", 44);

  panel.Icon_NativeGroup = group;
  panel.Icon_miniAD = mini;
  // The dereference relies on Plain having put an Image on this object above.
  panel.Icon_miniAdImage = *miniImage.GetComponent<engine::Image>();
  panel.Icon_miniAdCloseBtn = *miniClose;
  panel.Icon_miniAdCloseIcon = *miniMark;
  panel.Icon_NativeAd = card;
  panel.Icon_AdImageGroup = *l.imageGroup;
  panel.Icon_AdImage = *l.image;
  panel.Icon_AdTextGroup = textGroup;
  panel.Icon_AdSmallGroup = *l.smallGroup;
  panel.Icon_AdSmallImage = *l.smallImage;
  panel.Icon_AdThreeGroup = *l.threeGroup;
  panel.Icon_AdThreeImages = l.threeImages;
  panel.Icon_AdVideoGroup = *l.videoGroup;
  panel.Icon_Advideo = *l.video;
  panel.Icon_AdCloseBtn = *closeArea;
  panel.Icon_AdCloseIcon = *closeMark;
  panel.Icon_AdSourceText = *source;
  panel.Icon_AdTitle = *title;
  // Unlike in the full panel, the group around both forms stays active. The icon and the card are
  // switched off separately, so either can be shown without the other.
  for (GameObject* g : {&mini, &card, l.imageGroup, l.smallGroup, l.threeGroup, l.videoGroup}) g->SetActive(false);
  return panel;
}

// The mask has no button of its own: it is a dark, mostly opaque sheet with one label, and the
// component reaches it through View.
game::ZADMask& Mask(World& world) {
  GameObject& root = Canvas(world, "ZADMask", 899, 1);
  auto& mask = root.AddComponent<game::ZADMask>();
  GameObject& view = Fill(world, root.transform(), "AdMaskView");
  Plain(view, Color{0, 0, 0, 0.7f});
  Words(Fill(world, view.transform(), kMaskLabel.object), kMaskLabel, 30, Color::White());
  mask.View = view;
  return mask;
}

}  // namespace

// The pointers refer to components owned by the world, so the caller must not delete them, and may
// ignore them. Each call adds a further set of three canvases, so call it once per scene build.
AdvertPanelsBuild AddAdvertPanels(World& world) {
  AdvertPanelsBuild build;
  build.panel = &FullPanel(world);
  build.icon = &IconPanel(world);
  build.mask = &Mask(world);
  return build;
}

}  // namespace content
