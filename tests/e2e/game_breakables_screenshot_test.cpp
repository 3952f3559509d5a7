// The play scene in a real window (Xvfb, software GL): a melon bursting on the target, and the
// impact of a frost-caster bullet. Colours are counted in regions against a picture taken before.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "cli_process.h"
#include "engine/core/settings.h"
#include "engine/render/texture.h"
#include "game/arena/WeaponItem.h"
#include "game_harness.h"
#include "screen_picture.h"

namespace {

using cli_test::ProcessResult;
using cli_test::ReadAll;
using cli_test::RunProgram;
using cli_test::TempDir;
using engine::Color;
using engine::UiRect;
using e2e::Picture;

constexpr int kWidth = e2e::kShotWidth;
constexpr int kHeight = e2e::kShotHeight;

// Melon flesh and juice: a pinkish red (the shelf's red cans are there in every picture).
bool Flesh(Color c) { return c.r > 0.6f && c.g < 0.4f && c.b > 0.18f && c.b < 0.55f; }
// Frost: a strong blue or an icy white-blue, never on the orange shirt.
bool Icy(Color c) { return c.b > 0.7f && c.b > c.r + 0.2f; }

// What the script and the pixel counts need to know about the scene, read from a run inside the
// test process before the program is started.
struct ShotPlan {
  engine::Vec2 torso;
  std::string selectMelon, selectFrost;
  // Stays -1 when Select finds no attack object of that name; Make checks for this before it uses
  // the script lines.
  int melon = -1, frost = -1;
  void Build() {
    e2e::GameRun run;
    run.Frames(2);
    auto* camera = engine::Camera::main(run.world());
    // A failed assertion leaves only Build, not Make; both indices are then still -1, so Make
    // stops with its problem text.
    ASSERT_NE(camera, nullptr);
    engine::Vec3 p = camera->WorldToScreenPoint(run.world().Find("torso")->transform().position());
    torso = {p.x, p.y};
    selectMelon = Select(run, "melon cannon", melon);
    selectFrost = Select(run, "frost caster", frost);
  }
  // The script lines that pick the attack object in the weapon bar and close the bar again.
  static std::string Select(e2e::GameRun& run, std::string_view name, int& index) {
    // Indexed by the weapon's Category, so the order must follow that numbering; the same number
    // picks the list in WeaponCategories.
    static constexpr const char* kTabs[] = {"tabWeapon", "tabGun", "tabItem", "tabSpecial"};
    auto& gm = run.manager();
    for (size_t i = 0; i < gm.atkObj.size(); ++i)
      if (gm.atkObj[i] && gm.atkObj[i]->name() == name) index = static_cast<int>(i);
    if (index < 0) return {};
    const auto category = static_cast<size_t>(gm.atkObj[static_cast<size_t>(index)]->GetComponent<game::WeaponItem>()->Category);
    const std::string button = "weapon " + std::to_string(index);
    std::string s = "click btnShowWeapons\nclick " + std::string(kTabs[category]) + "\n";
    // Twelve buttons fill a page: sibling 11 needs no press of NextButton, sibling 25 needs 25 /
    // 12 = 2.
    for (int page = gm.WeaponCategories[category]->transform().Find(button)->GetSiblingIndex() / 12; page > 0; --page)
      s += "click NextButton\n";
    // The tap is used up by closing the selector, so that the script's next down places the
    // weapon.
    return s + "click " + button + "/btnAtkObj\ntap 0.5 0.85\nwait 0.1\n";
  }
};

// One run of the program takes all five pictures. Failures are kept as text in problem, and a
// failed setup or run returns before any picture is loaded.
struct BreakablesScreenshotShots {
  TempDir dir;
  ShotPlan setup;
  // The impact pictures are taken about 0.2, 0.25 and 0.3 s after the press.
  Picture before, broken, impact[3];
  std::string problem;
  void Make() {
    setup.Build();
    if (setup.melon < 0 || setup.frost < 0) {
      problem = "the melon cannon or the frost caster is missing";
      return;
    }
    auto data = dir.path() / "data";
    std::filesystem::create_directories(data);
    {
      // The block ends this object's life before the program opens the same data directory.
      engine::Settings earlier((data / "settings.db").string());
      earlier.SetInt("atkObj" + std::to_string(setup.melon), 1);
      earlier.SetInt("atkObj" + std::to_string(setup.frost), 1);
    }
    auto shot = [&](const std::string& name) { return "screenshot " + (dir.path() / name).string() + "\n"; };
    // The first melon leaves on the first physics step and bursts on the target about 0.3 s later.
    std::string script = "wait 0.5\n" + shot("before.png") + setup.selectMelon + "down 0.5 0.85\nwait 0.5\n" +
                         shot("broken.png") + "up 0.5 0.85\nwait 3\n" + setup.selectFrost + "down 0.5 0.85\nwait 0.2\n" +
                         shot("impact-0.png") + "wait 0.05\n" + shot("impact-1.png") + "wait 0.05\n" +
                         shot("impact-2.png") + "up 0.5 0.85\nquit\n";
    // The dummy audio driver needs no sound device, and leak detection is off so that a leak
    // report cannot change the exit code checked below.
    ProcessResult run = RunProgram(
        "xvfb-run",
        {"-a", "-s", "-screen 0 1920x1080x24", cli_test::ArenaBinary(), "--steady", "--scene", "game", "--size",
         std::to_string(kWidth) + "x" + std::to_string(kHeight), "--data-dir", data.string(), "--script",
         dir.Write("shots.txt", script).string()},
        dir, {"SDL_AUDIODRIVER=dummy", "LIBGL_ALWAYS_SOFTWARE=1", "ASAN_OPTIONS=detect_leaks=0"});
    if (run.exitCode != 0) {
      problem = "the run failed with " + std::to_string(run.exitCode) + ":\n" + run.err;
      return;
    }
    // The first picture that fails to load skips the remaining loads, and one message covers them
    // all.
    bool ok = before.Load(dir.path() / "before.png") && broken.Load(dir.path() / "broken.png");
    for (int i = 0; i < 3; ++i) ok = ok && impact[i].Load(dir.path() / ("impact-" + std::to_string(i) + ".png"));
    if (!ok) problem = "the screenshots are missing or unreadable:\n" + run.err;
    // Also reached when a picture failed to load, so the files can still be looked at. The folder
    // must already exist, since copy_file does not create it and throws.
    if (const char* keep = std::getenv("ARENA_KEEP_SHOTS"))
      for (auto& f : std::filesystem::directory_iterator(dir.path()))
        if (f.path().extension() == ".png") std::filesystem::copy_file(f.path(), std::filesystem::path(keep) / f.path().filename(),
                                                                       std::filesystem::copy_options::overwrite_existing);
  }
};
using BreakablesScreenshot = e2e::ShotSuite<BreakablesScreenshotShots>;

TEST_F(BreakablesScreenshot, AMelonBurstsIntoPiecesAroundTheTarget) {
  const auto& s = *shots_;
  // With the torso at (400, 300) this starts at (240, 180): centred across, but reaching 120 to
  // one side and 180 to the other in height.
  const UiRect around{s.setup.torso.x - 160, s.setup.torso.y - 120, 320, 300};
  const int was = s.before.Count(around, Flesh);
  const int now = s.broken.Count(around, Flesh);
  // Measured against the earlier picture because red may already be in the region: with 40 pixels
  // before, at least 191 are needed.
  EXPECT_GT(now, was + 150) << "pieces and juice: " << now << " pink pixels, " << was << " before";
}

TEST_F(BreakablesScreenshot, AFrostBulletsImpactShowsOnTheTarget) {
  const auto& s = *shots_;
  const UiRect shirt{s.setup.torso.x - 30, s.setup.torso.y - 30, 60, 60};
  const int was = s.before.Count(shirt, Icy);
  // The best of the three pictures counts, so the impact has to show in only one of them.
  int most = 0;
  for (const Picture& p : s.impact) most = std::max(most, p.Count(shirt, Icy));
  // Guards the next check: with so little blue beforehand, the later count cannot come from the
  // shirt itself.
  EXPECT_LT(was, 10) << "the shirt is orange";
  EXPECT_GT(most, 120) << "the impact's blue over the shirt";
}

}  // namespace
