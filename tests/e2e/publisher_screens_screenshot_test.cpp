// The start-up scene in a real window (Xvfb, software GL) on a first start: the consent view in
// Chinese, the policy details in their scroll view, and the health advice with the age badge the
// desktop host's channel record asks for. Colours are counted in regions.
#include <gtest/gtest.h>

#include <memory>

#include "cli_process.h"
#include "content/registry.h"
#include "engine/ui/ui.h"
#include "screen_picture.h"

namespace {

using cli_test::ProcessResult;
using cli_test::RunProgram;
using cli_test::TempDir;
using e2e::Picture;
using engine::Color;
using engine::UiRect;

float Area(const UiRect& r) { return r.width * r.height; }
// `f` is the share cut from each side, so the size shrinks by twice that: 0.05 keeps 90% of the
// width and height, about 81% of the area. A 100 by 50 rectangle at the origin with 0.2 becomes 60
// by 30 at (20, 10).
UiRect Inset(const UiRect& r, float f) {
  return {r.x + r.width * f, r.y + r.height * f, r.width * (1 - 2 * f), r.height * (1 - 2 * f)};
}
UiRect Below(const UiRect& r, float height) { return {r.x, r.y + r.height, r.width, height}; }
bool Cream(Color c) { return c.r > 0.88f && c.g > 0.83f && c.b > 0.72f; }
// The ranges of Ink and Cream are far apart, so the blended pixels at a glyph's edge may count as
// neither. The shares expected of text are low for that reason too.
bool Ink(Color c) { return c.r < 0.45f && c.g < 0.4f && c.b < 0.35f; }
bool Orange(Color c) { return c.r > 0.85f && c.g > 0.35f && c.g < 0.75f && c.b < 0.35f; }
bool BadgeGreen(Color c) { return c.g > 0.55f && c.r < 0.4f && c.b < 0.45f; }

// Where things are, from the same scene built headless.
struct Layout {
  UiRect consentBoard, consentTitle, agree, scroll, badge, adviceTitle, advice;
  void Build() {
    engine::World world;
    // Set to the size of the pictures before the scene loads, so the rectangles read below can be
    // used as pixel regions of the screenshots.
    world.screen() = {e2e::kShotWidth, e2e::kShotHeight};
    engine::EventSystem::Install(world);
    content::RegisterAll(world);
    ASSERT_TRUE(world.scenes().LoadSceneNow("ZPrivacyPolicy"));
    world.RunFrames(2, 1.0f / 60.0f);
    auto rect = [&](const char* path) {
      engine::Transform* t = nullptr;
      // The loop does not stop at a match: a path that exists under several of these roots gives
      // the rectangle of the last one.
      for (auto* root : {"ppView", "PPDetails", "hdView"})
        if (auto* r = world.FindObjectsOfType<engine::Canvas>()[0]->transform().Find(std::string(root) + "/" + path)) t = r;
      // A path found nowhere gives an empty rectangle. The tests still fail then, as a count of 0
      // is not greater than a share of an area of 0.
      return t ? t->gameObject().GetComponent<engine::RectTransform>()->screenRect() : UiRect{};
    };
    consentBoard = rect("board");
    consentTitle = rect("board/title");
    agree = rect("board/btnAgree");
    scroll = rect("board/Scroll View");
    badge = rect("AGE");
    adviceTitle = rect("title");
    advice = rect("advice");
  }
};

struct StartUpScreenshotShots {
  TempDir dir;
  Layout layout;
  Picture consent, details, health;
  std::string problem;
  std::string Path(const std::string& name) const { return (dir.path() / name).string(); }
  void Make() {
    layout.Build();
    // One run takes all three pictures, so the order matters: the details are closed again before
    // the agree button is clicked, and each wait lets the view change before its picture.
    const std::string script = "wait 0.5\nscreenshot " + Path("consent.png") + "\nclick btnPPDetails\nwait 0.4\nscreenshot " +
                               Path("details.png") + "\nclick btnCloseDetails\nclick btnAgree\nwait 0.6\nscreenshot " +
                               Path("health.png") + "\nquit\n";
    auto file = dir.Write("shots.txt", script);
    // The data folder lies in the new temporary directory, so no earlier consent is stored and the
    // run is a first start. The virtual screen is larger than the window, which therefore fits
    // whole.
    ProcessResult run = RunProgram(
        "xvfb-run",
        {"-a", "-s", "-screen 0 1920x1080x24", cli_test::ArenaBinary(), "--size",
         std::to_string(e2e::kShotWidth) + "x" + std::to_string(e2e::kShotHeight), "--data-dir", Path("data"),
         "--script", file.string()},
        dir, {"SDL_AUDIODRIVER=dummy", "LIBGL_ALWAYS_SOFTWARE=1", "ASAN_OPTIONS=detect_leaks=0"});
    // Kept as text instead of asserted here: the suite's SetUp checks it before each test, so
    // every test reports the cause.
    if (run.exitCode != 0) {
      problem = "the run failed with " + std::to_string(run.exitCode) + ":\n" + run.err;
      return;
    }
    if (!consent.Load(Path("consent.png")) || !details.Load(Path("details.png")) || !health.Load(Path("health.png")))
      problem = "the screenshots are missing or unreadable:\n" + run.err;
  }
};
using StartUpScreenshot = e2e::ShotSuite<StartUpScreenshotShots>;

TEST_F(StartUpScreenshot, TheConsentViewShowsItsBoardChineseTitleAndAgreeButton) {
  const auto& s = *shots_;
  ASSERT_GT(Area(s.layout.consentBoard), 10000);
  const UiRect board = Inset(s.layout.consentBoard, 0.05f);
  EXPECT_GT(s.consent.Count(board, Cream), Area(board) * 0.5f) << "the light board";
  // Chinese glyphs are drawn (the fallback font): the title has ink, not an empty board.
  EXPECT_GT(s.consent.Count(s.layout.consentTitle, Ink), Area(s.layout.consentTitle) * 0.06f) << "the title's strokes";
  EXPECT_GT(s.consent.Count(Inset(s.layout.agree, 0.2f), Orange), Area(Inset(s.layout.agree, 0.2f)) * 0.5f) << "the agree button";
}

TEST_F(StartUpScreenshot, ThePolicyTextStaysInsideItsScrollView) {
  const auto& s = *shots_;
  ASSERT_GT(Area(s.layout.scroll), 10000);
  EXPECT_GT(s.details.Count(Inset(s.layout.scroll, 0.05f), Ink), 2000) << "the policy text from the desktop host";
  // The strip between the viewport and the close button stays clear of text.
  const UiRect strip = Inset(Below(s.layout.scroll, 20), 0.02f);
  EXPECT_LT(s.details.Count(strip, Ink), 10) << "text drawn outside the viewport";
}

TEST_F(StartUpScreenshot, TheHealthAdviceShowsItsTextAndTheAgeBadge) {
  const auto& s = *shots_;
  EXPECT_GT(s.health.Count(s.layout.adviceTitle, Ink), Area(s.layout.adviceTitle) * 0.04f) << "the title";
  EXPECT_GT(s.health.Count(s.layout.advice, Ink), Area(s.layout.advice) * 0.04f) << "the four lines of advice";
  ASSERT_GT(Area(s.layout.badge), 1000);
  // The inset leaves 64% of the badge's area, and 30% of that must be green, which leaves room for
  // the lettering.
  EXPECT_GT(s.health.Count(Inset(s.layout.badge, 0.1f), BadgeGreen), Area(Inset(s.layout.badge, 0.1f)) * 0.3f)
      << "the 8+ badge of rating class 1 (the desktop host's record)";
}

}  // namespace
