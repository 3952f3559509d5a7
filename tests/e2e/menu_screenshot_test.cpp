// The menu scene in a real window (Xvfb, software GL): the main menu, the shop on each item
// type and the settings panel, as a player sees them. Colours are checked in regions.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>

#include "cli_process.h"
#include "content/registry.h"
#include "engine/render/camera.h"
#include "engine/render/texture.h"
#include "engine/ui/ui.h"
#include "game/menu/gameManage_charSelect.h"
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

// Plays the real program once from a script, then judges the saved pictures by counting pixels of
// a colour, or pixels that differ, inside given regions. The regions come from Layout, which
// builds the same scene in this process at the picture size, so a control that moves takes its
// region with it. Make fills the layout, runs the program and loads the pictures in that order,
// and leaves the reason in `problem` if the run or a picture fails. The tests only read the result
// through shots_.
constexpr int kWidth = e2e::kShotWidth;
constexpr int kHeight = e2e::kShotHeight;
constexpr int kTypes = 5;

float Area(const UiRect& r) { return r.width * r.height; }
UiRect Inset(const UiRect& r, float f) {
  return {r.x + r.width * f, r.y + r.height * f, r.width * (1 - 2 * f), r.height * (1 - 2 * f)};
}
bool Green(Color c) { return c.g > 0.45f && c.r < 0.6f && c.b < 0.5f; }
// Gold and Orange overlap: (0.8, 0.6, 0.2) passes both. It is the region that tells a coin from
// the character, so keep the regions apart when changing these limits.
bool Gold(Color c) { return c.r > 0.75f && c.g > 0.5f && c.b < 0.45f; }
bool Orange(Color c) { return c.r > 0.7f && c.g > 0.3f && c.g < 0.7f && c.b < 0.3f; }
bool Dark(Color c) { return c.r < 0.35f && c.g < 0.3f && c.b < 0.45f; }

// Where things are on the screen, from the same scene built headless.
struct Layout {
  UiRect play, coinIcon, board, buy, settings, musicSlider;
  engine::Vec2 torsoFromMenu, torsoFromShop;
  void Build() {
    engine::World world;
    world.screen() = {kWidth, kHeight};
    engine::EventSystem::Install(world);
    content::RegisterAll(world);
    ASSERT_TRUE(world.scenes().LoadSceneNow("charSelect"));
    world.RunFrames(2, 1.0f / 60.0f);
    // A name that is not found gives an all-zero rectangle instead of a null access, and a count
    // in it cannot pass a "greater than" check.
    auto rect = [&](std::string_view name) {
      engine::GameObject* o = engine::EventSystem::FindControl(world, name);
      return o ? o->GetComponent<engine::RectTransform>()->screenRect() : UiRect{};
    };
    play = rect("btnPlay");
    coinIcon = rect("coinIcon");
    auto& m = *world.FindWithTag("gameManage")->GetComponent<game::gameManage_charSelect>();
    auto* camera = engine::Camera::main(world);
    engine::Vec3 torso = world.Find("torso")->transform().position();
    // Puts the main camera on the spot and projects the torso at once. No frame runs in between,
    // so no scene code can move the camera before the point is read. The camera stays on the last
    // spot projected.
    auto project = [&](const engine::Ref<engine::Transform>& spot) {
      camera->transform().SetPosition(spot->position());
      engine::Vec3 p = camera->WorldToScreenPoint(torso);
      return engine::Vec2{p.x, p.y};
    };
    torsoFromMenu = project(m.MenuCamera);
    torsoFromShop = project(m.DefaultCamera);
    // The shop has to be open, and a frame run, before its rectangles are read; the same goes for
    // the settings panel below.
    m.ShowCharSelect();
    m.SelectShopItems(0);
    world.RunFrames(1, 1.0f / 60.0f);
    board = rect("shopBoard");
    buy = rect("btnBuy");
    m.ShowSettings();
    world.RunFrames(1, 1.0f / 60.0f);
    settings = rect("Settings");
    musicSlider = rect("MusicSlider");
  }
};

struct MenuScreenshotShots {
  TempDir dir;
  Layout layout;
  Picture menu, settings;
  std::array<Picture, kTypes> shop;
  std::string problem;
  std::string Path(const std::string& name) const { return (dir.path() / name).string(); }
  void Make() {
    layout.Build();
    // From the start-up scene on a first start; each item type shows its second item once the camera is there.
    std::string script = "click btnAgree\nwait 2.5\nscreenshot " + Path("menu.png") + "\nclick btnShop\nwait 0.5\n";
    // The shop stays open from one pass to the next, so each picture differs from the one before
    // by the change of type. For t = 2 the pass clicks tab 2 and the next button, waits 0.8 s and
    // writes shop2.png.
    for (int t = 0; t < kTypes; ++t)
      script += "click tab " + std::to_string(t) + " 1\nclick btnNextItem\nwait 0.8\nscreenshot " +
                Path("shop" + std::to_string(t) + ".png") + "\n";
    script += "click CharSelect/btnBack\nwait 0.3\nclick btnSettings\nwait 0.5\nscreenshot " + Path("settings.png") +
              "\nquit\n";
    auto file = dir.Write("shots.txt", script);
    // Without --scene the program begins at the start-up scene, and the data folder inside the
    // fresh temporary one makes this a first start, so btnAgree is there to click.
    ProcessResult run = RunProgram(
        "xvfb-run",
        {"-a", "-s", "-screen 0 1920x1080x24", cli_test::ArenaBinary(), "--size",
         std::to_string(kWidth) + "x" + std::to_string(kHeight), "--data-dir", Path("data"), "--script", file.string()},
        dir, {"SDL_AUDIODRIVER=dummy", "LIBGL_ALWAYS_SOFTWARE=1", "ASAN_OPTIONS=detect_leaks=0"});
    if (run.exitCode != 0) {
      problem = "the run failed with " + std::to_string(run.exitCode) + ":\n" + run.err;
      return;
    }
    bool ok = menu.Load(Path("menu.png")) && settings.Load(Path("settings.png"));
    // The && stops loading at the first picture that fails; one bad picture is enough to set the
    // problem.
    for (int t = 0; t < kTypes; ++t) ok = ok && shop[static_cast<size_t>(t)].Load(Path("shop" + std::to_string(t) + ".png"));
    if (!ok) problem = "the screenshots are missing or unreadable:\n" + run.err;
  }
};
using MenuScreenshot = e2e::ShotSuite<MenuScreenshotShots>;

TEST_F(MenuScreenshot, TheMainMenuShowsThePlayButtonTheCoinsAndTheCharacter) {
  const auto& s = *shots_;
  ASSERT_GT(Area(s.layout.play), 1000);
  EXPECT_GT(s.menu.Count(Inset(s.layout.play, 0.1f), Green), Area(Inset(s.layout.play, 0.1f)) * 0.6f) << "the play button";
  // An inset of 0.25 keeps the middle half of each side. A 40x40 icon leaves 20x20 = 400 pixels,
  // of which more than 200 must be gold.
  EXPECT_GT(s.menu.Count(Inset(s.layout.coinIcon, 0.25f), Gold), Area(Inset(s.layout.coinIcon, 0.25f)) * 0.5f)
      << "the coin of the counter";
  EXPECT_GT(s.menu.Count(Around(s.layout.torsoFromMenu, 20), Orange), 400) << "the character beside the menu";
  EXPECT_GT(s.layout.torsoFromMenu.x, s.layout.play.x + s.layout.play.width) << "the menu leaves the character free";
}

TEST_F(MenuScreenshot, TheShopShowsItsBoardAndTheCameraVisitsEachItemType) {
  const auto& s = *shots_;
  const UiRect inside = Inset(s.layout.board, 0.08f);
  // Everything left of the board over the full height, so changes on the board itself do not count
  // as a new view of the character.
  UiRect character{0, 0, s.layout.board.x, static_cast<float>(kHeight)};
  for (int t = 0; t < kTypes; ++t) {
    const Picture& p = s.shop[static_cast<size_t>(t)];
    EXPECT_GT(p.Count(inside, Dark), Area(inside) * 0.35f) << "the board's dark backing, type " << t;
    EXPECT_GT(p.Count(Inset(s.layout.buy, 0.15f), Gold), Area(Inset(s.layout.buy, 0.15f)) * 0.5f)
        << "the buy button of an item not owned, type " << t;
    if (t > 0) {
      EXPECT_GT(p.Differences(s.shop[static_cast<size_t>(t - 1)], character), 2000)
          << "the view of the character changes from type " << t - 1 << " to " << t;
    }
  }
  // Only the first type is checked for the torso, because the layout projects it from a single
  // shop spot, DefaultCamera.
  EXPECT_GT(s.shop[0].Count(Around(s.layout.torsoFromShop, 20), Orange), 400) << "the character beside the shop";
}

TEST_F(MenuScreenshot, TheSettingsPanelShowsItsSliders) {
  const auto& s = *shots_;
  const UiRect panel = Inset(s.layout.settings, 0.1f);
  EXPECT_GT(s.settings.Count(panel, Dark), Area(panel) * 0.35f);
  // The music slider at 5 of 10: its left part is filled, its right part is not.
  UiRect left{s.layout.musicSlider.x + 5, s.layout.musicSlider.y + s.layout.musicSlider.height * 0.3f,
              s.layout.musicSlider.width * 0.3f, s.layout.musicSlider.height * 0.4f};
  // Both strips keep clear of the fill's edge at the middle. On a slider 200 wide the left one
  // covers 5 to 65 and the right one 140 to 190, with the edge at 100.
  UiRect right{s.layout.musicSlider.x + s.layout.musicSlider.width * 0.7f, left.y, s.layout.musicSlider.width * 0.25f,
               left.height};
  EXPECT_GT(s.settings.Count(left, Gold), Area(left) * 0.6f);
  EXPECT_LT(s.settings.Count(right, Gold), Area(right) * 0.1f);
  // A dark menu background could pass the dark count above by itself; comparing with the menu
  // picture shows that the panel came up.
  EXPECT_GT(s.menu.Differences(s.settings, panel), Area(panel) * 0.5f) << "the panel covers the menu";
}

}  // namespace
