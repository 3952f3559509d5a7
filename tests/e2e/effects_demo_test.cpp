// The scene "effects-demo", headless: the space key steps through the effects, each showing what
// it is for, and the right mouse button and the wheel orbit the camera round the stage.
#include <gtest/gtest.h>

#include <string>

#include "content/effects_demo.h"
#include "engine/core/clone_scope.h"
#include "engine/core/log.h"
#include "content/registry.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "game/beams/BeamWeapon.h"
#include "game/fx_motion/DemoPrefabController.h"
#include "game/fx_motion/VardelOrbit.h"

namespace {

using engine::GameObject;

constexpr float kFrame = 1.0f / 60.0f;

struct DemoRun {
  engine::World world;
  DemoRun() {
    world.screen() = {1280, 720};
    content::RegisterAll(world);
    world.scenes().LoadSceneNow(content::kEffectsDemoScene);
  }
  engine::Input& input() { return *engine::Input::Of(world); }
  game::DemoPrefabController& demo() {
    return *world.Find("effects")->GetComponent<game::DemoPrefabController>();
  }
  int Live(std::string_view name) {
    int n = 0;
    world.ForEachObject([&](GameObject& o) { n += !o.isTemplate() && o.activeInHierarchy() && o.name() == name; });
    return n;
  }
  void Space() {
    input().FeedKeyPress("space");
    world.RunFrames(2, kFrame);
  }
};

TEST(EffectsDemo, IsReachableByNameAndStartsWithTheSweepingBeam) {
  DemoRun run;
  EXPECT_EQ(run.world.scenes().activeScene().name, content::kEffectsDemoScene);
  run.world.RunFor(2.0f, kFrame);
  ASSERT_NE(run.demo().currentInstance(), nullptr);
  EXPECT_EQ(run.demo().currentInstance()->name(), "beam demo");
  auto* beam = run.world.Find("emitter")->GetComponent<game::BeamWeapon>();
  ASSERT_NE(beam->impactEffect(), nullptr) << "the beam strikes the block";
  EXPECT_GT(run.Live("demo beam scorch"), 10) << "a sweeping beam leaves a row of scorches";
}

TEST(EffectsDemo, SpaceStepsThroughEveryEffectAndRoundAgain) {
  DemoRun run;
  run.world.RunFrames(2, kFrame);
  for (const char* next : {"blaster demo", "trail demo", "homing demo", "beam demo"}) {
    run.Space();
    EXPECT_EQ(run.demo().currentInstance()->name(), next);
    EXPECT_EQ(run.Live("beam demo") + run.Live("blaster demo") + run.Live("trail demo") + run.Live("homing demo"), 1);
  }
  run.Space();
  run.world.RunFor(2.2f, kFrame);
  EXPECT_GT(run.Live("demo bolt impact"), 0) << "the blaster's bolts strike the block";
  run.Space();
  run.world.RunFor(2.1f, kFrame);
  EXPECT_EQ(run.Live("demo bolt"), 0) << "bolts in flight end after their LifeTime";
  EXPECT_EQ(run.Live("blue orb line"), 1);
}

TEST(EffectsDemo, TheRightMouseButtonAndTheWheelOrbitTheCamera) {
  DemoRun run;
  run.world.RunFrames(2, kFrame);
  auto* orbit = run.world.FindWithTag("MainCamera")->GetComponent<game::VardelOrbit>();
  ASSERT_NE(orbit, nullptr);
  const float yaw = orbit->rotationYAxis, distance = orbit->distance;
  run.input().FeedMouseMove({600, 300});
  run.world.RunFrames(1, kFrame);
  run.input().FeedMouseDown({600, 300}, 1);
  run.world.RunFrames(1, kFrame);
  run.input().FeedMouseMove({700, 300});
  run.world.RunFrames(1, kFrame);
  run.input().FeedMouseUp({700, 300}, 1);
  run.input().FeedWheel(4);
  run.world.RunFor(1, kFrame);
  EXPECT_GT(orbit->rotationYAxis, yaw + 20) << "dragged right, with inertia";
  EXPECT_NEAR(orbit->distance, distance - 2, 1e-3f) << "four notches nearer";
  const engine::Vec3 toCentre = engine::Vec3{0, 1, 0} - run.world.FindWithTag("MainCamera")->transform().position();
  EXPECT_NEAR(toCentre.Length(), orbit->distance, 1e-3f);
}

TEST(EffectsDemo, EveryEffectTemplateNamesItsReferencesWhenCopied) {
#if !ARENA_REF_AUDIT
  GTEST_SKIP() << "the copy audit runs in builds with assertions";
#endif
  DemoRun run;
  std::vector<GameObject*> templates;
  for (const auto& tpl : run.demo().Prefabs) templates.push_back(tpl.get());
  ASSERT_EQ(templates.size(), 4u);
  engine::LogCapture log;
  const size_t before = engine::CloneScope::unnamedRefFindings();
  for (GameObject* tpl : templates) {
    SCOPED_TRACE(tpl->name());
    run.world.Instantiate(*tpl);
  }
  run.world.RunFor(1.5f, kFrame);  // the copies make their own copies: beams, trails, bolts
  EXPECT_EQ(engine::CloneScope::unnamedRefFindings(), before);
  for (const engine::LogLine& line : log.lines()) EXPECT_EQ(line.text.find("VisitRefs"), std::string::npos) << line.text;
}

}  // namespace
