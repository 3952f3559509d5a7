// How hits and heavy shots feel in the real play scene: the struck part flashes and comes back
// to its colour, heavy guns jolt the camera, and the camera always ends on its own rest.
#include <gtest/gtest.h>

#include "engine/render/renderer.h"
#include "game/weapons/cameraJump.h"
#include "game/weapons/camera_rest.h"
#include "game/weapons/hit_reaction.h"
#include "game_harness.h"

namespace {

using e2e::GameRun;
using engine::Vec3;

constexpr int kRifle = 2;
constexpr int kSniper = 11;

GameRun WithGuns() {
  return GameRun([](engine::Settings& s) {
    s.SetInt("atkObj" + std::to_string(kRifle), 1);
    s.SetInt("atkObj" + std::to_string(kSniper), 1);
  });
}

engine::Transform& CameraOf(GameRun& run) { return run.world().FindWithTag("MainCamera")->transform(); }

TEST(GameFeedback, AfterTenSecondsOfRifleAndSniperFireTheCameraIsBackOnItsSpot) {
  GameRun run = WithGuns();
  run.Frames(2);
  auto& cam = CameraOf(run);
  auto* shake = cam.gameObject().GetComponent<game::cameraJump>();
  ASSERT_NE(shake, nullptr);
  const Vec3 rest = cam.localPosition();
  ASSERT_EQ(run.manager().atkObj[kSniper]->name(), "sniper");
  run.manager().btnAutoFire(kRifle);
  run.manager().btnAutoFire(kSniper);
  int shakingFrames = 0, movedFrames = 0;
  for (int frame = 0; frame < 600; ++frame) {
    run.Frames(1);
    shakingFrames += shake->shaking();
    movedFrames += cam.localPosition() != rest;
  }
  EXPECT_GT(shakingFrames, 0) << "the sniper's shots jolt the camera";
  EXPECT_LT(shakingFrames, 600 / 2) << "the rifle's do not: the camera is mostly still";
  EXPECT_GT(movedFrames, 0);
  while (shake->shaking()) run.Frames(1);
  run.Frames(1);
  EXPECT_EQ(cam.localPosition(), rest);
}

// The shake takes its rest from where the camera is when it starts: a second shake started
// during the first would end off the spot. The camera's rest keeper puts it back.
TEST(GameFeedback, OverlappingShakesStillEndOnTheCamerasRest) {
  GameRun run;
  run.Frames(2);
  auto& cam = CameraOf(run);
  auto* shake = cam.gameObject().GetComponent<game::cameraJump>();
  const Vec3 rest = cam.localPosition();
  for (int i = 0; i < 6; ++i) {
    shake->camera_jump();
    run.Frames(4);
  }
  while (shake->shaking()) run.Frames(1);
  run.Frames(1);
  EXPECT_EQ(cam.localPosition(), rest);
}

TEST(GameFeedback, AStruckPartFlashesAndComesBackToItsColour) {
  GameRun run = WithGuns();
  run.Frames(2);
  std::vector<game::HitReaction*> parts = run.world().FindObjectsOfType<game::HitReaction>();
  ASSERT_GE(parts.size(), 10u) << "every body part of the target reacts";
  std::vector<engine::Color> base;
  for (auto* p : parts) base.push_back(p->GetComponent<engine::Renderer>()->material()->color());
  run.manager().btnAutoFire(kRifle);
  int flashes = 0;
  for (int frame = 0; frame < 300; ++frame) {
    run.Frames(1);
    for (size_t i = 0; i < parts.size(); ++i) {
      engine::Color now = parts[i]->GetComponent<engine::Renderer>()->material()->color();
      if (parts[i]->flashLeft() > parts[i]->flashSeconds * 0.5f) {
        ++flashes;
        EXPECT_GT(now.r + now.g + now.b, base[i].r + base[i].g + base[i].b + 0.1f) << "brighter while it flashes";
      } else if (parts[i]->flashLeft() == 0) {
        EXPECT_EQ(now, base[i]) << parts[i]->gameObject().name() << " keeps its own colour between hits";
      }
    }
  }
  EXPECT_GT(flashes, 0);
}

}  // namespace
