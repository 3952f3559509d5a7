// The play scene's interface on every screen shape it ships for, with either match weight the
// host's receiver may give the canvas scalers: the corners of the interface, the open selector,
// the target and the auto-fire points keep clear of each other, and the flying coins end in the
// coin counter wherever it is.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/camera.h"
#include "engine/ui/ui.h"
#include "game/weapons/coinMove.h"
#include "game_harness.h"

namespace {

using e2e::GameRun;
using engine::UiRect;
using engine::Vec2;
using engine::Vec3;

struct Shape {
  int width, height;
  float match;  // the canvas scalers' weight, as the receiver or the manager leaves it
};

std::string Name(const Shape& s) {
  return std::to_string(s.width) + "x" + std::to_string(s.height) + "_match" + std::to_string(int(s.match * 1000));
}

// The scene loaded for the screen, its canvases then set to the weight under test.
struct ShapedRun {
  GameRun run;
  explicit ShapedRun(const Shape& s) : run([](engine::Settings&) {}, 7, false, {s.width, s.height}) {
    run.Frames(2);
    for (auto* scaler : run.world().FindObjectsOfType<engine::CanvasScaler>(true)) scaler->matchWidthOrHeight = s.match;
    run.Frames(2);
  }
  UiRect Rect(std::string_view name) {
    auto* obj = run.Control(name);
    if (!obj) {
      ADD_FAILURE() << "no active control '" << name << "'";
      return {};
    }
    return obj->GetComponent<engine::RectTransform>()->screenRect();
  }
  Vec2 OnScreen(Vec3 p) {
    Vec3 s = engine::Camera::main(run.world())->WorldToScreenPoint(p);
    return {s.x, s.y};
  }
  bool Inside(UiRect r) {
    const auto& sc = run.world().screen();
    return r.x >= 0 && r.y >= 0 && r.x + r.width <= sc.width + 0.5f && r.y + r.height <= sc.height + 0.5f;
  }
};

bool Overlap(const UiRect& a, const UiRect& b) { return !a.Intersect(b).empty(); }

class ScreenShapes : public ::testing::TestWithParam<Shape> {};

TEST_P(ScreenShapes, TheCornersOfTheInterfaceStayOnScreenAndApart) {
  ShapedRun s(GetParam());
  const std::vector<std::string> corners = {"coinBox", "btnMenu", "btnShowWeapons", "btnTreasure"};
  std::vector<UiRect> rects;
  for (const auto& c : corners) {
    rects.push_back(s.Rect(c));
    EXPECT_TRUE(s.Inside(rects.back())) << c << " leaves the screen";
  }
  for (size_t i = 0; i < rects.size(); ++i)
    for (size_t j = i + 1; j < rects.size(); ++j)
      EXPECT_FALSE(Overlap(rects[i], rects[j])) << corners[i] << " runs into " << corners[j];
}

TEST_P(ScreenShapes, TheOpenSelectorLeavesTheCounterTheMenuTheTargetAndThePointsInSight) {
  ShapedRun s(GetParam());
  ASSERT_TRUE(s.run.Click("btnShowWeapons"));
  s.run.Frames(1);
  UiRect selector = s.Rect("WeaponsSelector");
  EXPECT_TRUE(s.Inside(selector));
  EXPECT_FALSE(Overlap(selector, s.Rect("coinBox"))) << "the counter";
  EXPECT_FALSE(Overlap(selector, s.Rect("btnMenu"))) << "the menu button";
  // Big enough to use: a weapon button at least 5 % of the screen's shorter side.
  const auto& sc = s.run.world().screen();
  UiRect button = s.Rect("btnAtkObj");
  EXPECT_GE(button.width, 0.05f * std::min(sc.width, sc.height));

  for (const char* part : {"head", "torso"}) {
    Vec2 p = s.OnScreen(s.run.world().Find(part)->transform().position());
    EXPECT_FALSE(selector.Contains(p)) << part;
    EXPECT_TRUE(s.Inside({p.x, p.y, 1, 1})) << part;
  }
  for (auto& point : s.run.manager().autoFirePoint) {
    // The pad's near and far edges, and its sides.
    for (Vec3 d : {Vec3{-0.45f, 0, 0}, Vec3{0.45f, 0, 0}, Vec3{0, 0, -0.45f}, Vec3{0, 0, 0.45f}}) {
      Vec2 p = s.OnScreen(point->position() + d);
      EXPECT_FALSE(selector.Contains(p)) << point->gameObject().name();
      EXPECT_TRUE(s.Inside({p.x, p.y, 1, 1})) << point->gameObject().name();
    }
  }
}

// Every coin of a few awards passes through the counter's coin before it is removed, or is taken
// in by the counter (hidden where it lands).
TEST_P(ScreenShapes, CoinsFlyIntoTheCounter) {
  ShapedRun s(GetParam());
  UiRect target = s.Rect("coinIcon");
  UiRect near{target.x - target.width * 0.25f, target.y - target.height * 0.25f, target.width * 1.5f, target.height * 1.5f};
  for (int i = 0; i < 4; ++i) s.run.manager().coinAdd(10);  // three coins each
  std::vector<engine::Ref<engine::GameObject>> coins;
  for (auto* c : s.run.world().FindObjectsOfType<game::coinMove>()) coins.emplace_back(c->gameObject());
  ASSERT_EQ(coins.size(), 12u);
  std::vector<bool> arrived(coins.size(), false);
  for (int frame = 0; frame < 100; ++frame) {
    s.run.Frames(1);
    for (size_t i = 0; i < coins.size(); ++i)
      if (auto* c = coins[i].get())
        arrived[i] = arrived[i] || near.Contains(s.OnScreen(c->transform().position())) || !c->activeSelf();
  }
  int count = 0;
  for (bool a : arrived) count += a;
  EXPECT_EQ(count, 12) << "coins that reached the counter";
}

INSTANTIATE_TEST_SUITE_P(GameScene, ScreenShapes,
                         ::testing::Values(Shape{1280, 720, 0}, Shape{1280, 720, 1}, Shape{1560, 720, 0.416f},
                                           Shape{1560, 720, 1}, Shape{2340, 1080, 0}, Shape{2340, 1080, 1},
                                           Shape{2520, 1080, 0}, Shape{2520, 1080, 1}, Shape{2048, 1536, 0},
                                           Shape{2048, 1536, 1}, Shape{720, 1280, 0}, Shape{720, 1280, 1},
                                           Shape{1080, 2340, 0}),
                         [](const auto& info) { return Name(info.param); });

}  // namespace
