// Slider, scroll view, image fill, text layout, and copies of controls made from templates.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/render/texture.h"
#include "ui_fixture.h"

using namespace ui_test;

namespace {

// The slider is centred on the canvas, 400 by 40 units, and its Image gives the pointer something
// to hit. The range is set before the whole-number rule. The world in `ui` owns the slider, so the
// reference must not outlive `ui`.
Slider& MakeSlider(UiWorld& ui, float min, float max, bool whole) {
  GameObject& go = ui.Control("slider", {400, 40});
  go.AddComponent<Image>();
  Slider& s = go.AddComponent<Slider>();
  s.SetMinValue(min);
  s.SetMaxValue(max);
  s.SetWholeNumbers(whole);
  return s;
}

}  // namespace

// Whole numbers are cut towards zero, not floored or rounded: -2.7 stores -2. A fractional minimum
// is the odd case: 0.7 in 0.5..3.5 would cut to 0, which is below the range, so 1, the lowest
// whole number inside it, is stored.
TEST(UiSlider, WholeNumbersDropTheFractionAndValuesStayInRange) {
  struct Case {
    float min, max;
    bool whole;
    float set, stored;
  };
  const Case cases[] = {
      {0, 10, true, 7.9f, 7},    {0, 10, true, 7.0f, 7},  {0, 10, true, 10.5f, 10}, {0, 10, true, -3, 0},
      {-5, 5, true, -2.7f, -2},  {0, 10, false, 7.9f, 7.9f}, {0, 1, false, 2, 1},    {0.5f, 3.5f, true, 0.7f, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.min << ".." << c.max << " whole " << c.whole << " set " << c.set);
    // A fresh world for each row, so no value or range carries over from the row before.
    UiWorld ui;
    Slider& s = MakeSlider(ui, c.min, c.max, c.whole);
    s.SetValue(c.set);
    EXPECT_FLOAT_EQ(s.value(), c.stored);
  }
}

// Traced: 7.9 stores 7 and is heard; 7.2 is 7 again and stays silent; 3 is stored silently; the
// new maximum cuts 3 to 2 and is heard. NaN is refused with a log message, so 2 stays and the list
// ends as {7, 2}.
TEST(UiSlider, ListenersHearEachChangeOnceAndNotTheSameValue) {
  UiWorld ui;
  Slider& s = MakeSlider(ui, 0, 10, true);
  std::vector<float> heard;
  s.onValueChanged.AddListener([&](float v) { heard.push_back(v); });
  s.SetValue(7.9f);
  s.SetValue(7.2f);  // stores 7 again: no change
  s.SetValueWithoutNotify(3);
  s.SetMaxValue(2);  // the range limits the value, and that is a change
  // Must exist before the NaN call, or the message would be logged with nothing there to catch it.
  LogCapture log;
  s.SetValue(std::nanf(""));
  EXPECT_EQ(heard, (std::vector<float>{7, 2}));
  EXPECT_FLOAT_EQ(s.value(), 2);
  EXPECT_TRUE(log.Contains("not a number"));
}

// A pointer's value is its share of the slider's width times the range. The slider covers x
// 200..600, so x 300 gives (300 - 200) / 400 * 10 = 2.5, stored as 2, and x 560 gives 9.
TEST(UiSlider, PressAndDragSetTheValueAndMoveTheFill) {
  UiWorld ui(800, 600, {800, 600});
  Slider& s = MakeSlider(ui, 0, 10, true);  // x 200..600 px
  GameObject& area = ui.Control("fillArea", {}, {}, &s.gameObject());
  // Anchors on the parent's corners with a zero size delta make the area exactly as large as the
  // slider, so fill widths can be read as shares of 400 px.
  area.GetComponent<RectTransform>()->SetAnchors({0, 0}, {1, 1});
  area.GetComponent<RectTransform>()->SetSizeDelta({0, 0});
  GameObject& fill = ui.Control("fill", {0, 0}, {}, &area);
  fill.AddComponent<Image>();
  s.fillRect = Ref<RectTransform>(*fill.GetComponent<RectTransform>());
  // Going to 0 first makes the next call a real change whatever value the slider held before the
  // fill was attached. At 5 of 10 the fill takes half of 400 px.
  s.SetValue(0);
  s.SetValue(5);
  EXPECT_NEAR(fill.GetComponent<RectTransform>()->screenRect().width, 200, 1e-3f);

  ui.input->FeedMouseDown({300, 300});  // a quarter along: 2.5 -> 2
  ui.Frame();
  EXPECT_FLOAT_EQ(s.value(), 2);
  ui.input->FeedMouseMove({560, 300});  // 9.0
  ui.Frame();
  EXPECT_FLOAT_EQ(s.value(), 9);
  // x 900 lies outside the slider, yet the drag still belongs to it, and the value stops at the
  // maximum.
  ui.input->FeedMouseMove({900, 300});  // past the end
  ui.Frame();
  ui.input->FeedMouseUp({900, 300});
  ui.Frame();
  EXPECT_FLOAT_EQ(s.value(), 10);
  EXPECT_NEAR(fill.GetComponent<RectTransform>()->screenRect().width, 400, 1e-3f);
}

// The content is 1000 tall in a view of 200, which leaves 800 to scroll. Its top edge sits at 200
// - (1 - position) * 800: at 0.25 that is -400. Screen y grows downwards, while the normalized
// position grows upwards.
TEST(UiScrollRect, VerticalNormalizedPositionRunsFromBottomToTop) {
  UiWorld ui(800, 600, {800, 600});
  GameObject& view = ui.Control("view", {300, 200});  // y 200..400 px
  view.AddComponent<Image>();  // catches the wheel
  ScrollRect& scroll = view.AddComponent<ScrollRect>();
  // The content starts centred on the view, with its top at -200, which is position 0.5. The first
  // call below is therefore already a move.
  GameObject& contentObj = ui.Control("content", {300, 1000}, {}, &view);
  scroll.content = Ref<RectTransform>(*contentObj.GetComponent<RectTransform>());
  RectTransform& content = *scroll.content;
  std::vector<float> heard;
  scroll.onValueChanged.AddListener([&](Vec2 v) { heard.push_back(v.y); });

  scroll.SetVerticalNormalizedPosition(1);  // the start of the text at the top
  EXPECT_NEAR(content.screenRect().y, 200, 1e-3f);
  EXPECT_NEAR(scroll.verticalNormalizedPosition(), 1, 1e-5f);
  scroll.SetVerticalNormalizedPosition(0);
  EXPECT_NEAR(content.screenRect().y + 1000, 400, 1e-3f);
  scroll.SetVerticalNormalizedPosition(0.25f);
  EXPECT_NEAR(scroll.verticalNormalizedPosition(), 0.25f, 1e-5f);
  EXPECT_NEAR(content.screenRect().y, 200 - 0.75f * 800, 1e-3f);
  scroll.SetVerticalNormalizedPosition(7);  // clamped
  EXPECT_NEAR(scroll.verticalNormalizedPosition(), 1, 1e-5f);
  // Four calls, four changes: 0.5 to 1, to 0, to 0.25, and back to 1 from the clamped 7.
  EXPECT_EQ(heard.size(), 4u);

  // The wheel scrolls within the limits.
  ui.input->FeedMouseMove({400, 300});
  ui.input->FeedWheel(-3);  // towards the user: further down the text
  ui.Frame();
  // Three wheel steps move 60 px, so a step is 20 px at this canvas scale of 1.
  EXPECT_NEAR(content.screenRect().y, 200 - 60, 1e-3f);
  // Ten steps would be 200 px, but 60 px are left above, so the content stops with its top on the
  // view's top.
  ui.input->FeedWheel(10);
  ui.Frame();
  EXPECT_NEAR(content.screenRect().y, 200, 1e-3f);

  // Content that fits does not move and reads 1.
  content.SetSizeDelta({300, 100});
  // With content of 100 in a view of 200 the scrollable length is negative and a ratio would mean
  // nothing. The position reads 1 even after 0 was asked for.
  scroll.SetVerticalNormalizedPosition(0);
  EXPECT_FLOAT_EQ(scroll.verticalNormalizedPosition(), 1);
}

// The fill cuts the drawn shape, the texture coordinates and the hit area together. Half of x
// 200..600 ends at 400 with u at 0.5, so a pointer at x 300 finds the bar and one at x 500 finds
// nothing.
TEST(UiImage, FillAmountShowsPartOfTheImageAndOfItsHitArea) {
  UiWorld ui(800, 600, {800, 600});
  GameObject& go = ui.Control("bar", {400, 100});  // x 200..600, y 250..350
  Image& img = go.AddComponent<Image>();
  img.sprite.texture = std::make_shared<Texture>(4, 4);
  img.color = Color(1, 0, 0, 1);
  img.type = Image::Type::Filled;
  img.SetFillAmount(0.5f);
  RecordingPainter p;
  PaintUi(ui.world, p);
  ASSERT_EQ(p.quads.size(), 1u);
  EXPECT_EQ(p.quads[0].min, Vec2(200, 250));
  EXPECT_EQ(p.quads[0].max, Vec2(400, 350));
  EXPECT_EQ(p.quads[0].uvMax, Vec2(0.5f, 1));
  EXPECT_EQ(p.quads[0].color, Color(1, 0, 0, 1));
  EXPECT_TRUE(p.quads[0].textured);
  EXPECT_EQ(ui.events->Raycast(ui.world, {300, 300}), &go);
  EXPECT_EQ(ui.events->Raycast(ui.world, {500, 300}), nullptr);

  img.fillOrigin = Image::Right;
  img.SetFillAmount(3);  // clamped to 1
  EXPECT_FLOAT_EQ(img.fillAmount(), 1);
  // A quarter of the 100 px height, measured from the bottom edge: y 325..350 across the full
  // width.
  img.SetFillAmount(0.25f);
  img.fillMethod = Image::FillMethod::Vertical;
  img.fillOrigin = Image::Bottom;
  // The painter appends to its lists, so it is emptied before each new paint.
  p = {};
  PaintUi(ui.world, p);
  ASSERT_EQ(p.quads.size(), 1u);
  EXPECT_EQ(p.quads[0].min, Vec2(200, 325));
  EXPECT_EQ(p.quads[0].max, Vec2(600, 350));

  // A radial quarter from the top, clockwise: a fan from the centre over the upper-right part.
  img.fillMethod = Image::FillMethod::Radial360;
  // `fillOrigin` is a plain number whose meaning depends on the fill method. For this one 2 is the
  // top, so the fan's first edge point is (400, 250).
  img.fillOrigin = 2;
  p = {};
  PaintUi(ui.world, p);
  ASSERT_EQ(p.polygons.size(), 1u);
  const auto& fan = p.polygons[0];
  EXPECT_EQ(fan.front(), Vec2(400, 300));
  EXPECT_NEAR(fan[1].x, 400, 1e-3f);  // straight up
  EXPECT_NEAR(fan[1].y, 250, 1e-3f);
  EXPECT_NEAR(fan.back().x, 600, 1e-3f);  // straight right
  EXPECT_NEAR(fan.back().y, 300, 1e-3f);
  // (550, 270) lies in the upper-right quarter that is filled. (250, 270) mirrors it on the left,
  // inside the rectangle but outside the fan.
  EXPECT_EQ(ui.events->Raycast(ui.world, {550, 270}), &go);
  EXPECT_EQ(ui.events->Raycast(ui.world, {250, 270}), nullptr);
  // An empty fill must produce no draw call at all, not a quad or polygon of no size.
  img.SetFillAmount(0);
  p = {};
  PaintUi(ui.world, p);
  EXPECT_TRUE(p.polygons.empty() && p.quads.empty());
}

TEST(UiText, MeasuresEnglishAndChineseAndBreaksLines) {
  using M = TextMetrics;
  EXPECT_FLOAT_EQ(M::Measure("abcd", 20, 0).size.x, 40);
  EXPECT_FLOAT_EQ(M::Measure("支付成功", 20, 0).size.x, 80);
  EXPECT_EQ(M::Measure("one\ntwo", 20, 0).lines, 2);
  EXPECT_FLOAT_EQ(M::Measure("one\ntwo", 20, 0).size.y, 48);
  EXPECT_EQ(M::Measure("", 20, 0).lines, 0);
  // Wrapping at spaces for words, anywhere between CJK characters.
  EXPECT_EQ(M::Measure("aaaa bbbb", 20, 50).lines, 2);  // each word is 40 wide
  // Four characters need 80 units. Two of them, 40 wide, fit in 50, so the break falls in the
  // middle although there is no space.
  EXPECT_EQ(M::Measure("支付成功", 20, 50).lines, 2);
  // Ten letters need 100 units, so with nowhere to break the word is cut after five, exactly at
  // the limit.
  EXPECT_EQ(M::Measure("aaaaaaaaaa", 20, 50).lines, 2);  // a long word is cut
  // Bad UTF-8 is measured, not trusted.
  EXPECT_EQ(M::Measure("\xff\xfe", 20, 0).lines, 1);
}

// The canvas is 1920 / 1280 = 1.5 px a unit, so font size 30 is drawn at 45 px and a box 300 wide
// at 450 px. The layout itself is worked out in canvas units, so the line count does not depend on
// the scale.
TEST(UiText, DrawsScaledToTheScreenWithItsAlignmentAndColour) {
  UiWorld ui(1920, 1080, {1280, 720});  // scale 1.5
  GameObject& go = ui.Control("label", {300, 60});
  Text& t = go.AddComponent<Text>();
  t.text = "支付成功 paid";
  t.fontSize = 30;
  t.color = Color(0, 1, 0, 1);
  t.alignment = TextAnchor::MiddleCenter;
  RecordingPainter p;
  PaintUi(ui.world, p);
  ASSERT_EQ(p.labels.size(), 1u);
  EXPECT_EQ(p.labels[0].text, "支付成功 paid");
  EXPECT_EQ(p.labels[0].style.pixelSize, 45);
  EXPECT_EQ(p.labels[0].style.alignment, TextAnchor::MiddleCenter);
  EXPECT_EQ(p.labels[0].color, Color(0, 1, 0, 1));
  EXPECT_NEAR(p.labels[0].max.x - p.labels[0].min.x, 450, 1e-3f);
  // Four wide characters of 30 and five narrow ones of 15, the space included, make 195, which
  // fits in 300.
  EXPECT_EQ(t.lineCount(), 1);
  // The same text now needs 4 * 60 + 5 * 30 = 390. The count is right without a frame in between.
  t.fontSize = 60;  // 8 wide characters of 60 no longer fit in 300
  EXPECT_EQ(t.lineCount(), 2);
  // One line at size 60 is 72 high and the box only 60, so best fit has to go below 60.
  t.bestFit = true;
  EXPECT_LT(t.FittedFontSize(), 60);
}

namespace {

// A behaviour inside a button template that its click is bound to by name.
struct BuyHandler : Behaviour<BuyHandler> {
  int bought = 0;
  // Stays -1 until a "Buy" message carries an int.
  int lastIndex = -1;
  bool OnMessage(std::string_view name, const MessageArg& arg) override {
    if (name == "Buy") {
      ++bought;
      // `get_if` gives null for another kind of argument, so such a message still counts as a
      // purchase but leaves the index alone.
      if (auto* i = std::get_if<int>(&arg)) lastIndex = *i;
      return true;
    }
    // False tells the caller that this behaviour does not know the message.
    return false;
  }
};

}  // namespace

// A reference to something inside the copied tree, such as a bound target or a target graphic,
// becomes the copy's own counterpart. A listener added as a lambda cannot be redirected like that
// and is left behind, so a click on the copy must leave `codeCalls` at 0.
TEST(UiClone, CopiedButtonsCallTheirOwnBehavioursAndDropCodeListeners) {
  UiWorld ui;
  GameObject& tpl = ui.world.CreateTemplate("btn");
  auto& tplRect = tpl.AddComponent<RectTransform>();
  tplRect.SetSizeDelta({120, 60});
  tpl.AddComponent<Image>();
  Button& tplButton = tpl.AddComponent<Button>();
  GameObject& icon = ui.world.CreateObject("icon", &tpl.transform());
  icon.AddComponent<RectTransform>();
  Image& iconImage = icon.AddComponent<Image>();
  BuyHandler& tplHandler = tpl.AddComponent<BuyHandler>();
  tplButton.onClick.AddBoundListener(tplHandler, "Buy", 4);
  tplButton.targetGraphic = Ref<Component>(iconImage);
  int codeCalls = 0;
  tplButton.onClick.AddListener([&] { ++codeCalls; });

  GameObject& copy = ui.world.Instantiate(tpl, &ui.canvasObj->transform());
  Button& button = *copy.GetComponent<Button>();
  BuyHandler& handler = *copy.GetComponent<BuyHandler>();
  EXPECT_EQ(button.onClick.boundListeners().size(), 1u);
  EXPECT_EQ(button.onClick.listenerCount(), 1u);  // the code listener stayed with the template
  ASSERT_TRUE(button.targetGraphic);
  // The icon is the template's one child, so child 0 of the copy is its counterpart.
  EXPECT_EQ(button.targetGraphic.get(), copy.transform().GetChild(0)->gameObject().GetComponent<Image>());

  // The copy sits at the canvas centre, which is pixel (640, 360) on a 1280 by 720 screen.
  ui.Tap({640, 360});
  EXPECT_EQ(handler.bought, 1);
  EXPECT_EQ(handler.lastIndex, 4);
  EXPECT_EQ(tplHandler.bought, 0);
  EXPECT_EQ(codeCalls, 0);

  // A second copy is independent, and a target outside the template stays as it was.
  GameObject& outside = ui.world.CreateObject("shop");
  BuyHandler& shop = outside.AddComponent<BuyHandler>();
  // The button now has two bound listeners: its own handler, and one outside the tree that is
  // about to be copied.
  button.onClick.AddBoundListener(outside, "Buy");
  GameObject& copy2 = ui.world.Instantiate(copy, &ui.canvasObj->transform());
  // Moved off the screen. `ClickNow` is handed the object itself, so it needs no pointer position.
  copy2.transform().SetLocalPosition({-2000, 0, 0});
  EXPECT_EQ(copy2.GetComponent<BuyHandler>()->bought, 1);  // field values are copied too
  EXPECT_TRUE(ui.events->ClickNow(copy2));
  // 1 came with the copy and this click adds 1. The first copy stays at 1, and the shop, shared by
  // both buttons, hears one call.
  EXPECT_EQ(copy2.GetComponent<BuyHandler>()->bought, 2);
  EXPECT_EQ(handler.bought, 1);
  EXPECT_EQ(shop.bought, 1);
}

namespace {

// Records the scene object each "Show" message names.
struct ShowHandler : engine::Behaviour<ShowHandler> {
  std::vector<GameObject*> shown;
  bool OnMessage(std::string_view name, const engine::MessageArg& arg) override {
    if (name != "Show") return false;
    auto* obj = std::get_if<GameObject*>(&arg);
    // Null stands for an object that is gone as well as for an argument of another kind, so each
    // "Show" adds exactly one entry.
    shown.push_back(obj ? *obj : nullptr);
    return true;
  }
};

}  // namespace

// The handler lives outside the template, so the copy's listeners report to the same one. Just the
// arguments are at stake: a reference into the tree is moved to the copy, one to the outside is
// kept, and one to a destroyed object arrives as null.
TEST(UiClone, ASceneObjectArgumentOfABoundListenerNamesTheCopysOwnObject) {
  UiWorld ui;
  GameObject& manager = ui.world.CreateObject("manager");
  ShowHandler& handler = manager.AddComponent<ShowHandler>();
  GameObject& elsewhere = ui.world.CreateObject("elsewhere");
  GameObject& gone = ui.world.CreateObject("gone");

  GameObject& tpl = ui.world.CreateTemplate("group");
  tpl.AddComponent<RectTransform>();
  GameObject& press = ui.world.CreateObject("press", &tpl.transform());
  press.AddComponent<RectTransform>().SetSizeDelta({120, 60});
  press.AddComponent<Image>();
  Button& tplButton = press.AddComponent<Button>();
  GameObject& badge = ui.world.CreateObject("badge", &tpl.transform());
  badge.AddComponent<RectTransform>();
  tplButton.onClick.AddBoundListener(handler, "Show", Ref<GameObject>(badge));     // inside the copied tree
  tplButton.onClick.AddBoundListener(handler, "Show", Ref<GameObject>(elsewhere)); // outside: stays
  tplButton.onClick.AddBoundListener(handler, "Show", Ref<GameObject>(gone));      // removed: none

  GameObject& copy = ui.world.Instantiate(tpl, &ui.canvasObj->transform());
  // Destroyed after the copy was made, so the copied binding held a live object and has to notice
  // the loss when it is clicked. The frame lets the removal finish first.
  ui.world.Destroy(gone);
  ui.Frame();
  GameObject& copyPress = copy.transform().Find("press")->gameObject();
  GameObject& copyBadge = copy.transform().Find("badge")->gameObject();
  EXPECT_TRUE(ui.events->ClickNow(copyPress));
  // The entries follow the order in which the listeners were added.
  ASSERT_EQ(handler.shown.size(), 3u);
  EXPECT_EQ(handler.shown[0], &copyBadge);
  EXPECT_EQ(handler.shown[1], &elsewhere);
  EXPECT_EQ(handler.shown[2], nullptr);
}

TEST(UiClone, SliderAndScrollReferencesPointIntoTheCopy) {
  UiWorld ui;
  GameObject& tpl = ui.world.CreateTemplate("volume");
  tpl.AddComponent<RectTransform>();
  Slider& s = tpl.AddComponent<Slider>();
  GameObject& fill = ui.world.CreateObject("fill", &tpl.transform());
  s.fillRect = Ref<RectTransform>(fill.AddComponent<RectTransform>());
  s.SetMaxValue(10);
  s.SetWholeNumbers(true);
  // Set last, when the range and the whole-number rule already apply, so 6.5 is stored as 6. The
  // copy must carry that value and the rule.
  s.SetValue(6.5f);
  GameObject& copy = ui.world.Instantiate(tpl, &ui.canvasObj->transform());
  Slider& cs = *copy.GetComponent<Slider>();
  EXPECT_FLOAT_EQ(cs.value(), 6);
  EXPECT_TRUE(cs.wholeNumbers());
  EXPECT_EQ(cs.fillRect.get(), copy.transform().GetChild(0)->gameObject().GetComponent<RectTransform>());
}

// A line is 4 * 20 + 12 * 10 = 200 wide and does not wrap in 300. Forty of them at 24 each need
// about 960, far more than the view's 200, so the fitter has to enlarge the content before there
// is anything to scroll.
TEST(UiScrollRect, ALongTextGrowsItsContentAndScrollsToTheTop) {
  UiWorld ui(800, 600, {800, 600});
  GameObject& view = ui.Control("view", {300, 200});  // y 200..400 px
  view.AddComponent<Image>();
  ScrollRect& scroll = view.AddComponent<ScrollRect>();
  GameObject& body = ui.Control("body", {300, 10}, {}, &view);
  auto& rt = *body.GetComponent<RectTransform>();
  rt.SetAnchors({0, 1}, {1, 1});
  // With the pivot on the top edge, added height goes downwards and the first line stays in place.
  rt.SetPivot({0.5f, 1});
  // These offsets from the top edge give a starting height of 10 and the view's full width, which
  // the fitter must leave at 300.
  rt.SetOffsets({0, -10}, {0, 0});
  Text& text = body.AddComponent<Text>();
  text.fontSize = 20;
  body.AddComponent<ContentSizeFitter>();
  scroll.content = Ref<RectTransform>(rt);
  text.text.clear();
  for (int i = 0; i < 40; ++i) text.text += "隐私政策 policy line\n";
  ui.Frame();  // the fitter runs after game code
  EXPECT_GT(rt.size().y, 200);
  EXPECT_NEAR(rt.size().y, text.preferredHeight(), 1e-3f);
  EXPECT_NEAR(rt.size().x, 300, 1e-3f);
  // Goes to the bottom first, so that the return to the top is a real move.
  scroll.SetVerticalNormalizedPosition(0);
  scroll.SetVerticalNormalizedPosition(1);
  EXPECT_NEAR(rt.screenRect().y, 200, 1e-3f);
}
