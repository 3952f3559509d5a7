// Pointer events: taps and clicks, enter and exit, what the arena's touch binding sees,
// scripted clicks by name.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "ui_fixture.h"

using namespace ui_test;

namespace {

// Journals the pointer events an object receives.
struct PointerJournal : Behaviour<PointerJournal>,
                        IPointerDownHandler,
                        IPointerUpHandler,
                        IPointerEnterHandler,
                        IPointerExitHandler,
                        IPointerClickHandler {
  // Borrowed from the test and null until it is set. Several journals may share one list, which
  // then shows the order of events across objects.
  std::vector<std::string>* lines = nullptr;
  std::string label;
  // Adds one entry such as "btn.down", or nothing while no list is set.
  void Note(const char* what) {
    if (lines) lines->push_back(label + "." + what);
  }
  void OnPointerDown(const PointerEventData&) override { Note("down"); }
  void OnPointerUp(const PointerEventData&) override { Note("up"); }
  void OnPointerEnter(const PointerEventData&) override { Note("enter"); }
  void OnPointerExit(const PointerEventData&) override { Note("exit"); }
  void OnPointerClick(const PointerEventData&) override { Note("click"); }
};

// An arena stand-in: a touch binding on a manager object.
struct Arena {
  // The listeners point at this member, so an Arena has to stay where it was built and must not be
  // copied or moved.
  TouchCount touches;
  // The manager has no place on the canvas, so touches reach it through the binding and not
  // through a raycast.
  explicit Arena(UiWorld& ui) {
    GameObject& manager = ui.world.CreateObject("manager");
    touches.Attach(manager.AddComponent<TouchHandlers>());
  }
};

}  // namespace

// A press belongs either to the interface or to the arena. The tap on the button gives one click
// and no touch phase; the tap beside it gives the touch phases and no further click.
TEST(UiEvents, TapOnAButtonClicksItAndDoesNotReachTheTouchBinding) {
  UiWorld ui(1280, 720);
  Arena arena(ui);
  Button& button = ui.ButtonAt("btn", {200, 100}, {-300, 0});
  int clicks = 0;
  button.onClick.AddListener([&] { ++clicks; });
  // The button's centre is 300 left of the screen's centre, 640 - 300 = 340, and it covers x
  // 240..440. The second point is well outside it.
  Vec2 onButton{340, 360}, onGround{900, 500};

  ui.Tap(onButton);
  EXPECT_EQ(clicks, 1);
  // The sum covers the three phases at once, so a single leaked one fails it.
  EXPECT_EQ(arena.touches.down + arena.touches.hold + arena.touches.up, 0);

  ui.Tap(onGround);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(arena.touches.down, 1);
  EXPECT_EQ(arena.touches.up, 1);
  EXPECT_EQ(arena.touches.hold, 1);  // the frame it began
}

// Where a touch began decides its owner until release. Two questions are kept apart:
// `IsPointerOverGameObject` follows the finger's present position, while `IsPressOverUi` remembers
// where the press started.
TEST(UiEvents, ATouchThatBeganOnAControlStaysTheInterfacesWhenItLeavesIt) {
  UiWorld ui(1280, 720);
  Arena arena(ui);
  Button& button = ui.ButtonAt("btn", {200, 100});
  int clicks = 0;
  button.onClick.AddListener([&] { ++clicks; });
  ui.input->FeedTouchDown(0, {640, 360});
  ui.Frame();
  EXPECT_TRUE(ui.input->IsPointerOverUi(0));
  EXPECT_TRUE(ui.events->IsPointerOverGameObject(0));
  ui.input->FeedTouchMove(0, {1000, 600});  // onto the arena
  ui.Frame();
  EXPECT_FALSE(ui.events->IsPointerOverGameObject(0));
  EXPECT_TRUE(ui.events->IsPressOverUi(0));
  // A further frame with the finger resting on the arena, where a leaked press would show up as a
  // hold.
  ui.Frame();
  ui.input->FeedTouchUp(0, {1000, 600});
  ui.Frame();
  EXPECT_EQ(clicks, 0);  // released elsewhere
  EXPECT_EQ(arena.touches.down + arena.touches.hold + arena.touches.up, 0);

  // And the reverse: a touch that began on the arena and ends over the button is the arena's.
  ui.input->FeedTouchDown(0, {1000, 600});
  ui.Frame();
  ui.input->FeedTouchMove(0, {640, 360});
  ui.Frame();
  ui.input->FeedTouchUp(0, {640, 360});
  ui.Frame();
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(arena.touches.down, 1);
  // One hold for the frame of the touch down and one for the frame of the move. The release frame
  // adds none.
  EXPECT_EQ(arena.touches.hold, 2);
  EXPECT_EQ(arena.touches.up, 1);
}

// The button covers x 540..740 and y 310..410, so (20, 20) is outside. Leaving it with the mouse
// still down returns it to Normal at once, and the later release gives no click.
TEST(UiEvents, PointerExitEndsThePressedTintAndTheClick) {
  UiWorld ui(1280, 720);
  Button& button = ui.ButtonAt("btn", {200, 100});
  std::vector<std::string> lines;
  auto& j = button.gameObject().AddComponent<PointerJournal>();
  j.lines = &lines;
  j.label = "btn";
  Image& image = *button.GetComponent<Image>();
  int clicks = 0;
  button.onClick.AddListener([&] { ++clicks; });

  // A move without a press comes first, so that Highlighted is seen before Pressed.
  ui.input->FeedMouseMove({640, 360});
  ui.Frame();
  EXPECT_EQ(button.currentState(), Selectable::State::Highlighted);
  ui.input->FeedMouseDown({640, 360});
  ui.Frame();
  EXPECT_EQ(button.currentState(), Selectable::State::Pressed);
  // The image's own colour is white, so the drawn colour is the pressed tint itself.
  EXPECT_EQ(image.drawColor(), button.colors.pressedColor);
  EXPECT_EQ(image.color, Color::White());  // the tint never changes the colour itself
  ui.input->FeedMouseMove({20, 20});
  ui.Frame();
  EXPECT_EQ(button.currentState(), Selectable::State::Normal);
  EXPECT_EQ(image.drawColor(), Color::White());
  ui.input->FeedMouseUp({20, 20});
  ui.Frame();
  EXPECT_EQ(clicks, 0);
  // The release is still sent to the object that took the press, even though the pointer has left
  // it. That is why "up" follows "exit".
  EXPECT_EQ(lines, (std::vector<std::string>{"btn.enter", "btn.down", "btn.exit", "btn.up"}));
}

// The panel covers x 200..600 and the icon x 350..450. Moving onto the icon enters the child
// without leaving the parent. The release goes to the panel, which took the press, and then the
// lifted finger leaves both, the inner one first. No click comes, since the press and the release
// landed on different handlers.
TEST(UiEvents, EnterAndExitWalkNestedControlsAndAFingerLeavesOnRelease) {
  UiWorld ui(800, 600, {800, 600});
  std::vector<std::string> lines;
  auto journal = [&](GameObject& go, const char* label) {
    auto& j = go.AddComponent<PointerJournal>();
    j.lines = &lines;
    j.label = label;
  };
  GameObject& panel = ui.Control("panel", {400, 400});
  panel.AddComponent<Image>();
  GameObject& icon = ui.Control("icon", {100, 100}, {}, &panel);
  icon.AddComponent<Image>();
  journal(panel, "panel");
  journal(icon, "icon");

  ui.input->FeedTouchDown(1, {250, 300});  // on the panel only
  ui.Frame();
  ui.input->FeedTouchMove(1, {400, 300});  // onto the icon: still inside the panel
  ui.Frame();
  ui.input->FeedTouchUp(1, {400, 300});
  ui.Frame();
  EXPECT_EQ(lines, (std::vector<std::string>{"panel.enter", "panel.down", "icon.enter", "panel.up", "icon.exit",
                                             "panel.exit"}));
}

// Disabled and inactive are separate ways to lose clicks. The tap in between, after enabling it
// again, shows that the button works and that the missing clicks come from its state.
TEST(UiEvents, ADisabledButtonOrAnInactiveOneIsNotClicked) {
  UiWorld ui(1280, 720);
  Button& button = ui.ButtonAt("btn", {200, 100});
  int clicks = 0;
  button.onClick.AddListener([&] { ++clicks; });
  button.SetInteractable(false);
  // The disabled tint is there at once, with no frame needed.
  EXPECT_EQ(button.GetComponent<Image>()->drawColor(), button.colors.disabledColor);
  ui.Tap({640, 360});
  EXPECT_EQ(clicks, 0);
  button.SetInteractable(true);
  ui.Tap({640, 360});
  EXPECT_EQ(clicks, 1);
  button.gameObject().SetActive(false);
  ui.Tap({640, 360});
  EXPECT_EQ(clicks, 1);
}

// When both are fed before one step, the release is held back a frame. Otherwise the press would
// be over before game code could see it. `UiWorld::Tap` relies on this and steps twice.
TEST(UiEvents, ADownAndAnUpFedTogetherArriveInTwoFrames) {
  UiWorld ui(1280, 720);
  Arena arena(ui);
  ui.input->FeedMouseDown({10, 10});
  ui.input->FeedMouseUp({10, 10});
  ui.Frame();
  EXPECT_TRUE(ui.input->GetMouseButtonDown(0));
  EXPECT_FALSE(ui.input->GetMouseButtonUp(0));
  EXPECT_EQ(arena.touches.down, 1);
  EXPECT_EQ(arena.touches.up, 0);
  ui.Frame();
  EXPECT_TRUE(ui.input->GetMouseButtonUp(0));
  EXPECT_EQ(arena.touches.up, 1);
}

// The view covers y 150..450 and the content is 900 tall, so 600 can be scrolled. Once a press
// turns into a drag of the scroll view, the button under the finger loses both its click and its
// pressed look.
TEST(UiEvents, AButtonInsideAScrollViewDoesNotClickWhenTheFingerDrags) {
  UiWorld ui(800, 600, {800, 600});
  GameObject& viewObj = ui.Control("view", {300, 300});
  viewObj.AddComponent<Image>();
  viewObj.AddComponent<RectMask2D>();
  ScrollRect& scroll = viewObj.AddComponent<ScrollRect>();
  GameObject& contentObj = ui.Control("content", {300, 900}, {}, &viewObj);
  auto& content = *contentObj.GetComponent<RectTransform>();
  // Anchor and pivot on the top edge put the content's top on the view's top, so scrolling starts
  // at position 1.
  content.SetAnchors({0.5f, 1}, {0.5f, 1});
  content.SetPivot({0.5f, 1});
  content.SetAnchoredPosition({0, 0});
  scroll.content = Ref<RectTransform>(content);
  scroll.horizontal = false;
  // The content's centre is at y 150 + 450 = 600, and 250 units up from it is 350, the middle of
  // the button.
  Button& button = ui.ButtonAt("item", {300, 100}, {0, 250}, &contentObj);  // y 300..400 px
  int clicks = 0;
  button.onClick.AddListener([&] { ++clicks; });
  EXPECT_NEAR(scroll.verticalNormalizedPosition(), 1, 1e-4f);

  // A tap clicks.
  ui.Tap({400, 350});
  EXPECT_EQ(clicks, 1);
  // A drag upwards scrolls instead, and ends over the moved button without a click.
  ui.input->FeedTouchDown(0, {400, 350});
  ui.Frame();
  // A first step of 20 px, then 80 more. The distance that starts the drag must not be lost, so
  // the content has to follow for all 100.
  ui.input->FeedTouchMove(0, {400, 330});
  ui.Frame();
  // The button has moved up with the content to y 200..300, so the finger at 250 is still over it.
  // The click is dropped because of the drag, not because the button was missed.
  ui.input->FeedTouchMove(0, {400, 250});
  ui.Frame();
  ui.input->FeedTouchUp(0, {400, 250});
  ui.Frame();
  EXPECT_EQ(clicks, 1);
  EXPECT_NEAR(content.screenRect().y, 150 - 100, 1e-3f);  // moved up by the whole 100 px
  EXPECT_NEAR(scroll.verticalNormalizedPosition(), 1 - 100.0f / 600.0f, 1e-4f);
  EXPECT_EQ(button.currentState(), Selectable::State::Normal);
}

// `k` counts from 1 through the active matches in the order of the hierarchy. A path has to match
// the end of an object's full path, so "bar/btn" and "Canvas/bar/btn" both reach the buttons under
// the bar.
TEST(UiScriptedClick, FindsTheKthActiveControlByNameOrPathTail) {
  UiWorld ui(1280, 720);
  GameObject& bar = ui.Control("bar", {600, 100});
  GameObject& shop = ui.Control("shop", {600, 100});
  std::vector<std::string> clicked;
  // The listener outlives this call, so it keeps its own copy of `tag` and refers to the shared
  // list. The buttons all lie on the same spot, which means that names and not positions tell them
  // apart.
  auto add = [&](GameObject& parent, const char* name, std::string tag) -> Button& {
    Button& b = ui.ButtonAt(name, {50, 50}, {}, &parent);
    b.onClick.AddListener([&clicked, tag] { clicked.push_back(tag); });
    return b;
  };
  add(bar, "btn", "bar1");
  // Sits between two active buttons. If inactive ones were counted, "btn" 2 would give this one
  // instead of "bar2".
  Button& hidden = add(bar, "btn", "bar-hidden");
  add(bar, "btn", "bar2");
  add(shop, "btn", "shop1");
  hidden.gameObject().SetActive(false);

  struct Case {
    const char* path;
    int k;
    const char* expect;  // null: no control
  };
  const Case cases[] = {
      {"btn", 1, "bar1"},     {"btn", 2, "bar2"},      {"btn", 3, "shop1"},
      {"btn", 4, nullptr},    {"shop/btn", 1, "shop1"}, {"bar/btn", 2, "bar2"},
      {"Canvas/bar/btn", 1, "bar1"}, {"shop/btn", 2, nullptr}, {"bar", 1, nullptr /* no click handler */},
      {"nope/btn", 1, nullptr},      {"btn", 0, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.path << " " << c.k);
    clicked.clear();
    GameObject* control = EventSystem::FindControl(ui.world, c.path, c.k);
    // Finding nothing is right just for the rows that expect null; in any other row it fails here.
    if (!control) {
      EXPECT_EQ(c.expect, nullptr);
      continue;
    }
    LogCapture log;
    ASSERT_TRUE(ui.events->Click(*control));
    EXPECT_TRUE(clicked.empty());  // queued for the frame-input phase
    // The queued click runs during this step, so the list can be read after it.
    ui.Frame();
    // A row that expects null may still find an object, but clicking it must not run any button's
    // listener.
    if (c.expect)
      EXPECT_EQ(clicked, (std::vector<std::string>{c.expect}));
    else
      EXPECT_TRUE(clicked.empty());
  }
  // Three and not four, since the hidden button is left out.
  EXPECT_EQ(EventSystem::CountControls(ui.world, "btn"), 3);
  EXPECT_EQ(EventSystem::CountControls(ui.world, "bar/btn"), 2);
}

// The label has no click listener of its own, so a click aimed at it climbs to the button above.
// Scripted clicks are sent straight to the control and not fed in as touches, so the arena hears
// nothing.
TEST(UiScriptedClick, GoesToTheButtonAboveALabelAndNeverToTheTouchBinding) {
  UiWorld ui(1280, 720);
  Arena arena(ui);
  Button& button = ui.ButtonAt("play", {200, 80});
  GameObject& label = ui.Control("Text", {200, 80}, {}, &button.gameObject());
  label.AddComponent<Text>().text = "Play";
  int clicks = 0;
  button.onClick.AddListener([&] { ++clicks; });
  GameObject* text = EventSystem::FindControl(ui.world, "play/Text");
  ASSERT_EQ(text, &label);
  // Runs the listeners before it returns, unlike `Click`, which waits for the next frame.
  EXPECT_TRUE(ui.events->ClickNow(*text));
  EXPECT_EQ(clicks, 1);
  ui.Frame();
  EXPECT_EQ(arena.touches.down + arena.touches.up, 0);
  EXPECT_EQ(button.currentState(), Selectable::State::Normal);  // the press ended with it

  button.gameObject().SetActive(false);
  LogCapture log;
  // An inactive target is refused at once with a message; nothing is queued.
  EXPECT_FALSE(ui.events->Click(button.gameObject()));
  EXPECT_TRUE(log.Contains("not active"));
}
