// When the play scene's coins reach the disk beyond the timed save (the game pausing or
// quitting), and the notice shown while progress is not being saved.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "engine/core/app_events.h"
#include "engine/core/settings.h"
#include "game/arena/save_notice.h"
#include "support/arena_scene.h"

namespace {

using arena_test::ArenaScene;

TEST(ArenaSaving, CoinsWonSinceTheLastTimedSaveAreStoredWhenTheGamePausesOrQuits) {
  for (engine::AppEvent event : {engine::AppEvent::Pausing, engine::AppEvent::Quitting}) {
    ArenaScene s;
    s.world.settings().SetInt("coin", 100);
    s.Frames(3);  // start-up and the first timed save
    s.manager->coinAdd(25);
    ASSERT_EQ(s.Stored("coin"), 100);
    engine::AppEvents::Notify(s.world, event);
    EXPECT_EQ(s.Stored("coin"), 125) << static_cast<int>(event);
  }
}

TEST(ArenaSaving, ADisabledManagerNoLongerListens) {
  ArenaScene s;
  s.Frames(3);
  s.manager->coinAdd(25);
  s.managerObj->SetActive(false);
  engine::AppEvents::Notify(s.world, engine::AppEvent::Pausing);
  EXPECT_EQ(s.Stored("coin"), 0);
}

// The notice follows the store: hidden while saving, shown while not.
TEST(ArenaSaving, TheNoticeShowsWhileProgressIsNotBeingSaved) {
  const auto dir = std::filesystem::temp_directory_path() / ("arena-notice-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto file = (dir / "settings.db").string();
  { engine::Settings seed(file); seed.SetInt("coin", 5); }
  struct Case {
    bool readOnly;
    bool shown;
  };
  for (Case c : {Case{false, false}, Case{true, true}}) {
    ArenaScene s;
    engine::Settings::Options options;
    options.readOnly = c.readOnly;
    s.world.SetSettings(std::make_unique<engine::Settings>(file, options));
    engine::GameObject& hud = s.world.CreateObject("HUD");
    engine::GameObject& line = s.world.CreateObject("saveNotice", &hud.transform());
    line.SetActive(!c.shown);
    hud.AddComponent<game::SaveNotice>().notice = engine::Ref<engine::GameObject>(line);
    s.Frames(2);
    EXPECT_EQ(line.activeSelf(), c.shown) << "read-only " << c.readOnly;
    EXPECT_EQ(s.manager->coinCount, 5);  // the player's progress either way
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
