// The play scene in a real window (Xvfb, software GL): what a player sees with the selector open
// and while a bow fires. Colours are checked in regions, never byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "cli_process.h"
#include "engine/render/texture.h"
#include "game_harness.h"
#include "screen_picture.h"

namespace {

using cli_test::ProcessResult;
using cli_test::ReadAll;
using cli_test::RunProgram;
using cli_test::TempDir;
using engine::Color;
using engine::UiRect;
using e2e::Around;
using e2e::Picture;

constexpr int kWidth = e2e::kShotWidth;
constexpr int kHeight = e2e::kShotHeight;

bool Gold(Color c) { return c.r > 0.75f && c.g > 0.55f && c.b < 0.45f; }
bool Orange(Color c) { return c.r > 0.7f && c.g > 0.3f && c.g < 0.7f && c.b < 0.3f; }
bool Dark(Color c) { return c.r < 0.35f && c.g < 0.4f && c.b < 0.45f; }

// Where things are on the screen, from the same scene run headless.
struct Layout {
  engine::Vec2 torso, coinIcon;
  UiRect coinDigits;
  UiRect selector;
  void Build() {
    e2e::GameRun run;
    run.Frames(2);
    auto* camera = engine::Camera::main(run.world());
    ASSERT_NE(camera, nullptr);
    engine::Vec3 p = camera->WorldToScreenPoint(run.world().Find("torso")->transform().position());
    torso = {p.x, p.y};
    coinIcon = run.Control("coinIcon")->GetComponent<engine::RectTransform>()->screenCenter();
    // The count is left-aligned: its first digits stand at the left of the label.
    UiRect label = run.Control("coinText")->GetComponent<engine::RectTransform>()->screenRect();
    coinDigits = {label.x, label.y, label.height * 1.2f, label.height};
    ASSERT_TRUE(run.Click("btnShowWeapons"));
    run.Frames(1);
    selector = run.Control("WeaponsSelector")->GetComponent<engine::RectTransform>()->screenRect();
  }
};

struct GameScreenshotShots {
  TempDir dir;
  Layout layout;
  Picture selector, fireA, fireB;
  std::string problem;
  void Make() {
    layout.Build();
    auto shot = [&](const char* name) { return "screenshot " + (dir.path() / name).string() + "\n"; };
    auto script = dir.Write("shots.txt", "wait 0.5\nclick btnShowWeapons\nwait 0.2\n" + shot("selector.png") +
                                             "tap 0.5 0.85\nwait 0.1\ndown 0.5 0.85\nwait 1.5\n" + shot("fire-a.png") +
                                             "wait 0.1\n" + shot("fire-b.png") + "up 0.5 0.85\nquit\n");
    ProcessResult run = RunProgram(
        "xvfb-run",
        {"-a", "-s", "-screen 0 1920x1080x24", cli_test::ArenaBinary(), "--steady", "--scene", "game", "--size",
         std::to_string(kWidth) + "x" + std::to_string(kHeight), "--data-dir", (dir.path() / "data").string(),
         "--script", script.string()},
        dir, {"SDL_AUDIODRIVER=dummy", "LIBGL_ALWAYS_SOFTWARE=1", "ASAN_OPTIONS=detect_leaks=0"});
    if (run.exitCode != 0)
      problem = "the run failed with " + std::to_string(run.exitCode) + ":\n" + run.err;
    else if (!selector.Load(dir.path() / "selector.png") || !fireA.Load(dir.path() / "fire-a.png") ||
             !fireB.Load(dir.path() / "fire-b.png"))
      problem = "the screenshots are missing or unreadable:\n" + run.err;
  }
};
using GameScreenshot = e2e::ShotSuite<GameScreenshotShots>;

TEST_F(GameScreenshot, TheSelectorPanelIsOpenBesideTheTarget) {
  const auto& s = *shots_;
  UiRect inside{s.layout.selector.x + 10, s.layout.selector.y + s.layout.selector.height * 0.9f,
                s.layout.selector.width - 20, s.layout.selector.height * 0.05f};
  EXPECT_GT(s.selector.Count(inside, Dark), inside.width * inside.height * 0.5f) << "the panel's dark backing";
  EXPECT_GT(s.selector.Count(Around(s.layout.torso, 20), Orange), 400) << "the target stands beside it";
  EXPECT_GT(s.selector.Count(Around(s.layout.coinIcon, 25), Gold), 400) << "the coin counter's coin";
}

TEST_F(GameScreenshot, WhileTheBowFiresTheTargetIsHitAndProjectilesFly) {
  const auto& s = *shots_;
  EXPECT_GT(s.fireA.Count(Around(s.layout.torso, 20), Orange), 300) << "the target";
  EXPECT_GT(s.fireA.Count(Around(s.layout.coinIcon, 25), Gold), 400) << "the coin counter";
  // Between the bow and the target things move from one picture to the next; the far wall keeps still.
  UiRect corridor{s.layout.torso.x - 60, s.layout.torso.y, 120, kHeight * 0.85f - s.layout.torso.y};
  EXPECT_GT(s.fireA.Differences(s.fireB, corridor), 30);
  EXPECT_EQ(s.fireA.Differences(s.fireB, UiRect{1150, 250, 100, 100}), 0);
  // The counter shows more than the "0" of the first picture.
  EXPECT_GT(s.selector.Differences(s.fireA, s.layout.coinDigits), 20);
}

}  // namespace
