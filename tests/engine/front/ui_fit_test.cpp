// Layout helpers that keep an interface made for one screen shape usable on others: a group that
// shrinks into its parent, a rectangle with one placement per screen shape, the safe area.
#include <gtest/gtest.h>

#include "ui_fixture.h"

namespace {

using namespace ui_test;

// One row: the group's own size, its parent's size, the share of the parent it may take in each
// direction, the upper limit for the scale, and the scale that must come out.
struct FitCase {
  const char* label;
  Vec2 size, parent, maxFraction;
  float maxScale, expected;
};

// Has no state of its own; it just carries the row to the test body.
class ShrinkToFitScale : public ::testing::TestWithParam<FitCase> {};

// The scale is the smallest of parent * fraction / size in each direction and the limit. For "too
// wide" that is 200 / 400 = 0.5 across, 20 down and a limit of 1, so 0.5.
TEST_P(ShrinkToFitScale, TakesTheTighterDirectionAndNeverPassesItsLimit) {
  const FitCase& c = GetParam();
  EXPECT_NEAR(ShrinkToFit::ScaleFor(c.size, c.parent, c.maxFraction, c.maxScale), c.expected, 1e-4f) << c.label;
}

// The empty parent is the exception to the formula: it would give 0 and make the group vanish, so
// the scale stays 1.
INSTANTIATE_TEST_SUITE_P(
    Ui, ShrinkToFitScale,
    ::testing::Values(FitCase{"fits: unchanged", {100, 50}, {1000, 1000}, {1, 1}, 1, 1},
                      FitCase{"too wide", {400, 50}, {1000, 1000}, {0.2f, 1}, 1, 0.5f},
                      FitCase{"too tall wins over too wide", {400, 400}, {1000, 1000}, {0.2f, 0.1f}, 1, 0.25f},
                      FitCase{"may grow up to its limit", {100, 100}, {1000, 1000}, {1, 1}, 2, 2},
                      FitCase{"grows only as far as it fits", {100, 800}, {1000, 1000}, {1, 1}, 2, 1000.0f / 800},
                      FitCase{"an empty parent leaves it", {100, 100}, {0, 0}, {1, 1}, 1, 1}));

// The canvas scale is 1 throughout, as the width never changes. Half of the canvas gives 960 / 800
// = 1.2 across, and at a height of 300 it gives 150 / 200 = 0.75 down, which then wins.
TEST(Ui, ShrinkToFitFollowsTheCanvasWhenTheScreenChanges) {
  UiWorld ui(1920, 1080, {1920, 1080}, 0);  // canvas units follow the width
  GameObject& group = ui.Control("group", {800, 200});
  group.AddComponent<ShrinkToFit>().maxFraction = {0.5f, 0.5f};
  ui.Frame();
  EXPECT_FLOAT_EQ(group.transform().localScale().x, 1.0f);
  // A new screen size reaches the layout with the next frame, so each change is followed by a
  // step.
  ui.world.screen() = {1920, 600};  // a short screen: the canvas is 1920 by 600 units
  ui.Frame();
  EXPECT_NEAR(group.transform().localScale().x, 1.0f, 1e-4f) << "1.2 or 1.5 would pass the limit of 1";
  ui.world.screen() = {1920, 300};
  ui.Frame();
  EXPECT_NEAR(group.transform().localScale().y, 150.0f / 200, 1e-4f);
  EXPECT_NEAR(group.GetComponent<RectTransform>()->screenRect().height, 150.0f, 0.5f);
}

TEST(Ui, AspectLayoutPicksThePlacementOfTheScreensShape) {
  UiWorld ui(1600, 900, {1600, 900}, 0);
  GameObject& area = ui.Control("area", {10, 10});
  auto& layout = area.AddComponent<AspectLayout>();
  // The pairs are the lower and upper anchors, then the offsets from them. Anchors count upwards
  // from the bottom, so -100 on the upper edge leaves 100 free at the top: 900 - 100 = 800 high.
  layout.wide = {{0, 0}, {0.25f, 1}, {0, 0}, {0, -100}};
  layout.tall = {{0, 0}, {1, 0.4f}, {0, 0}, {0, 0}};
  ui.Frame();
  UiRect wide = area.GetComponent<RectTransform>()->screenRect();
  EXPECT_NEAR(wide.width, 400, 0.5f);
  EXPECT_NEAR(wide.height, 800, 0.5f);
  EXPECT_NEAR(wide.y, 100, 0.5f) << "top offset, from the top of the screen";
  ui.world.screen() = {900, 1600};  // portrait: 1600 units across at 0.5625 pixels each
  ui.Frame();
  UiRect tall = area.GetComponent<RectTransform>()->screenRect();
  EXPECT_NEAR(tall.width, 900, 0.5f);
  // The canvas is 900 / 1600 = 0.5625 px a unit, but the anchors take a share of the whole height,
  // so 0.4 of 1600 px is 640 px.
  EXPECT_NEAR(tall.height, 0.4f * 1600, 0.5f);
  EXPECT_NEAR(tall.y + tall.height, 1600, 0.5f) << "along the bottom";
}

// Margin and inset add up on each side. On the left 80 + 20 = 100 leaves 1280 - 100 - 20 = 1160
// across; at the bottom 30 + 20 = 50 leaves 720 - 20 - 50 = 650 down.
TEST(Ui, SafeAreaKeepsItsMarginAndTheScreensInsets) {
  UiWorld ui(1280, 720, {1280, 720}, 0);
  GameObject& safe = ui.Control("safe", {10, 10});
  safe.AddComponent<SafeArea>().margin = 20;
  ui.Frame();
  EXPECT_EQ(safe.GetComponent<RectTransform>()->screenRect(), (UiRect{20, 20, 1240, 680}));
  auto& insets = SafeInsets::Of(ui.world);
  insets.left = 80;  // a notch on the left
  insets.bottom = 30;
  ui.Frame();
  EXPECT_EQ(safe.GetComponent<RectTransform>()->screenRect(), (UiRect{100, 20, 1160, 650}));
}

}  // namespace
