// The start-up scene's privacy screen: the consent view, the policy details with their scroll
// view, and the health advice with the age badge and the publisher's two lines.
#include <algorithm>

#include "content/charselect_parts.h"
#include "content/publisher_parts.h"
#include "content/ui_rects.h"
#include "engine/ui/ui.h"
#include "game/publisher/LanguageTextComponent.h"
#include "game/publisher/ZPP.h"
#include "game/publisher/ZPPDetails.h"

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

constexpr Color kDim{0.04f, 0.02f, 0.08f, 0.6f};
constexpr Color kBoardTop{0.99f, 0.97f, 0.93f, 1};
constexpr Color kBoardBottom{0.95f, 0.91f, 0.84f, 1};
constexpr Color kBoardEdge{0.85f, 0.6f, 0.3f, 1};
constexpr Color kInk{0.22f, 0.16f, 0.12f, 1};
constexpr Color kLink{0.1f, 0.42f, 0.85f, 1};
constexpr Color kAgreeTop{1, 0.66f, 0.25f, 1};
constexpr Color kAgreeBottom{0.93f, 0.42f, 0.12f, 1};
constexpr Color kPlainTop{0.93f, 0.92f, 0.9f, 1};
constexpr Color kPlainBottom{0.8f, 0.78f, 0.75f, 1};

constexpr const char* kConsentZh =
    "欢迎来到《竞技场大乱斗》！我们非常重视您的个人信息和隐私保护。"
    "在您开始游戏之前，请仔细阅读并充分理解《用户协议》与《隐私政策》。*"
    "本游戏只在本机保存您的游戏进度，您可以随时在设置中查看隐私政策。*"
    "点击“同意”即表示您已阅读并同意上述协议。";
// Adjacent literals are joined with nothing between them, so each piece that ends inside a
// sentence needs its trailing space.
constexpr const char* kConsentEn =
    "Welcome to Arena Bash! We care about your personal information and your privacy. Before you "
    "start, please read the Terms of Service and the Privacy Policy.*This game keeps your progress "
    "on this device; the settings show the privacy policy at any time.*Tap Agree to confirm that "
    "you have read and accept them.";
// The doubled backslash puts a backslash and the letter n into the string, not a line break. This
// code hands both characters on to Bilingual unchanged; the English text is written the same way.
constexpr const char* kAdviceZh =
    "抵制不良游戏，拒绝盗版游戏。\\n注意自我保护，谨防受骗上当。\\n"
    "适度游戏益脑，沉迷游戏伤身。\\n合理安排时间，享受健康生活。";
constexpr const char* kAdviceEn =
    "Say no to harmful games and to pirated copies.\\nProtect yourself and beware of fraud.\\n"
    "Play in moderation: too much play harms the body.\\nPlan your time well and enjoy a healthy life.";

// Draws the board at half the size of its rectangle, with the radius halved to match: the 1240 by
// 820 consent board with radius 60 becomes a 620 by 410 texture with radius 30. Neither side goes
// below 8 pixels. The image is returned so that a caller can still change it, as Modal does with
// raycastTarget.
engine::Image& Board(GameObject& obj, Vec2 size, float radius, Color top, Color bottom, Color edge) {
  auto& image = obj.AddComponent<engine::Image>();
  const int w = std::max(8, static_cast<int>(size.x / 2)), h = std::max(8, static_cast<int>(size.y / 2));
  image.sprite.texture = charselect::RoundedBoard(w, h, radius / 2, top, bottom, edge);
  return image;
}

// Labels start with raycastTarget off so that a caption doesn't take the press from the button
// under it. Link and DetailsView switch it back on for text that must be touched itself. No text
// is set here; it comes from Bilingual or from the component that is given the label.
engine::Text& Label(GameObject& obj, int size, Color color, TextAnchor align = TextAnchor::MiddleCenter) {
  auto& label = obj.AddComponent<engine::Text>();
  label.fontSize = size;
  label.color = color;
  label.alignment = align;
  label.raycastTarget = false;
  return label;
}

// A two-language label filling its own rectangle.
engine::Text& Words(World& world, Transform& parent, std::string name, Vec2 anchor, Vec2 pos, Vec2 size, int fontSize,
                    Color color, const char* chinese, const char* english, TextAnchor align = TextAnchor::MiddleCenter) {
  auto& obj = Box(world, parent, std::move(name), anchor, pos, size);
  // The label has to be added before Bilingual runs, because Bilingual looks up the Text on the
  // same object.
  auto& label = Label(obj, fontSize, color, align);
  Bilingual(obj, chinese, english);
  return label;
}

// `onClick` may be any callable the button's listener list accepts. It is moved into that list and
// outlives this call, so it must not capture locals of the builder by reference.
template <class F>
engine::Button& Button(World& world, Transform& parent, std::string name, Vec2 anchor, Vec2 pos, Vec2 size, const char* chinese,
                       const char* english, bool primary, F onClick) {
  auto& obj = Box(world, parent, std::move(name), anchor, pos, size);
  // The radius follows the height, so the ends stay almost fully round at any size: a height of
  // 120 gives 54, just under half.
  Board(obj, size, size.y * 0.45f, primary ? kAgreeTop : kPlainTop, primary ? kAgreeBottom : kPlainBottom,
        Color{0, 0, 0, 0.25f});
  auto& button = obj.AddComponent<engine::Button>();
  auto& text = Fill(world, obj.transform(), "Text");
  Label(text, 46, primary ? Color::White() : kInk);
  Bilingual(text, chinese, english);
  button.onClick.AddListener(std::move(onClick));
  return button;
}

// A text-only button (a link inside the consent text).
template <class F>
engine::Button& Link(World& world, Transform& parent, std::string name, Vec2 pos, Vec2 size, const char* chinese,
                     const char* english, F onClick) {
  auto& obj = Box(world, parent, std::move(name), {0.5f, 1}, pos, size);
  // A link has no image behind it, so its text must be the press target; with Label's default the
  // button would have nothing to hit.
  Label(obj, 40, kLink).raycastTarget = true;
  Bilingual(obj, chinese, english);
  auto& button = obj.AddComponent<engine::Button>();
  button.onClick.AddListener(std::move(onClick));
  return button;
}

// A screen-covering dim layer that takes every press, with a board in the middle.
Transform& Modal(World& world, GameObject& view, Vec2 size) {
  // The dim image goes on the view itself and the board becomes its child. The board's own image
  // ignores presses, so a press beside the buttons lands on the dim layer and not on whatever lies
  // under the view. The board's transform is returned because the callers place their widgets
  // relative to it.
  view.AddComponent<engine::Image>().color = kDim;
  auto& board = Box(world, view.transform(), "board", {0.5f, 0.5f}, {0, 0}, size);
  Board(board, size, 60, kBoardTop, kBoardBottom, kBoardEdge).raycastTarget = false;
  return board.transform();
}

// The click handlers hold copies of the Refs and ask for the component at each press, so a press
// does nothing once the component is gone. The details component already exists at this point
// although its view is built later; the handler needs only the component.
void ConsentView(World& world, GameObject& view, Ref<game::ZPP> screen, Ref<game::ZPPDetails> details) {
  Transform& board = Modal(world, view, {1240, 820});
  Words(world, board, "title", {0.5f, 1}, {0, -40}, {1100, 100}, 62, kInk, "用户协议与隐私政策",
        "Terms of Service and Privacy Policy");
  Words(world, board, "message", {0.5f, 1}, {0, -160}, {1100, 380}, 38, kInk, kConsentZh, kConsentEn,
        TextAnchor::UpperLeft);
  // The two links go to different components: this one asks the ZPP screen to show the policy, the
  // next one opens the scrolling details view through ZPPDetails.
  Link(world, board, "btnShowPP", {-250, -560}, {440, 70}, "《隐私政策》", "Privacy Policy", [screen] {
    if (game::ZPP* s = screen.get()) s->showPP();
  });
  Link(world, board, "btnPPDetails", {250, -560}, {440, 70}, "查看详情", "Read it here", [details] {
    if (game::ZPPDetails* d = details.get()) d->show();
  });
  Button(world, board, "btnDisagree", {0.5f, 0}, {-280, 50}, {440, 120}, "不同意并退出", "Disagree", false, [screen] {
    if (game::ZPP* s = screen.get()) s->onExit();
  });
  Button(world, board, "btnAgree", {0.5f, 0}, {280, 50}, {440, 120}, "同意", "Agree", true, [screen] {
    if (game::ZPP* s = screen.get()) s->onEnter();
  });
}

// Builds the scroll view from the outside in (frame, viewport, content) and then hands the parts
// to `details`. The policy label gets no words and no Bilingual here; `details` receives it
// through contetText.
void DetailsView(World& world, GameObject& view, game::ZPPDetails& details) {
  Transform& board = Modal(world, view, {1400, 940});
  Words(world, board, "title", {0.5f, 1}, {0, -30}, {1200, 100}, 60, kInk, "隐私政策", "Privacy Policy");

  auto& scroll = Box(world, board, "Scroll View", {0.5f, 1}, {0, -140}, {1280, 620});
  scroll.AddComponent<engine::Image>().color = Color{1, 1, 1, 0.7f};
  auto& scrollRect = scroll.AddComponent<engine::ScrollRect>();
  scrollRect.horizontal = false;
  auto& viewport = Fill(world, scroll.transform(), "Viewport");
  // Clips the text to the viewport, since the content can grow taller than the 620 units of the
  // frame.
  viewport.AddComponent<engine::RectMask2D>();
  auto& content = world.CreateObject("Content", &viewport.transform());
  auto& contentRect = content.AddComponent<RectTransform>();
  // Anchored to both top corners with the pivot on the top edge, the content takes its width from
  // the viewport and grows downwards from the top. The offsets leave 24 units on each side, so a
  // 1280 wide viewport gives a 1232 wide text. The height starts at zero and is left to the
  // ContentSizeFitter.
  contentRect.SetAnchors({0, 1}, {1, 1});
  contentRect.SetPivot({0.5f, 1});
  contentRect.SetOffsets({24, 0}, {-24, 0});
  auto& text = Label(content, 36, kInk, TextAnchor::UpperLeft);
  text.raycastTarget = true;  // a drag on the text scrolls
  content.AddComponent<engine::ContentSizeFitter>();
  scrollRect.viewport = viewport.GetComponent<RectTransform>();
  scrollRect.content = &contentRect;

  details.contetText = &text;
  details.View = &view;
  details.scrollView = &scrollRect;
  // The handler keeps this Ref, not the `details` parameter, so that it can notice when the
  // component no longer exists.
  Ref<game::ZPPDetails> d(details);
  Button(world, board, "btnCloseDetails", {0.5f, 0}, {0, 40}, {420, 110}, "关闭", "Close", true, [d] {
    if (game::ZPPDetails* s = d.get()) s->hide();
  });
}

// Unlike the other two views this one has no board and no button, so it offers the player no way
// to close it; `screen` gets the view and its parts to control them. The badge, author and number
// objects are created without content.
void HealthAdviceView(World& world, GameObject& view, game::ZPP& screen) {
  auto& back = view.AddComponent<engine::Image>();
  back.sprite.texture = engine::Texture::Gradient(8, 64, Color{0.99f, 0.96f, 0.9f, 1}, Color{0.93f, 0.86f, 0.74f, 1});
  Transform& v = view.transform();
  Words(world, v, "title", {0.5f, 1}, {0, -170}, {1400, 120}, 80, kInk, "健康游戏忠告", "Healthy gaming advice");
  Words(world, v, "advice", {0.5f, 1}, {0, -330}, {1400, 400}, 52, kInk, kAdviceZh, kAdviceEn);

  // 144 by 180 is 1.5 times the 96 by 120 badge texture, so the picture keeps its proportions.
  auto& age = Box(world, v, "AGE", {1, 1}, {-60, -50}, {144, 180});
  age.AddComponent<engine::Image>().raycastTarget = false;
  auto& author = Box(world, v, "SCI_author", {0.5f, 0}, {0, 130}, {1600, 60});
  Label(author, 36, Color{0.35f, 0.28f, 0.22f, 1});
  auto& number = Box(world, v, "SCI_number", {0.5f, 0}, {0, 60}, {1600, 60});
  Label(number, 36, Color{0.35f, 0.28f, 0.22f, 1});

  screen.hdView = &view;
  screen.AGE = &age;
  screen.SCI_author = &author;
  screen.SCI_number = &number;
  // Rating class k ends up at index k - 1, the same shift AgeBadge uses. The corners (0, 0) and
  // (1, 1) take in the whole texture.
  for (int k = 1; k <= 4; ++k) screen.AGEImgArr.push_back({AgeBadge(k), {0, 0}, {1, 1}, "age " + std::to_string(k)});
  // Hidden at first because they have neither picture nor words yet; nothing in this builder
  // switches them on.
  age.SetActive(false);
  author.SetActive(false);
  number.SetActive(false);
}

}  // namespace

// `label` must already carry its Text, because the lookup happens once, here. Neither string is
// written to the Text by this function; the component holds both.
void Bilingual(GameObject& label, std::string chinese, std::string english) {
  auto& words = label.AddComponent<game::LanguageTextComponent>();
  words.mText = label.GetComponent<engine::Text>();
  words.ChineseText = std::move(chinese);
  words.EnglishText = std::move(english);
}

// Both components sit on a holder beside the views, not inside them, so hiding a view leaves the
// components active. They are created first because the view builders store pointers in them and
// capture Refs to them. `canvas` becomes the parent of the holder and of all three views.
void BuildPrivacyScreens(World& world, Transform& canvas) {
  auto& holder = world.CreateObject("ZPP", &canvas);
  holder.AddComponent<RectTransform>();
  auto& screen = holder.AddComponent<game::ZPP>();
  auto& details = holder.AddComponent<game::ZPPDetails>();

  auto& hdView = Fill(world, canvas, "hdView");
  HealthAdviceView(world, hdView, screen);
  auto& ppView = Fill(world, canvas, "ppView");
  ConsentView(world, ppView, Ref<game::ZPP>(screen), Ref<game::ZPPDetails>(details));
  screen.ppView = &ppView;
  auto& detailsView = Fill(world, canvas, "PPDetails");
  DetailsView(world, detailsView, details);

  // The views are switched off only after they are fully built and wired. All three start hidden,
  // and opening one is left to the two components on the holder.
  hdView.SetActive(false);
  ppView.SetActive(false);
  detailsView.SetActive(false);
}

}  // namespace content
