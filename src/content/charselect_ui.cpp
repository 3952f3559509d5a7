// The menu's interface: the coin counter, the main menu with its play, shop and settings
// buttons and the outside links, the shop with its item-type tabs, item and parts browsers, the
// settings with the volume sliders, the rate window and the panel for too few coins.
#include "content/charselect_parts.h"
#include "content/publisher_parts.h"
#include "content/ui_rects.h"
#include "engine/ui/ui.h"
#include "game/menu/hide_after_seconds.h"

namespace content::charselect {
namespace {

using engine::Color;
using engine::GameObject;
using engine::RectTransform;
using engine::TextAnchor;
using engine::Transform;
using engine::Vec2;
using engine::World;

// All positions, sizes and font sizes below are in units of this canvas; the scaler set up in
// BuildMenuUi fits them to the real screen.
constexpr Vec2 kReference{1920, 1080};

// Colours of one kind of button: the vertical gradient of its face, its outline, and the ink of
// its caption.
struct Style {
  Color top, bottom, border, ink;
};
constexpr Style kGreen{{0.45f, 0.88f, 0.35f, 1}, {0.2f, 0.62f, 0.2f, 1}, {0.1f, 0.35f, 0.1f, 1}, {1, 1, 1, 1}};
constexpr Style kGold{{1, 0.86f, 0.35f, 1}, {0.95f, 0.6f, 0.12f, 1}, {0.55f, 0.3f, 0.05f, 1}, {0.3f, 0.15f, 0.02f, 1}};
constexpr Style kBlue{{0.4f, 0.7f, 1, 1}, {0.2f, 0.42f, 0.9f, 1}, {0.1f, 0.2f, 0.5f, 1}, {1, 1, 1, 1}};
constexpr Style kPlain{{0.95f, 0.93f, 1, 1}, {0.8f, 0.78f, 0.9f, 1}, {0.4f, 0.36f, 0.55f, 1}, {0.2f, 0.16f, 0.32f, 1}};
constexpr Style kRed{{1, 0.45f, 0.45f, 1}, {0.8f, 0.2f, 0.25f, 1}, {0.45f, 0.08f, 0.1f, 1}, {1, 1, 1, 1}};
constexpr Color kBoardTop{0.2f, 0.15f, 0.36f, 0.94f};
constexpr Color kBoardBottom{0.13f, 0.09f, 0.25f, 0.94f};
constexpr Color kBoardEdge{0.55f, 0.45f, 0.85f, 1};
constexpr Color kTitleInk{1, 0.9f, 0.45f, 1};

// With a null texture only the tint is left, which is how the shop's divider and the dimming
// behind a modal window are drawn. The image is returned so that the caller can switch off
// raycastTarget.
engine::Image& Picture(GameObject& obj, std::shared_ptr<engine::Texture> texture, Color tint = Color::White()) {
  auto& image = obj.AddComponent<engine::Image>();
  image.color = tint;
  image.sprite.texture = std::move(texture);
  return image;
}

// A rounded board the size of the object's rectangle, drawn at half resolution.
engine::Image& Board(GameObject& obj, Vec2 size, float radius, Color top, Color bottom, Color border) {
  // The radius is halved along with the size, so the corners keep their proportion when the image
  // is stretched back. A 680 x 190 button with radius 57 gets a 340 x 95 texture with radius 28.5.
  // The lower limit of 8 pixels keeps a very small or thin box from producing an empty texture.
  const int w = std::max(8, static_cast<int>(size.x / 2)), h = std::max(8, static_cast<int>(size.y / 2));
  return Picture(obj, RoundedBoard(w, h, radius / 2, top, bottom, border));
}

engine::Text& Label(GameObject& obj, std::string text, int size, Color color, TextAnchor align = TextAnchor::MiddleCenter) {
  auto& label = obj.AddComponent<engine::Text>();
  label.text = std::move(text);
  label.fontSize = size;
  label.color = color;
  label.alignment = align;
  label.raycastTarget = false;  // the press goes to the control under it
  return label;
}

// Creates the interface piece by piece and records in the MenuUiBuild whatever later code must
// reach. It holds both the world and the result by reference, so they must outlive it. Button and
// RoundButton register each control under a key, and the screen methods store the objects, labels
// and sliders in named fields.
class Builder {
 public:
  Builder(World& world, MenuUiBuild& out) : world_(world), out_(out) {}

  // Builds the board, the control and a stretched caption child. The corner radius is 0.3 of the
  // shorter side, so wide and narrow buttons look alike.
  engine::Button& Button(Transform& parent, std::string name, Vec2 anchor, Vec2 pos, Vec2 size, std::string caption,
                         const Style& style, int fontSize, std::string key = {}) {
    auto& obj = Box(world_, parent, name, anchor, pos, size);
    Board(obj, size, std::min(size.x, size.y) * 0.3f, style.top, style.bottom, style.border);
    auto& button = obj.AddComponent<engine::Button>();
    // The child's name matters: the bilingual captions and the part browser's price label are
    // looked up later as "Text".
    auto& text = Fill(world_, obj.transform(), "Text");
    Label(text, std::move(caption), fontSize, style.ink);
    // Keys must be unique, since MenuUiBuild::Find returns the first match. Both back buttons are
    // named "btnBack", so they pass "CharSelect/btnBack" and "Settings/btnBack" instead of relying
    // on the name.
    out_.buttons.emplace_back(key.empty() ? name : key, &button);
    return button;
  }
  // A round button with a short caption, for the links.
  engine::Button& RoundButton(Transform& parent, std::string name, Vec2 pos, std::string caption, Color color) {
    auto& obj = Box(world_, parent, name, {0, 0}, pos, {120, 120});
    // The circle is drawn white and coloured through the image's tint, so the same texture recipe
    // serves every link colour.
    Picture(obj, engine::Texture::Circle(96, Color::White(), 0.04f), color);
    auto& button = obj.AddComponent<engine::Button>();
    Label(Fill(world_, obj.transform(), "Text"), std::move(caption), 52, Color::White());
    out_.buttons.emplace_back(name, &button);
    return button;
  }
  GameObject& Panel(Transform& parent, std::string name, Vec2 anchor, Vec2 pos, Vec2 size, std::string title) {
    auto& panel = Box(world_, parent, std::move(name), anchor, pos, size);
    Board(panel, size, 56, kBoardTop, kBoardBottom, kBoardEdge);
    // NoMoneyPanel finds this child by the name "title" to translate it. The box is 80 narrower
    // than the panel, which keeps a long title off the rounded border.
    auto& caption = Box(world_, panel.transform(), "title", {0.5f, 1}, {0, -26}, {size.x - 80, 110});
    Label(caption, std::move(title), 72, kTitleInk);
    return panel;
  }
  GameObject& Screen(Transform& canvas, std::string name) { return Fill(world_, canvas, std::move(name)); }

  // Parented to the canvas rather than to a screen, so the counter stays visible while the menu,
  // shop and settings are switched on and off.
  void CoinCounter(Transform& canvas) {
    auto& box = Box(world_, canvas, "coinBox", {0, 1}, {36, -30}, {400, 110});
    Board(box, {400, 110}, 55, Color{0, 0, 0, 0.45f}, Color{0, 0, 0, 0.55f}, Color{1, 0.8f, 0.3f, 0.8f});
    auto& icon = Box(world_, box.transform(), "coinIcon", {0, 0.5f}, {14, 0}, {84, 84});
    icon.GetComponent<RectTransform>()->SetPivot({0, 0.5f});
    Picture(icon, engine::Texture::Coin(64)).raycastTarget = false;
    auto& count = Box(world_, box.transform(), "coinText", {0, 0.5f}, {116, 0}, {270, 96});
    count.GetComponent<RectTransform>()->SetPivot({0, 0.5f});
    out_.coinText = &Label(count, "0", 64, Color{1, 0.93f, 0.55f, 1}, TextAnchor::MiddleLeft);
  }

  // The only screen built here that is left active; the shop, the settings and both modal windows
  // end their build switched off.
  void MainMenu(Transform& canvas, bool developer) {
    auto& menu = Screen(canvas, "Menu");
    out_.menu = &menu;
    Transform& m = menu.transform();
    auto& title = Box(world_, m, "gameTitle", {0, 1}, {110, -150}, {900, 150});
    // Without wrapping the name stays on one line even if it is wider than its box.
    Label(title, "ARENA BASH", 112, kTitleInk).wrap = false;
    auto& tagline = Box(world_, m, "tagline", {0, 1}, {110, -300}, {900, 60});
    Label(tagline, "Dress him up. Knock him down.", 40, Color{1, 1, 1, 0.9f});

    Button(m, "btnPlay", {0, 0.5f}, {190, 50}, {680, 190}, "PLAY", kGreen, 104);
    Button(m, "btnShop", {0, 0.5f}, {190, -140}, {680, 125}, "SHOP", kGold, 64);
    Button(m, "btnSettings", {0, 0.5f}, {190, -280}, {680, 125}, "SETTINGS", kBlue, 60);
    FreeCoinButton(m);
    out_.nativeAdBtn = &Button(m, "btnNativeAd", {1, 1}, {-40, -170}, {300, 90}, "AD", kBlue, 40).gameObject();
    // Bilingual is given the caption child, not the button, because the Text component sits on the
    // child.
    Bilingual(out_.nativeAdBtn->transform().Find("Text")->gameObject(), "精彩推荐", "AD");

    // The three arrays are read with the same index, so a new link needs an entry in each and a
    // higher loop limit. The buttons are 120 wide at a step of 160: x = 210, 370, 530 and 690,
    // with gaps of 40.
    const Color linkColors[] = {{0.23f, 0.35f, 0.6f, 1}, {0.86f, 0.3f, 0.22f, 1}, {0.9f, 0.12f, 0.12f, 1}, {0.25f, 0.7f, 0.4f, 1}};
    const char* names[] = {"btnFacebook", "btnGplus", "btnYoutube", "btnMoreGames"};
    const char* captions[] = {"f", "G+", "▶", "+"};
    for (int i = 0; i < 4; ++i) RoundButton(m, names[i], {210.0f + 160.0f * static_cast<float>(i), 40}, captions[i], linkColors[i]);

    // In other runs these two keys are not registered at all, so Find returns null for them.
    if (developer) {
      Button(m, "btnDeleteAllPrefs", {1, 0}, {-40, 40}, {300, 90}, "Erase all", kRed, 36);
      Button(m, "btnAddMoreMoney", {1, 0}, {-360, 40}, {300, 90}, "+100000", kGold, 36);
    }
  }

  // "FREE" with the offer's price under it ("+50"), written by the offer itself.
  void FreeCoinButton(Transform& m) {
    // The button's own caption stays empty because two extra children share its face: the word in
    // the upper half and the price in the lower half.
    auto& button = Button(m, "btnFreeCoin", {1, 1}, {-40, -40}, {300, 110}, "", kGreen, 40);
    auto& caption = Box(world_, button.transform(), "caption", {0.5f, 1}, {0, -4}, {280, 56});
    Label(caption, "FREE", 40, kGreen.ink);
    Bilingual(caption, "免费金币", "FREE");
    auto& price = Box(world_, button.transform(), "freeCoinText", {0.5f, 0}, {0, 4}, {280, 50});
    out_.freeCoinText = &Label(price, "", 36, kGreen.ink);
    out_.freeCoinBtn = &button.gameObject();
  }

  // Builds the item browser in the upper part of the board and the stand decorations below the
  // divider. The fields stored in out_ are what later code uses to show the browsed item, its
  // price and the matching button.
  void Shop(Transform& canvas) {
    auto& shop = Screen(canvas, "CharSelect");
    out_.charSelect = &shop;
    Transform& s = shop.transform();
    const Vec2 size{840, 980};
    auto& board = Panel(s, "shopBoard", {1, 0.5f}, {-40, 0}, size, "SHOP");
    Transform& b = board.transform();

    // The index is the item type, both in kItemTypeCaptions and in out_.tabs, and the keys run
    // from "tab 0" to "tab 4". A step of 158 for a width of 148 leaves gaps of 10; the last tab
    // ends at 30 + 4 * 158 + 148 = 810, so the 840 wide board keeps a margin of 30 on both sides.
    for (int i = 0; i < 5; ++i) {
      auto& tab = Button(b, "tab " + std::to_string(i), {0, 1}, {30.0f + 158.0f * static_cast<float>(i), -150}, {148, 86},
                         kItemTypeCaptions[i], kPlain, 30);
      tab.gameObject().GetComponent<RectTransform>()->SetPivot({0, 1});
      out_.tabs.push_back(&tab.gameObject());
    }
    auto& name = Box(world_, b, "itemName", {0.5f, 1}, {0, -270}, {700, 80});
    out_.itemName = &Label(name, "", 54, Color::White());

    // A bare container without an image; it groups the icon and the number so that they can be
    // moved together.
    auto& priceBox = Box(world_, b, "PriceBox", {0.5f, 1}, {0, -370}, {360, 110});
    auto& icon = Box(world_, priceBox.transform(), "Image", {0, 0.5f}, {20, 0}, {80, 80});
    icon.GetComponent<RectTransform>()->SetPivot({0, 0.5f});
    out_.priceIcon = &Picture(icon, engine::Texture::Coin(64));
    out_.priceIcon->raycastTarget = false;
    auto& price = Box(world_, priceBox.transform(), "pieceText", {0, 0.5f}, {116, 0}, {230, 96});
    price.GetComponent<RectTransform>()->SetPivot({0, 0.5f});
    out_.pieceText = &Label(price, "0", 62, Color{1, 0.9f, 0.4f, 1}, TextAnchor::MiddleLeft);
    // Only the number starts hidden; the icon beside it stays on and is controlled separately
    // through out_.priceIcon.
    price.SetActive(false);

    Button(b, "btnPrevItem", {0, 1}, {40, -370}, {150, 110}, "<", kPlain, 72);
    Button(b, "btnNextItem", {1, 1}, {-40, -370}, {150, 110}, ">", kPlain, 72);
    // The buy and select buttons occupy the same rectangle, so just one of them may be active at a
    // time. Code that shows one must hide the other; the build starts with select shown.
    out_.buyBtn = &Button(b, "btnBuy", {0.5f, 1}, {0, -520}, {460, 130}, "BUY", kGold, 64);
    out_.selectBtn = &Button(b, "btnSelect", {0.5f, 1}, {0, -520}, {460, 130}, "WEAR", kGreen, 64);
    out_.buyBtn->gameObject().SetActive(false);

    auto& line = Box(world_, b, "divider", {0.5f, 1}, {0, -690}, {720, 4});
    // No texture, just white at 18 percent opacity, and it takes no presses.
    Picture(line, nullptr, Color{1, 1, 1, 0.18f}).raycastTarget = false;
    auto& decor = Box(world_, b, "decorCaption", {0.5f, 1}, {0, -710}, {720, 60});
    Label(decor, "Stand decorations", 40, Color{1, 1, 1, 0.85f});
    Button(b, "btnPrevPart", {0, 1}, {90, -800}, {130, 110}, "<", kPlain, 64);
    Button(b, "btnNextPart", {1, 1}, {-90, -800}, {130, 110}, ">", kPlain, 64);
    auto& buyPart = Button(b, "btnBuyPart", {0.5f, 1}, {0, -800}, {360, 110}, "买", kGold, 56);
    // The label is kept so that its text can be rewritten for the browsed part; the button itself
    // is reached with the key "btnBuyPart".
    out_.btnBuyText = buyPart.gameObject().transform().Find("Text")->gameObject().GetComponent<engine::Text>();

    // A child of the screen, not of the board, so it sits in the screen's lower left corner.
    Button(s, "btnBack", {0, 0}, {40, 40}, {280, 110}, "BACK", kPlain, 52, "CharSelect/btnBack");

    auto& toast = Box(world_, s, "succesText", {0, 0}, {360, 40}, {600, 110});
    Board(toast, {600, 110}, 50, Color{0.1f, 0.55f, 0.25f, 0.92f}, Color{0.05f, 0.4f, 0.18f, 0.92f}, Color{1, 1, 1, 0.9f});
    // The text shares one object with its board, so activating that object shows both. It starts
    // empty and inactive: set the text before switching it on.
    out_.succesText = &Label(toast, "", 56, Color::White());
    toast.AddComponent<game::HideAfterSeconds>().seconds = 1.5f;
    toast.SetActive(false);
    // Switched off last, with its children already in their opening states; activating the shop
    // brings back exactly those states.
    shop.SetActive(false);
  }

  // Builds one settings row at height y and returns the slider; the label for its number comes
  // back through the value reference. The Fill and Handle objects are handed to the slider, which
  // moves them as its value changes.
  engine::Slider& VolumeSlider(Transform& parent, std::string name, float y, std::string caption, engine::Text*& value) {
    auto& label = Box(world_, parent, name + " caption", {0, 1}, {70, y}, {260, 80});
    Label(label, std::move(caption), 48, Color::White(), TextAnchor::MiddleLeft);
    // The track is 40 high and the caption 80, so starting 20 lower centres the track on the
    // caption's row.
    auto& obj = Box(world_, parent, name, {0, 1}, {340, y - 20}, {420, 40});
    auto& slider = obj.AddComponent<engine::Slider>();
    Board(Fill(world_, obj.transform(), "Background"), {420, 40}, 20, Color{0, 0, 0, 0.5f}, Color{0, 0, 0, 0.4f}, Color{0, 0, 0, 0});
    auto& fillArea = Fill(world_, obj.transform(), "Fill Area");
    auto& fill = Fill(world_, fillArea.transform(), "Fill");
    // Takes no presses, so a press on the filled part reaches the background behind it.
    Board(fill, {420, 40}, 20, Color{1, 0.85f, 0.3f, 1}, Color{0.95f, 0.6f, 0.15f, 1}, Color{0, 0, 0, 0}).raycastTarget = false;
    auto& handleArea = Fill(world_, obj.transform(), "Handle Slide Area");
    auto& handle = world_.CreateObject("Handle", &handleArea.transform());
    auto& handleRect = handle.AddComponent<RectTransform>();
    // Anchored to the full height of its area, the handle takes its height from the area plus the
    // size delta: 40 + 28 = 68, beside a width of 64. That makes it nearly round and taller than
    // the track.
    handleRect.SetAnchors({0, 0}, {0, 1});
    handleRect.SetPivot({0.5f, 0.5f});
    handleRect.SetSizeDelta({64, 28});
    Picture(handle, engine::Texture::Circle(64, Color::White(), 0.08f));
    slider.fillRect = fill.GetComponent<RectTransform>();
    slider.handleRect = &handleRect;
    // Whole steps from 0 to 10, so code that needs a volume from 0 to 1 has to divide by 10.
    slider.SetMinValue(0);
    slider.SetMaxValue(10);
    slider.SetWholeNumbers(true);
    auto& number = Box(world_, parent, name + " value", {1, 1}, {-50, y}, {90, 80});
    // Nothing here links this text to the slider. Whoever sets or listens to the slider must also
    // write the number.
    value = &Label(number, "5", 48, kTitleInk);
    return slider;
  }

  // A single board rather than a full screen, with the two volume rows 130 apart. Back and save
  // are separate buttons, so leaving and keeping the changes can be handled differently.
  void SettingsPanel(Transform& canvas) {
    auto& panel = Panel(canvas, "Settings", {0.5f, 0.5f}, {0, 0}, {960, 760}, "SETTINGS");
    out_.settings = &panel;
    Transform& p = panel.transform();
    out_.musicSlider = &VolumeSlider(p, "MusicSlider", -190, "Music", out_.musicValue);
    out_.effectsSlider = &VolumeSlider(p, "EffectsSlider", -320, "Effects", out_.effectsValue);
    auto& privacy = Button(p, "btnPrivacy", {0.5f, 1}, {0, -450}, {520, 90}, "Privacy policy", kPlain, 40);
    Bilingual(privacy.gameObject().transform().Find("Text")->gameObject(), "隐私政策", "Privacy policy");
    Button(p, "btnBack", {0, 0}, {70, 50}, {340, 120}, "BACK", kPlain, 52, "Settings/btnBack");
    Button(p, "btnSave", {1, 0}, {-70, 50}, {340, 120}, "SAVE", kGreen, 56);
    panel.SetActive(false);
  }

  // A window over a dimmed screen: the object `name` covers the screen (and takes every press
  // outside the board); the board with its title sits in the middle.
  struct ModalBuild {
    // Switch this object to open or close the window; the board is its child and follows.
    GameObject* modal;
    // Parent for the window's texts. The buttons go on the modal object instead.
    Transform* board;
  };
  // The window is returned active. Each caller adds its contents and then switches it off.
  ModalBuild Modal(Transform& canvas, std::string name, Vec2 size, std::string title) {
    auto& modal = Screen(canvas, std::move(name));
    Picture(modal, nullptr, Color{0.05f, 0.02f, 0.1f, 0.55f});
    auto& board = Panel(modal.transform(), "board", {0.5f, 0.5f}, {0, 0}, size, std::move(title));
    // A press on the board falls through to the dimmed cover behind it, which still keeps it from
    // the screens underneath.
    board.GetComponent<engine::Image>()->raycastTarget = false;
    return {&modal, &board.transform()};
  }

  void RatePanel(Transform& canvas) {
    const Vec2 size{980, 640};
    ModalBuild window = Modal(canvas, "RateWindow", size, "Enjoying the game?");
    out_.rateWindow = window.modal;
    Transform& b = *window.board;
    Transform& w = window.modal->transform();
    auto& stars = Box(world_, b, "stars", {0.5f, 1}, {0, -145}, {700, 110});
    Label(stars, "★★★★★", 96, kTitleInk);
    auto& ask = Box(world_, b, "ask", {0.5f, 1}, {0, -255}, {860, 70});
    Label(ask, "Tell us with a rating in the store!", 40, Color::White());
    // Buttons from the board's middle, so that they are the window's own controls.
    const float bottom = -size.y / 2;
    // With a height of 640, bottom is -320: the first button is centred at -85 and the lower pair
    // at -215. The pair is 110 high and so ends at -270, 50 above the board's edge; at x = -220
    // and 220 with a width of 380 they are 60 apart.
    Button(w, "btnRate", {0.5f, 0.5f}, {0, bottom + 235}, {560, 130}, "RATE NOW", kGreen, 60);
    Button(w, "btnRateLater", {0.5f, 0.5f}, {-220, bottom + 105}, {380, 110}, "LATER", kPlain, 48);
    Button(w, "btnNever", {0.5f, 0.5f}, {220, bottom + 105}, {380, 110}, "NEVER", kPlain, 48);
    window.modal->SetActive(false);
  }

  void NoMoneyPanel(Transform& canvas) {
    const Vec2 size{820, 460};
    ModalBuild window = Modal(canvas, "noMoneyUI", size, "Not enough coins!");
    auto& hint = Box(world_, *window.board, "hint", {0.5f, 1}, {0, -160}, {740, 80});
    Label(hint, "Hit the target to earn more.", 42, Color::White());
    // Centred at -230 + 110 = -120, which leaves 50 below the button. As a child of the modal
    // object it is found below by the path "btnClose/Text", without the board in it.
    Button(window.modal->transform(), "btnClose", {0.5f, 0.5f}, {0, -size.y / 2 + 110}, {300, 120}, "OK", kGold, 56,
           "noMoneyUI/btnClose");
    // In the run's language only, as the play scene's notice.
    Bilingual(window.board->Find("title")->gameObject(), "金币不足！", "Not enough coins!");
    Bilingual(hint, "击中目标赚更多金币", "Hit the target to earn more.");
    Bilingual(window.modal->transform().Find("btnClose/Text")->gameObject(), "确定", "OK");
    window.modal->SetActive(false);
    out_.noMoneyUI = window.modal;
  }

 private:
  World& world_;
  MenuUiBuild& out_;
};

}  // namespace

// Indexed by item type. The shop's loop reads exactly five entries, so the order and the count
// must stay in step with it.
const char* const kItemTypeCaptions[5] = {"Hats", "Glasses", "Scarves", "Ties", "Flags"};

// Compares whole keys in the order of registration. Returns null for an unknown key, so callers
// must check buttons that exist only in developer runs.
engine::Button* MenuUiBuild::Find(std::string_view key) const {
  for (const auto& [name, button] : buttons)
    if (name == key) return button;
  return nullptr;
}

MenuUiBuild BuildMenuUi(World& world, bool developer) {
  MenuUiBuild out;
  auto& root = world.CreateObject("MenuCanvas");
  root.AddComponent<RectTransform>();
  root.AddComponent<engine::Canvas>();
  auto& scaler = root.AddComponent<engine::CanvasScaler>();
  scaler.referenceResolution = kReference;
  // Weighs width and height equally, so a screen of another shape scales between the two fits.
  scaler.matchWidthOrHeight = 0.5f;
  // The builder writes into out through a reference, so out must not be moved or copied before the
  // last call.
  Builder build(world, out);
  build.MainMenu(root.transform(), developer);
  build.Shop(root.transform());
  build.SettingsPanel(root.transform());
  // Later children are drawn over earlier ones. The counter therefore comes after the screens, to
  // stay on top of them, and before the two modal windows, which dim it and cover it.
  build.CoinCounter(root.transform());
  build.RatePanel(root.transform());
  build.NoMoneyPanel(root.transform());
  return out;
}

}  // namespace content::charselect
