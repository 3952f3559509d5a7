// The play scene in a real window (Xvfb, software GL) at the screen shapes it ships for: a
// phone at 16:9 and at 19.5:9, a portrait phone and a 4:3 tablet. In each picture the coin
// counter, the menu button, the weapons button (the selector closed) or the selector (open), the
// target and every auto-fire pad show their own colours where the headless layout puts them:
// they are on the screen and nothing covers them.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cli_process.h"
#include "game_harness.h"
#include "screen_picture.h"

namespace {

using cli_test::ProcessResult;
using cli_test::RunProgram;
using cli_test::TempDir;
using e2e::Around;
using e2e::Picture;
using engine::Color;
using engine::UiRect;
using engine::Vec2;

// The colour tests are loose and can overlap: (0.8, 0.6, 0.2) is both Gold and Orange. What tells
// things apart is the region counted, not the colour alone.
bool Gold(Color c) { return c.r > 0.75f && c.g > 0.55f && c.b < 0.45f; }
bool Orange(Color c) { return c.r > 0.7f && c.g > 0.3f && c.g < 0.7f && c.b < 0.3f; }
bool Pale(Color c) { return c.r > 0.8f && c.g > 0.8f && c.b > 0.8f; }
// Comparing red with blue keeps greys out: (0.6, 0.5, 0.2) passes, while (0.5, 0.5, 0.28) fails
// because 0.5 is not above 0.56.
bool Pad(Color c) { return c.r > 0.45f && c.g > 0.33f && c.b < 0.3f && c.r > 2 * c.b && c.r >= c.g; }
bool PanelDark(Color c) { return c.r < 0.3f && c.g < 0.33f && c.b < 0.4f; }

struct Size {
  int width, height;
  // The text, such as 1280x720, is at once the key of the shots map, the window's size argument
  // and the test's name suffix, so it must stay unique and made of letters and digits.
  std::string name() const { return std::to_string(width) + "x" + std::to_string(height); }
};
const Size kSizes[] = {{1280, 720}, {2340, 1080}, {720, 1280}, {2048, 1536}};

// Where things are on the screen, from the same scene run headless at that size.
struct Layout {
  Vec2 torso, head;
  std::vector<Vec2> pads;
  UiRect coinIcon, menu, weapons, selector;
  // Positions come from the headless run, so the pictures are judged against the layout and not
  // against fixed pixels. Everything but the selector is measured before the click that opens it,
  // and those places serve for both pictures.
  void Build(Size s) {
    e2e::GameRun run([](engine::Settings&) {}, 7, false, {s.width, s.height});
    run.Frames(3);
    auto* camera = engine::Camera::main(run.world());
    auto at = [&](engine::Vec3 p) {
      engine::Vec3 v = camera->WorldToScreenPoint(p);
      return Vec2{v.x, v.y};
    };
    torso = at(run.world().Find("torso")->transform().position());
    head = at(run.world().Find("head")->transform().position());
    for (auto& p : run.manager().autoFirePoint) pads.push_back(at(p->position()));
    auto rect = [&](const char* name) { return run.Control(name)->GetComponent<engine::RectTransform>()->screenRect(); };
    coinIcon = rect("coinIcon");
    menu = rect("btnMenu");
    weapons = rect("btnShowWeapons");
    run.Click("btnShowWeapons");
    // The selector is measured a frame after the click, once it is open.
    run.Frames(1);
    selector = rect("WeaponsSelector");
  }
};

// An empty problem means both pictures loaded; otherwise it holds the message that SetUp reports.
struct Shots {
  Layout layout;
  Picture closed, open;
  std::string problem;
};

class GameScreenShapes : public ::testing::TestWithParam<Size> {
 protected:
  // The window runs are costly, so each size is run once here and both tests read the same
  // pictures. Without xvfb-run nothing is made, and SetUp skips each test.
  static void SetUpTestSuite() {
    if (!e2e::HaveXvfbRun()) return;
    for (const Size& s : kSizes) Make(s, shots_[s.name()]);
  }
  static void TearDownTestSuite() { shots_.clear(); }
  void SetUp() override {
    if (!e2e::HaveXvfbRun()) GTEST_SKIP() << "xvfb-run is not installed";
    ASSERT_TRUE(shots_[GetParam().name()].problem.empty()) << shots_[GetParam().name()].problem;
  }
  static const Shots& Of(const Size& s) { return shots_[s.name()]; }

 private:
  // Failures are written to the problem text and not asserted, so one bad size fails its own tests
  // while the others still run.
  static void Make(const Size& s, Shots& out) {
    out.layout.Build(s);
    TempDir dir;
    auto shot = [&](const char* name) { return "screenshot " + (dir.path() / name).string() + "\n"; };
    auto script = dir.Write("shots.txt", "wait 0.5\n" + shot("closed.png") + "click btnShowWeapons\nwait 0.2\n" +
                                             shot("open.png") + "quit\n");
    // The virtual screen of 2400 by 2400 has room for every entry of kSizes, whose largest width
    // is 2340 and largest height 1536. A larger size needs a larger screen here.
    ProcessResult run = RunProgram(
        "xvfb-run",
        {"-a", "-s", "-screen 0 2400x2400x24", cli_test::ArenaBinary(), "--scene", "game", "--size", s.name(),
         "--data-dir", (dir.path() / "data").string(), "--script", script.string()},
        dir, {"SDL_AUDIODRIVER=dummy", "LIBGL_ALWAYS_SOFTWARE=1", "ASAN_OPTIONS=detect_leaks=0"});
    if (run.exitCode != 0)
      out.problem = "the run failed with " + std::to_string(run.exitCode) + ":\n" + run.err;
    else if (!out.closed.Load(dir.path() / "closed.png", s.width, s.height) ||
             !out.open.Load(dir.path() / "open.png", s.width, s.height))
      out.problem = "the screenshots are missing or unreadable:\n" + run.err;
  }
  static inline std::map<std::string, Shots> shots_;
};

// A region around a point, a hundredth of the screen's shorter side across at least.
UiRect Spot(Vec2 p, Size s, float fraction = 0.012f) {
  // On a 720 pixel side the default fraction gives 8.64, but the 0.004 used for pads gives 2.88,
  // so the floor of 3 applies.
  return Around(p, std::max(3.0f, fraction * static_cast<float>(std::min(s.width, s.height))));
}
int Area(const UiRect& r) { return static_cast<int>(r.width * r.height); }
// Trims a tenth from every side, so borders and rounded corners weigh less: 100 by 50 becomes 80
// by 40.
UiRect Inner(const UiRect& r) { return {r.x + r.width * 0.1f, r.y + r.height * 0.1f, r.width * 0.8f, r.height * 0.8f}; }

TEST_P(GameScreenShapes, WithTheSelectorClosedEverythingShows) {
  const Size s = GetParam();
  const Shots& shots = Of(s);
  const Layout& l = shots.layout;
  const Picture& p = shots.closed;
  // A third is enough because an icon need not fill its rectangle: an inner area of 3200 pixels
  // needs more than 1066 gold ones.
  EXPECT_GT(p.Count(Inner(l.coinIcon), Gold), Area(Inner(l.coinIcon)) / 3) << "the counter's coin";
  EXPECT_GT(p.Count(Inner(l.menu), Pale), Area(Inner(l.menu)) / 3) << "the menu button";
  EXPECT_GT(p.Count(Inner(l.weapons), Gold), Area(Inner(l.weapons)) / 3) << "the weapons button";
  EXPECT_GT(p.Count(Spot(l.torso, s), Orange), Area(Spot(l.torso, s)) / 2) << "the target's body";
  for (size_t i = 0; i < l.pads.size(); ++i)
    EXPECT_GT(p.Count(Spot(l.pads[i], s, 0.004f), Pad), Area(Spot(l.pads[i], s, 0.004f)) / 2) << "auto-fire pad " << i;
}

TEST_P(GameScreenShapes, WithTheSelectorOpenTheCounterTheMenuTheTargetAndThePadsStillShow) {
  const Size s = GetParam();
  const Shots& shots = Of(s);
  const Layout& l = shots.layout;
  const Picture& p = shots.open;
  // An 8 by 8 square, 4 pixels in from the panel's left edge and starting at half its height; more
  // than 40 of its 64 pixels must be dark.
  UiRect panelEdge{l.selector.x + 4, l.selector.y + l.selector.height * 0.5f, 8, 8};
  EXPECT_GT(p.Count(panelEdge, PanelDark), 40) << "the selector's backing";
  EXPECT_GT(p.Count(Inner(l.coinIcon), Gold), Area(Inner(l.coinIcon)) / 3) << "the counter's coin";
  EXPECT_GT(p.Count(Inner(l.menu), Pale), Area(Inner(l.menu)) / 3) << "the menu button";
  EXPECT_GT(p.Count(Spot(l.torso, s), Orange), Area(Spot(l.torso, s)) / 2) << "the target's body";
  for (size_t i = 0; i < l.pads.size(); ++i)
    EXPECT_GT(p.Count(Spot(l.pads[i], s, 0.004f), Pad), Area(Spot(l.pads[i], s, 0.004f)) / 2) << "auto-fire pad " << i;
}

// The values come from the same array that SetUpTestSuite walks, so each parameter has its shots
// ready.
INSTANTIATE_TEST_SUITE_P(GameScene, GameScreenShapes, ::testing::ValuesIn(kSizes),
                         [](const auto& info) { return info.param.name(); });

}  // namespace
