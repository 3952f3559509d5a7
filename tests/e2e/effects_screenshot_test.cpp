// The effects in a real window (Xvfb, software GL): the scene "effects-demo" with its beam, after
// the space key its blaster, later its explosion and its flames; and the play scene with a laser
// beam held on the floor, whose impact's embers scorch the floor.
// Colours are counted in regions round the points a headless run of the same scene gives.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "cli_process.h"
#include "content/effects_demo.h"
#include "content/registry.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/projector.h"
#include "game/beams/BeamWeapon.h"
#include "game_harness.h"
#include "screen_picture.h"

namespace {

using cli_test::ProcessResult;
using cli_test::TempDir;
using e2e::Around;
using e2e::Picture;
using engine::Color;
using engine::Vec2;
using engine::Vec3;

// The beam's red, blended over a dark stage or a green floor.
bool BeamRed(Color c) { return c.r > 0.7f && c.g < 0.55f && c.b < 0.55f && c.r - c.g > 0.3f; }
// The blaster's bolts and their trails.
bool BoltGreen(Color c) { return c.g > 0.55f && c.g - c.r > 0.2f && c.g - c.b > 0.05f; }
// Fire of the explosion and flame sheets: orange to pale yellow.
bool Fiery(Color c) { return c.r > 0.8f && c.g > 0.3f && c.g < 0.97f && c.b < 0.6f && c.r - c.b > 0.35f; }
// A scorch on the floor: burnt dark, or still glowing hot.
bool Scorched(Color c) {
  const bool dark = c.r < 0.3f && c.g < 0.3f && c.b < 0.3f;
  const bool hot = c.r > 0.6f && c.g < 0.6f && c.b < 0.35f;
  return dark || hot;
}

Vec2 OnScreen(engine::World& w, Vec3 p) {
  const Vec3 s = engine::Camera::main(w)->WorldToScreenPoint(p);
  return {s.x, s.y};
}

// The middle of the demo's beam and of its blaster's flight line, where its explosion bursts and
// its brazier burns, from a headless run.
struct DemoLayout {
  Vec2 beamMiddle, boltPath, blast, brazierFlame;
  void Build() {
    engine::World world;
    world.screen() = {e2e::kShotWidth, e2e::kShotHeight};
    content::RegisterAll(world);
    world.scenes().LoadSceneNow(content::kEffectsDemoScene);
    world.RunFor(1.0f, 1.0f / 60.0f);
    const Vec3 from = world.Find("emitter")->transform().position();
    beamMiddle = OnScreen(world, from + Vec3{1.8f, 0, 0});  // halfway to the block's face
    boltPath = OnScreen(world, from + Vec3{2.6f, 0, 0});
    blast = OnScreen(world, {0, 1, 0});
    brazierFlame = OnScreen(world, {0, 1.2f, 0});
  }
};

// The middle of a laser beam held on the floor in the play scene, and the newest scorch its
// impact's embers left on the floor, from a headless run.
struct PlayLayout {
  Vec2 beamMiddle, floorScorch{-1000, -1000};
  int laser = -1;
  void Build() {
    e2e::GameRun run;
    run.Frames(2);
    const auto& atk = run.manager().atkObj;
    for (size_t i = 0; i < atk.size(); ++i)
      if (atk[i]->name() == "laser beam") laser = static_cast<int>(i);
    run.manager().btnAtkObj(laser);
    run.Down(0.3f, 0.8f);
    run.Seconds(1.2f);
    game::BeamWeapon* beam = nullptr;
    engine::GameObject* placed = nullptr;
    run.world().ForEachObject([&](engine::GameObject& o) {
      if (!o.isTemplate() && o.name() == "laser beam") placed = &o;
    });
    if (placed) beam = placed->transform().Find("firePoint")->gameObject().GetComponent<game::BeamWeapon>();
    if (!beam || !beam->beam()) return;
    const auto* line = beam->beam()->GetComponent<engine::LineRenderer>();
    beamMiddle = OnScreen(run.world(), (line->GetPosition(0) + line->GetPosition(1)) * 0.5f);
    for (engine::Projector* p : run.world().FindObjectsOfType<engine::Projector>())
      if (p->transform().forward().y < -0.99f) floorScorch = OnScreen(run.world(), p->transform().parent()->position());
  }
};

ProcessResult RunWindow(TempDir& dir, const std::string& scene, const std::string& script) {
  return e2e::RunArenaWindow(dir, scene, dir.Write(scene + ".txt", script));
}

struct EffectsScreenshotShots {
  TempDir dir;
  DemoLayout demo;
  PlayLayout play;
  Picture demoBeam, demoBlaster, demoExplosion, demoFlame, playBefore, playBeam;
  std::string problem;
  std::string Shot(const char* name) const { return "screenshot " + (dir.path() / name).string() + "\n"; }
  void Make() {
    demo.Build();
    play.Build();
    if (play.laser < 0) {
      problem = "the play scene has no laser beam";
      return;
    }
    // From the blaster on past the trail and the homing orbs to the explosion, mid-blast; then the flames.
    ProcessResult a = RunWindow(dir, "effects-demo",
                                "wait 1.5\n" + Shot("demo-beam.png") + "key space\nwait 2.2\n" + Shot("demo-blaster.png") +
                                    "key space\nwait 0.1\nkey space\nwait 0.1\nkey space\nwait 0.45\n" +
                                    Shot("demo-explosion.png") + "key space\nwait 1\n" + Shot("demo-flame.png") + "quit\n");
    const std::string weapon = "weapon " + std::to_string(play.laser) + "/btnAtkObj";
    ProcessResult b = RunWindow(dir, "game",
                                "wait 0.5\n" + Shot("play-before.png") + "click btnShowWeapons\nclick tabSpecial\nclick " +
                                    weapon + "\ntap 0.5 0.85\ndown 0.3 0.8\nwait 1.2\n" + Shot("play-beam.png") +
                                    "up 0.3 0.8\nquit\n");
    if (a.exitCode != 0 || b.exitCode != 0) {
      problem = "a window run failed:\n" + a.err + "\n" + b.err;
      return;
    }
    const bool ok = demoBeam.Load(dir.path() / "demo-beam.png") && demoBlaster.Load(dir.path() / "demo-blaster.png") &&
                    demoExplosion.Load(dir.path() / "demo-explosion.png") && demoFlame.Load(dir.path() / "demo-flame.png") &&
                    playBefore.Load(dir.path() / "play-before.png") && playBeam.Load(dir.path() / "play-beam.png");
    if (!ok) problem = "the screenshots are missing or unreadable:\n" + a.err + "\n" + b.err;
  }
};
using EffectsScreenshot = e2e::ShotSuite<EffectsScreenshotShots>;

TEST_F(EffectsScreenshot, TheDemoShowsItsBeamThenAfterSpaceItsBlaster) {
  const auto& s = *shots_;
  const engine::UiRect beam = Around(s.demo.beamMiddle, 40);
  EXPECT_GT(s.demoBeam.Count(beam, BeamRed), 60) << "the red beam crosses the stage";
  EXPECT_LT(s.demoBlaster.Count(beam, BeamRed), 5) << "and is gone with the next effect";
  // Bolts fly twice a second: somewhere along their path, a bolt or its trail.
  const engine::UiRect path{s.demo.beamMiddle.x - 200, s.demo.beamMiddle.y - 40, 400 + (s.demo.boltPath.x - s.demo.beamMiddle.x), 80};
  EXPECT_GT(s.demoBlaster.Count(path, BoltGreen), 20) << "the blaster's bolts and trails";
  EXPECT_LT(s.demoBeam.Count(path, BoltGreen), 5);
}

TEST_F(EffectsScreenshot, TheDemoShowsAnExplosionThenAfterSpaceItsFlames) {
  const auto& s = *shots_;
  const engine::UiRect blast = Around(s.demo.blast, 90);
  EXPECT_GT(s.demoExplosion.Count(blast, Fiery), 1500) << "a fireball at the centre of the stage";
  EXPECT_LT(s.demoBlaster.Count(blast, Fiery), 200) << "none while the blaster shows";
  // The brazier's flame is a tall narrow tongue: fire above the bowl, little of it off to the sides.
  const engine::UiRect tongue{s.demo.brazierFlame.x - 30, s.demo.brazierFlame.y - 90, 60, 140};
  const engine::UiRect aside{s.demo.brazierFlame.x + 70, s.demo.brazierFlame.y - 90, 60, 140};
  EXPECT_GT(s.demoFlame.Count(tongue, Fiery), 800) << "the brazier burns";
  EXPECT_LT(s.demoFlame.Count(aside, Fiery), s.demoFlame.Count(tongue, Fiery) / 4) << "a flame, not a blast";
}

TEST_F(EffectsScreenshot, ThePlaySceneShowsAHeldLaserBeamAndAScorchOnTheFloor) {
  const auto& s = *shots_;
  const engine::UiRect middle = Around(s.play.beamMiddle, 30);
  EXPECT_LT(s.playBefore.Count(middle, BeamRed), 5) << "no beam before";
  EXPECT_GT(s.playBeam.Count(middle, BeamRed), 25) << "the beam from the weapon to the target";
  ASSERT_GT(s.play.floorScorch.x, 0) << "the headless run saw an ember's scorch on the floor";
  const engine::UiRect floor = Around(s.play.floorScorch, 22);
  EXPECT_LT(s.playBefore.Count(floor, Scorched), 20) << "a clean floor before";
  EXPECT_GT(s.playBeam.Count(floor, Scorched), 150) << "burnt or glowing floor where the ember fell";
}

}  // namespace
