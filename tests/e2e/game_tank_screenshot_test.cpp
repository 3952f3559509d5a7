// The tank's volley in a real window (Xvfb, software GL): the tank at its stop line, the muzzle
// flash of a shot and the camera shake that comes with it. Colours are checked in regions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli_process.h"
#include "engine/render/texture.h"
#include "game/weapons/atkTank.h"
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
constexpr int kVolleyShots = 8;  // pictures 0.05 s apart round the first shot

// The tank's olive paint, lit or in shade; the floor's greens are lighter and bluer.
bool Olive(Color c) { return c.g > c.r && c.r > c.b && c.g < 0.55f && c.r > 0.15f && c.g - c.b > 0.08f; }
// The hot core of a muzzle flash: brighter and yellower than anything that stands behind it.
bool Flash(Color c) { return c.r > 0.93f && c.g > 0.8f && c.b < 0.85f; }

// Where the tank stands and fires, from the same scene run headless.
struct Layout {
  engine::Vec2 hull, muzzle, barrel;
  void Build() {
    e2e::GameRun run;
    run.Frames(2);
    run.manager().btnAtkObj(5);
    run.Down(0.45f, 0.85f);
    run.Up(0.45f, 0.85f);
    auto* tank = run.world().FindWithTag("atkTank")->GetComponent<game::atkTank>();
    for (int i = 0; i < 600 && !tank->stopped(); ++i) run.Frames(1);
    run.Seconds(1.4f);  // the turret settles on the head
    auto* camera = engine::Camera::main(run.world());
    auto screen = [&](engine::Vec3 p) {
      engine::Vec3 s = camera->WorldToScreenPoint(p);
      return engine::Vec2{s.x, s.y};
    };
    hull = screen(tank->transform().Find("hull")->position() + engine::Vec3{0, 0.45f, 0});
    muzzle = screen(tank->firePoint->position());
    barrel = screen(run.world().Find("barrel")->transform().position());  // the red barrel by the right wall
  }
};

struct TankScreenshotShots {
  TempDir dir;
  Layout layout;
  Picture before, settled;
  std::vector<Picture> volley = std::vector<Picture>(kVolleyShots);
  std::string problem;
  std::string Name(int i) const { return "volley-" + std::to_string(i) + ".png"; }
  void Make() {
    layout.Build();
    auto shot = [&](const std::string& name) { return "screenshot " + (dir.path() / name).string() + "\n"; };
    // The tank stops about 2.7 s after it is called and fires 1.5 s later, then four more
    // times 1.5 s apart; each camera shake lasts 0.5 s. "settled" is taken once the volley is
    // over, however long the frames of a loaded machine are.
    std::string script = "wait 0.5\n" + shot("before.png") +
                         "click btnShowWeapons\nclick tabSpecial\nclick weapon 5/btnAtkObj\ntap 0.5 0.85\n"
                         "down 0.45 0.85\nup 0.45 0.85\nwait 4.1\n";
    for (int i = 0; i < kVolleyShots; ++i) script += shot(Name(i)) + "wait 0.05\n";
    script += "wait 8\n" + shot("settled.png") + "quit\n";
    auto file = dir.Write("tank.txt", script);
    ProcessResult run = RunProgram(
        "xvfb-run",
        {"-a", "-s", "-screen 0 1920x1080x24", cli_test::ArenaBinary(), "--steady", "--scene", "game", "--size",
         std::to_string(kWidth) + "x" + std::to_string(kHeight), "--data-dir", (dir.path() / "data").string(),
         "--script", file.string()},
        dir, {"SDL_AUDIODRIVER=dummy", "LIBGL_ALWAYS_SOFTWARE=1", "ASAN_OPTIONS=detect_leaks=0"});
    if (run.exitCode != 0) {
      problem = "the run failed with " + std::to_string(run.exitCode) + ":\n" + run.err;
      return;
    }
    bool ok = before.Load(dir.path() / "before.png") && settled.Load(dir.path() / "settled.png");
    for (int i = 0; i < kVolleyShots; ++i) ok = ok && volley[i].Load(dir.path() / Name(i));
    if (!ok) problem = "the screenshots are missing or unreadable:\n" + run.err;
  }
};
using TankScreenshot = e2e::ShotSuite<TankScreenshotShots>;

TEST_F(TankScreenshot, TheTankStandsAtItsStopLine) {
  const auto& s = *shots_;
  const UiRect hull = Around(s.layout.hull, 22);
  EXPECT_LT(s.before.Count(hull, Olive), 40) << "no tank before it is called";
  EXPECT_GT(s.volley[0].Count(hull, Olive), 600) << "the hull";
  EXPECT_GT(s.volley.back().Count(hull, Olive), 600) << "and stands still while it fires";
}

TEST_F(TankScreenshot, AShotFlashesAtTheMuzzleAndShakesTheCamera) {
  const auto& s = *shots_;
  const UiRect muzzle = Around(s.layout.muzzle, 30);
  const UiRect still = Around(s.layout.barrel, 40);
  EXPECT_LT(s.before.Count(muzzle, Flash), 5);
  int brightest = 0, shaken = 0;
  for (const Picture& p : s.volley) {
    brightest = std::max(brightest, p.Count(muzzle, Flash));
    shaken += p.Differences(s.before, still) > 100;
  }
  EXPECT_GT(brightest, 15) << "a muzzle flash in one of the pictures round the shot";
  EXPECT_GT(shaken, 0) << "the far barrel moves on the screen while the camera shakes";
  EXPECT_EQ(s.settled.Differences(s.before, still), 0) << "and the camera is back where it was after the volley";
}

}  // namespace
