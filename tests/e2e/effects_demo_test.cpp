// The scene "effects-demo", headless: the space key steps through the effects, each showing what
// it is for, and the right mouse button and the wheel orbit the camera round the stage.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "content/effects_demo.h"
#include "engine/core/clone_scope.h"
#include "engine/core/log.h"
#include "content/registry.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/render/projector.h"
#include "engine/render/renderer.h"
#include "game/beams/BeamWeapon.h"
#include "game/effects/Dumper.h"
#include "game/effects/ProjectorTextureAnimation.h"
#include "game/effects/ShaderParameterSetter.h"
#include "game/effects/UvAnimation.h"
#include "game/fx_motion/DemoPrefabController.h"
#include "game/fx_motion/VardelOrbit.h"

namespace {

using engine::GameObject;

// A fixed step keeps runs repeatable: RunFrames(2, kFrame) moves the world on by a thirtieth of a
// second.
constexpr float kFrame = 1.0f / 60.0f;

// Each test builds its own, so the effect on show, the camera and the input state never carry over
// between tests.
struct DemoRun {
  engine::World world;
  DemoRun() {
    world.screen() = {1280, 720};
    // Registration comes before the load because the scene is asked for by name.
    content::RegisterAll(world);
    world.scenes().LoadSceneNow(content::kEffectsDemoScene);
  }
  engine::Input& input() { return *engine::Input::Of(world); }
  // Looked up afresh on every call; the scene must hold an object named "effects" that carries the
  // controller, since neither result is checked.
  game::DemoPrefabController& demo() {
    return *world.Find("effects")->GetComponent<game::DemoPrefabController>();
  }
  // Counts what is really on show under a name: templates are left out because they share their
  // names with their copies, and so is anything switched off by itself or by a parent.
  int Live(std::string_view name) {
    int n = 0;
    world.ForEachObject([&](GameObject& o) { n += !o.isTemplate() && o.activeInHierarchy() && o.name() == name; });
    return n;
  }
  // The key is only fed to the input here; the two frames give the controller time to act on it
  // before a test reads currentInstance().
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
  // The beam is already on show, so the list starts at the second effect; the ninth press has to
  // wrap round to the beam.
  for (const char* next : {"blaster demo", "trail demo", "homing demo", "explosion demo", "flame demo", "ember rain demo",
                           "shaker demo", "materialize demo", "beam demo"}) {
    run.Space();
    EXPECT_EQ(run.demo().currentInstance()->name(), next);
    // Summed over all the templates, so an old effect still lingering beside the new one would
    // give 2.
    int shown = 0;
    for (const auto& tpl : run.demo().Prefabs) shown += run.Live(tpl->name());
    EXPECT_EQ(shown, 1);
  }
  run.Space();
  run.world.RunFor(2.2f, kFrame);
  EXPECT_GT(run.Live("demo bolt impact"), 0) << "the blaster's bolts strike the block";
  // Moves on to the trail demo, so no new bolts are fired while those in flight run out.
  run.Space();
  run.world.RunFor(2.1f, kFrame);
  EXPECT_EQ(run.Live("demo bolt"), 0) << "bolts in flight end after their LifeTime";
  EXPECT_EQ(run.Live("blue orb line"), 1);
}

// Presses space until the demo named `name` is on show.
void ShowDemo(DemoRun& run, std::string_view name) {
  // The bound stops the search when no demo has the name: with nine prefabs it gives up after ten
  // presses. From the beam, "explosion demo" takes four. A failed assertion below leaves only this
  // helper, and the calling test carries on.
  for (size_t i = 0; i <= run.demo().Prefabs.size() && run.demo().currentInstance()->name() != name; ++i) run.Space();
  ASSERT_EQ(run.demo().currentInstance()->name(), name);
}

// The scorch decals (projectors that play the scorch sheet) of the scene.
std::vector<engine::Projector*> Scorches(engine::World& world) {
  std::vector<engine::Projector*> out;
  // The sheet animation on the same object tells a scorch from other projectors.
  for (engine::Projector* p : world.FindObjectsOfType<engine::Projector>())
    if (p->GetComponent<game::ProjectorTextureAnimation>() && p->gameObject().activeInHierarchy()) out.push_back(p);
  return out;
}

TEST(EffectsDemo, TheBeamBurnsProjectedScorchesIntoTheBlockAndItsImpactDripsEmbersThatScorchTheFloor) {
  DemoRun run;
  run.world.RunFor(2.0f, kFrame);
  int onBlock = 0, onFloor = 0;
  for (engine::Projector* p : Scorches(run.world)) {
    // The place of the mark is read from the parent, the direction of the cast from the projector
    // itself.
    const engine::Vec3 at = p->transform().parent()->position();
    if (p->transform().parent()->gameObject().name() == "demo beam scorch") {
      ++onBlock;
      EXPECT_NEAR(at.x, 1.7f, 0.01f) << "on the block's face";
      // For a unit vector, above 0.9 means within about 26 degrees of the x axis; the floor's
      // -0.99 below allows about 8 degrees from straight down.
      EXPECT_GT(p->transform().forward().x, 0.9f) << "cast into the face, not down";
    } else if (at.y < 0.05f) {
      ++onFloor;
      EXPECT_LT(p->transform().forward().y, -0.99f) << "cast down onto the floor";
    }
  }
  EXPECT_GT(onBlock, 10) << "a row of scorches along the sweep";
  EXPECT_GE(onFloor, 1) << "embers from the impact reached the floor";
  int sheets = 0;
  for (game::UvAnimation* a : run.world.FindObjectsOfType<game::UvAnimation>()) sheets += a->instanceMaterial() != nullptr;
  EXPECT_GE(sheets, 2) << "the impact's sparks and flame play their sheets";
}

TEST(EffectsDemo, TheExplosionPlaysItsSequenceOfSheetsOverAndOver) {
  DemoRun run;
  run.world.RunFrames(2, kFrame);
  ShowDemo(run, "explosion demo");
  // The pieces in the order they come into view (they overlap: each is noted as it appears).
  std::vector<std::string> order;
  // Holds each piece's state in the frame before, so only a change from hidden to shown is noted.
  // A fireball visible for thirty frames gives one entry, even if the afterblast appears
  // meanwhile.
  std::map<std::string, bool> shown;
  auto note = [&] {
    for (const char* piece : {"demo flash", "demo fireball", "demo afterblast"}) {
      const bool now = run.Live(piece) > 0;
      if (now && !shown[piece]) order.emplace_back(piece);
      shown[piece] = now;
    }
  };
  // 252 single frames, since a longer step could miss a short piece or blur the order.
  for (int i = 0; i < 4.2f * 60; ++i) {
    run.world.RunFrames(1, kFrame);
    note();
  }
  const std::vector<std::string> twice{"demo flash", "demo fireball", "demo afterblast", "demo flash", "demo fireball", "demo afterblast"};
  // Must stop the test here if too few were seen, as the next line takes six entries without
  // checking.
  ASSERT_GE(order.size(), twice.size());
  EXPECT_EQ(std::vector<std::string>(order.begin(), order.begin() + 6), twice) << "flash, fireball, afterblast, and round again";
}

TEST(EffectsDemo, EmbersRainOntoTheFloorAndEachLeavesAScorchAndAPuff) {
  DemoRun run;
  run.world.RunFrames(2, kFrame);
  ShowDemo(run, "ember rain demo");
  run.world.RunFor(2.5f, kFrame);
  const std::vector<engine::Projector*> scorches = Scorches(run.world);
  EXPECT_GE(scorches.size(), 4u) << "one for every ember that has landed";
  for (engine::Projector* p : scorches) EXPECT_NEAR(p->transform().parent()->position().y, 0, 0.13f) << "where it met the floor";
  EXPECT_GT(run.Live("fx scorch puff"), 0);
}

TEST(EffectsDemo, TheCrateShakesRoundWhereItStandsAndTheStatueMaterialisesFromItsFeet) {
  DemoRun run;
  run.world.RunFrames(2, kFrame);
  ShowDemo(run, "shaker demo");
  run.world.RunFor(0.3f, kFrame);
  GameObject* crate = run.world.Find("rumbling crate");
  ASSERT_NE(crate, nullptr);
  auto* shake = crate->GetComponent<game::Dumper>();
  ASSERT_TRUE(shake->shaking());
  // Taken once as the fixed centre; the distances below are measured from it over half a second.
  const engine::Vec3 from = shake->startPosition();
  float farthest = 0;
  for (int i = 0; i < 30; ++i) {
    run.world.RunFrames(1, kFrame);
    farthest = std::max(farthest, engine::Distance(crate->transform().position(), from));
  }
  EXPECT_GT(farthest, 0.01f) << "it moves";
  // If each axis reaches 0.12, the farthest corner is 0.12 times the root of 3, about 0.208; the
  // limit is 0.216.
  EXPECT_LT(farthest, 0.12f * 1.8f) << "within the curve's amplitude on each axis";

  ShowDemo(run, "materialize demo");
  run.world.RunFrames(2, kFrame);
  int pieces = 0;
  for (game::ShaderParameterSetter* setter : run.world.FindObjectsOfType<game::ShaderParameterSetter>()) {
    // Skips pieces of effects that are not on show, templates among them.
    if (!setter->gameObject().activeInHierarchy()) continue;
    ++pieces;
    const auto& material = setter->GetComponent<engine::Renderer>()->sharedMaterial();
    EXPECT_EQ(material->shader()->name(), game::ShaderParameterSetter::ShaderName);
    EXPECT_NEAR(material->GetVector(game::ShaderParameterSetter::ParameterName).y, 0, 1e-4f) << "the sweep rises from the floor";
  }
  // Without this count the checks in the loop would pass when no piece was found.
  EXPECT_EQ(pieces, 3);
}

TEST(EffectsDemo, TheRightMouseButtonAndTheWheelOrbitTheCamera) {
  DemoRun run;
  run.world.RunFrames(2, kFrame);
  auto* orbit = run.world.FindWithTag("MainCamera")->GetComponent<game::VardelOrbit>();
  ASSERT_NE(orbit, nullptr);
  const float yaw = orbit->rotationYAxis, distance = orbit->distance;
  // The pointer is placed a frame before the button goes down, so the drag is just the 100 pixels
  // from 600 to 700.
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
  // Each notch takes off half a unit: 4 notches, 2 units.
  EXPECT_NEAR(orbit->distance, distance - 2, 1e-3f) << "four notches nearer";
  const engine::Vec3 toCentre = engine::Vec3{0, 1, 0} - run.world.FindWithTag("MainCamera")->transform().position();
  // The camera has to stay on a sphere round the point one unit above the origin, whatever the
  // drag and the wheel did.
  EXPECT_NEAR(toCentre.Length(), orbit->distance, 1e-3f);
}

TEST(EffectsDemo, EveryEffectTemplateNamesItsReferencesWhenCopied) {
#if !ARENA_REF_AUDIT
  // Skipping returns from the test, so nothing below runs in such builds.
  GTEST_SKIP() << "the copy audit runs in builds with assertions";
#endif
  DemoRun run;
  std::vector<GameObject*> templates;
  for (const auto& tpl : run.demo().Prefabs) templates.push_back(tpl.get());
  ASSERT_EQ(templates.size(), 9u);
  engine::LogCapture log;
  // The counter belongs to no world and may already hold findings, so only its growth from here on
  // counts.
  const size_t before = engine::CloneScope::unnamedRefFindings();
  for (GameObject* tpl : templates) {
    // Names the template in any failure raised while it is being copied.
    SCOPED_TRACE(tpl->name());
    run.world.Instantiate(*tpl);
  }
  run.world.RunFor(1.5f, kFrame);  // the copies make their own copies: beams, trails, bolts
  EXPECT_EQ(engine::CloneScope::unnamedRefFindings(), before);
  for (const engine::LogLine& line : log.lines()) EXPECT_EQ(line.text.find("VisitRefs"), std::string::npos) << line.text;
}

}  // namespace
