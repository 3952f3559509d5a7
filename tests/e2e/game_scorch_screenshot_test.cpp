// Impacts in the play scene: sprite-sheet flipbooks on the hits, and an ember from each hit that
// leaves a scorch decal on the floor in front of the target. Checked headless (the scene's objects)
// and in a real window (Xvfb, software GL), where the scorch must show on the floor.
#include <gtest/gtest.h>

#include <vector>

#include "cli_process.h"
#include "engine/render/projector.h"
#include "game/effects/ProjectorTextureAnimation.h"
#include "game/effects/UvAnimation.h"
#include "game_harness.h"
#include "screen_picture.h"

namespace {

using cli_test::ProcessResult;
using cli_test::TempDir;
using engine::Color;
using engine::UiRect;
using e2e::Around;
using e2e::Picture;

// The default weapon placed in front of the target and held for `seconds`.
void FireTheBow(e2e::GameRun& run, float seconds) {
  run.Seconds(0.5f);
  run.Down(0.5f, 0.85f);
  run.Seconds(seconds);
}

std::vector<engine::Projector*> Scorches(engine::World& world) {
  std::vector<engine::Projector*> out;
  for (engine::Projector* p : world.FindObjectsOfType<engine::Projector>())
    if (p->GetComponent<game::ProjectorTextureAnimation>()) out.push_back(p);
  return out;
}

TEST(GameImpacts, HitsPlayFlipbooksAndLeaveAnimatedScorchesOnTheFloorBeforeTheTarget) {
  e2e::GameRun run;
  FireTheBow(run, 1.6f);
  std::vector<engine::Projector*> scorches = Scorches(run.world());
  ASSERT_FALSE(scorches.empty()) << "the embers of the hits reached the floor";
  engine::Vec3 torso = run.world().Find("torso")->transform().position();
  for (engine::Projector* p : scorches) {
    engine::Vec3 at = p->transform().parent()->position();
    EXPECT_LT(at.y, 0.15f) << "on the floor";
    EXPECT_LT(at.z, torso.z) << "in front of the target";
    EXPECT_NE(p->material(), nullptr);
    EXPECT_TRUE(p->GetComponent<game::ProjectorTextureAnimation>()->playing());
  }
  int flipbooks = 0;
  for (game::UvAnimation* a : run.world().FindObjectsOfType<game::UvAnimation>()) flipbooks += a->instanceMaterial() != nullptr;
  EXPECT_GT(flipbooks, 0) << "hits and flashes play their sheets";
  // The scorches go after their lifetime: none is left a while after the firing stops.
  run.Up(0.5f, 0.85f);
  run.Seconds(4.5f);
  EXPECT_TRUE(Scorches(run.world()).empty());
}

bool Scorched(Color c) {
  bool dark = c.r < 0.3f && c.g < 0.3f && c.b < 0.3f;
  bool hot = c.r > 0.6f && c.g < 0.6f && c.b < 0.35f;
  return dark || hot;
}

TEST(GameImpactsScreenshot, AScorchShowsOnTheFloorInFrontOfTheTarget) {
  if (!e2e::HaveXvfbRun()) GTEST_SKIP() << "xvfb-run is not installed";
  // Where the scorches fall, from the same scene run headless.
  engine::Vec2 spot;
  {
    e2e::GameRun run;
    FireTheBow(run, 1.6f);
    std::vector<engine::Projector*> scorches = Scorches(run.world());
    ASSERT_FALSE(scorches.empty());
    engine::Vec3 p = engine::Camera::main(run.world())->WorldToScreenPoint(scorches.front()->transform().parent()->position());
    spot = {p.x, p.y};
  }
  TempDir dir;
  auto shot = [&](const char* name) { return "screenshot " + (dir.path() / name).string() + "\n"; };
  auto script = dir.Write("shots.txt", "wait 0.5\n" + shot("before.png") + "down 0.5 0.85\nwait 1.6\n" + shot("scorched.png") +
                                           "up 0.5 0.85\nquit\n");
  ProcessResult run = e2e::RunArenaWindow(dir, "game", script);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  Picture before, scorched;
  ASSERT_TRUE(before.Load(dir.path() / "before.png") && scorched.Load(dir.path() / "scorched.png")) << run.err;
  UiRect floor = Around(spot, 22);
  EXPECT_LT(before.Count(floor, Scorched), 20) << "a clean floor before the first hit";
  EXPECT_GT(scorched.Count(floor, Scorched), 150) << "burnt or glowing floor where the embers fell";
}

}  // namespace
