// Effect sequences, the collision spawner, the dumper and the shader parameter setter.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/render/renderer.h"
#include "engine/render/shader.h"
#include "game/effects/CollisionDetector.h"
#include "game/effects/CollisionSpawner.h"
#include "game/effects/Dumper.h"
#include "game/effects/EffectsParticleSystemScaler.h"
#include "game/effects/EffectsSequence.h"
#include "game/effects/FPSParticleSystemScaler.h"
#include "game/effects/SequencePart.h"
#include "game/effects/ShaderParameterSetter.h"

namespace {

using engine::GameObject;
using engine::Vec3;
using engine::World;

// Frame length for most tests. Delays are checked with a slack given in frames, because an event
// can only happen on a frame.
constexpr float kFrame = 1.0f / 100.0f;

World MakeWorld() { return World(engine::WorldOptions{11, kFrame, ""}); }

// Notes the name and time of each object that appears.
struct Appearances {
  std::vector<std::string> names;
  std::vector<float> times;
  // Plain pointers that dangle once an object is destroyed; a test that outlives the object must
  // take an engine::Ref while it still exists.
  std::vector<GameObject*> objects;
};
// Sits on a template and is copied with it, log pointer included. The note is made in OnEnable, so
// log must be set before the object becomes active.
struct NoteAppearance : engine::Behaviour<NoteAppearance> {
  Appearances* log = nullptr;
  void OnEnable() {
    log->names.push_back(gameObject().name());
    log->times.push_back(world().time());
    log->objects.push_back(&gameObject());
  }
};

// One part of a sequence. The tests fill it by position: name, delay, callNext, life, offset;
// whatever is left out keeps the default.
struct PartSetup {
  std::string name;
  float delay = 0, callNext = 0.2f, life = 0.1f;
  Vec3 offset{};
};

// Builds a sequence from PartSetups: a root with the EffectsSequence, and for each setup a
// template to copy and a child object holding the SequencePart. All of it is wired before the
// first frame, so the sequence starts with its parts in place.
struct SequenceRig {
  World w = MakeWorld();
  Appearances seen;
  GameObject* root = nullptr;
  game::EffectsSequence* sequence = nullptr;
  std::vector<game::SequencePart*> parts;

  SequenceRig(const std::vector<PartSetup>& setups, bool loop) {
    root = &w.CreateObject("sequence");
    // Away from the origin, so a copy that ignored the position of the sequence would be noticed.
    root->transform().SetPosition({1, 2, 3});
    sequence = &root->AddComponent<game::EffectsSequence>();
    sequence->IsLoopBack = loop;
    for (const PartSetup& p : setups) {
      GameObject& prefab = w.CreateTemplate(p.name);
      prefab.transform().SetPosition(p.offset);
      prefab.AddComponent<NoteAppearance>().log = &seen;
      // The part lives on a child object of its own, so a part that destroys its object removes
      // itself but not the sequence.
      GameObject& holder = w.CreateObject(p.name + " part", &root->transform());
      auto& part = holder.AddComponent<game::SequencePart>();
      part.EffectPrefab = prefab;
      part.Delay = p.delay;
      part.CallNextDelay = p.callNext;
      part.LifeTime = p.life;
      sequence->EffectParts.emplace_back(part);
      parts.push_back(&part);
    }
  }
};

TEST(EffectsSequence, RunsEachPartOnceInOrderWithoutLoopBack) {
  SequenceRig rig({{"a"}, {"b"}, {"c"}}, false);
  // The starts fall near 0, 0.2 and 0.4 s, so 2 s leaves ample time for an unwanted second round
  // to show.
  rig.w.RunFor(2.0f, kFrame);
  EXPECT_EQ(rig.seen.names, (std::vector<std::string>{"a", "b", "c"}));
  ASSERT_EQ(rig.seen.times.size(), 3u);
  // A delayed call comes in the first frame after it is due: a frame or two of slack.
  EXPECT_NEAR(rig.seen.times[1] - rig.seen.times[0], 0.2f, 2 * kFrame + 1e-4f);
  EXPECT_NEAR(rig.seen.times[2] - rig.seen.times[1], 0.2f, 2 * kFrame + 1e-4f);
}

TEST(EffectsSequence, LoopsBackToTheFirstPartEachCallNextDelayAfterThePrevious) {
  SequenceRig rig({{"a", 0, 0.1f}, {"b", 0, 0.2f}, {"c", 0, 0.3f}}, true);
  rig.w.RunFor(1.35f, kFrame);  // starts at 0, 0.1, 0.3, 0.6, 0.7, 0.9, 1.2 (and a frame's lag each)
  // The eighth start would nominally come at 1.3 s, inside the run. The lag of about a frame on
  // each of the seven delayed calls before it moves it to about 1.37 s, after the end.
  ASSERT_EQ(rig.seen.names.size(), 7u);
  const char* order[] = {"a", "b", "c", "a", "b", "c", "a"};
  const float gaps[] = {0.1f, 0.2f, 0.3f, 0.1f, 0.2f, 0.3f};
  for (size_t i = 0; i < 7; ++i) EXPECT_EQ(rig.seen.names[i], std::string(order[i]) + "") << i;
  for (size_t i = 0; i < 6; ++i) EXPECT_NEAR(rig.seen.times[i + 1] - rig.seen.times[i], gaps[i], 2 * kFrame + 1e-4f) << i;
}

TEST(EffectsSequence, APartsDelayLetsTheNextPartStartFirst) {
  // callNext counts from the moment the part is called, not from its delayed appearance: quick
  // comes at 0.2 s and slow at 0.5 s, 0.3 s apart.
  SequenceRig rig({{"slow", 0.5f, 0.2f, 1}, {"quick", 0, 1, 1}}, false);
  rig.w.RunFor(1.0f, kFrame);
  EXPECT_EQ(rig.seen.names, (std::vector<std::string>{"quick", "slow"}));
  ASSERT_EQ(rig.seen.times.size(), 2u);
  EXPECT_NEAR(rig.seen.times[1] - rig.seen.times[0], 0.3f, 2 * kFrame);
}

TEST(EffectsSequence, ACopySitsAtTheSequencePlusItsTemplatesPositionUnderTheSequenceAndGoesAfterItsLifeTime) {
  SequenceRig rig({{"a", 0, 5, 0.5f, {0, 1, 0}}}, false);
  rig.w.Step(kFrame);
  ASSERT_EQ(rig.seen.objects.size(), 1u);
  GameObject* copy = rig.seen.objects[0];
  EXPECT_EQ(copy->transform().parent(), &rig.root->transform());
  // Root (1, 2, 3) plus template position (0, 1, 0) gives (1, 3, 3).
  Vec3 p = copy->transform().position();
  EXPECT_NEAR(p.x, 1, 1e-5f);
  EXPECT_NEAR(p.y, 3, 1e-5f);
  EXPECT_NEAR(p.z, 3, 1e-5f);
  // The Ref turns false when the object is destroyed, where the plain pointer could no longer be
  // used. With the first step, the copy is checked at about 0.46 s and again at 0.56 s, on both
  // sides of its 0.5 s life.
  engine::Ref<GameObject> ref(*copy);
  rig.w.RunFor(0.45f, kFrame);
  EXPECT_TRUE(ref);
  rig.w.RunFor(0.1f, kFrame);
  EXPECT_FALSE(ref);
}

TEST(EffectsSequence, AnEmptySequenceRunsNothing) {
  SequenceRig rig({}, true);
  rig.w.RunFor(0.5f, kFrame);
  EXPECT_TRUE(rig.seen.names.empty());
  // With loop-back on and no parts, a call that kept rescheduling itself would never end, so none
  // may be pending.
  EXPECT_FALSE(rig.w.IsInvoking(*rig.sequence, "CallNext"));
}

TEST(EffectsSequence, ALoopingPartThatRanAndSoRemovedItsOwnObjectIsSkippedInLaterRounds) {
  SequenceRig rig({{"a", 0, 0.2f, 0.1f}, {"b", 0, 0.2f, 0.1f}}, true);
  // The second part runs its own scene object, which goes after its lifetime, part and all.
  game::SequencePart& own = *rig.parts[1];
  own.ShouldInstantiate = false;
  // Switched off before NoteAppearance is added: on an active object OnEnable could run inside
  // AddComponent, while log is still null.
  own.gameObject().SetActive(false);
  own.gameObject().AddComponent<NoteAppearance>().log = &rig.seen;
  engine::Ref<GameObject> ownObject(own.gameObject());
  // a at 0, b at 0.2 (gone at 0.3), then a alone every 0.2 s: the gone part is passed over.
  rig.w.RunFor(1.15f, kFrame);
  EXPECT_FALSE(ownObject);
  // The name "b part" shows that the holder itself was activated and no copy of the template made.
  // The runs of a fall near 0, 0.4, 0.6, 0.8 and 1.0 s; the next one, near 1.2 s, lies after the
  // end.
  EXPECT_EQ(rig.seen.names, (std::vector<std::string>{"a", "b part", "a", "a", "a", "a"}));
  // With every part gone the sequence stops instead of spinning.
  engine::LogCapture log;
  // This destroys just the component of the first part. The second went with its object, so the
  // next call finds no part to run.
  rig.w.Destroy(*rig.parts[0]);
  rig.w.RunFor(0.5f, kFrame);
  EXPECT_TRUE(log.Contains("no piece left to run"));
  EXPECT_FALSE(rig.w.IsInvoking(*rig.sequence, "CallNext"));
}

// --- collision spawner ---

struct SpawnerRig {
  World w = MakeWorld();
  int impacts = 0, decals = 0;
  GameObject* faller = nullptr;
  game::CollisionSpawner* spawner = nullptr;

  GameObject* lastDecal = nullptr;
  struct Count : engine::Behaviour<Count> {
    int* counter = nullptr;
    GameObject** last = nullptr;
    // Counts copies as they wake. Setting up the template must not wake it, since counter is
    // assigned after AddComponent returns. last is optional and stays null for impacts.
    void Awake() {
      ++*counter;
      if (last) *last = &gameObject();
    }
  };

  explicit SpawnerRig(bool withDecal) {
    auto& physics = engine::PhysicsWorld::Of(w);
    (void)physics;
    GameObject& ground = w.CreateObject("ground");
    ground.AddComponent<engine::BoxCollider>().SetSize({10, 1, 10});
    // The box is 1 high and centred at -0.5, so its top lies at y = 0, and heights of the faller
    // are distances to the ground.
    ground.transform().SetPosition({0, -0.5f, 0});
    GameObject& impact = w.CreateTemplate("impact");
    impact.AddComponent<Count>().counter = &impacts;
    faller = &w.CreateObject("faller");
    faller->transform().SetPosition({0, 0.3f, 0});
    faller->AddComponent<game::CollisionDetector>().CollisionDistance = 0.5f;
    spawner = &faller->AddComponent<game::CollisionSpawner>();
    spawner->CollisionEffectPrefab = impact;
    spawner->LifeTime = 0.5f;
    if (withDecal) {
      GameObject& decal = w.CreateTemplate("decal");
      // A rotation other than identity, so the test can tell whether the decal keeps what its
      // template had.
      decal.transform().SetEulerAngles({90, 0, 0});
      auto& count = decal.AddComponent<Count>();
      count.counter = &decals;
      count.last = &lastDecal;
      spawner->DecalPrefab = decal;
    }
  }
};

TEST(CollisionSpawner, PlacesOneImpactAndDecalPerLifeTimeAtTheHitPoint) {
  SpawnerRig rig(true);
  rig.w.RunFor(0.3f, kFrame);  // the ray hits the ground every step
  EXPECT_EQ(rig.impacts, 1);
  EXPECT_EQ(rig.decals, 1);
  GameObject* decal = rig.lastDecal;
  ASSERT_NE(decal, nullptr);
  EXPECT_NEAR(decal->transform().position().y, 0, 1e-3f) << "on the ground under the faller";
  EXPECT_LT(engine::Angle(decal->transform().rotation(), engine::Quat::Euler(90, 0, 0)), 0.01f) << "the template's own rotation";
  // Taken while the decal is alive, because the next check is that it has been destroyed.
  engine::Ref<GameObject> firstDecal(*decal);
  rig.w.RunFor(0.25f, kFrame);  // past 0.5 s: the next hit places a new pair, the old pair is gone
  EXPECT_EQ(rig.impacts, 2);
  EXPECT_EQ(rig.decals, 2);
  EXPECT_FALSE(firstDecal);
  rig.w.RunFor(1.2f, kFrame);  // new pairs near 1.03 and 1.54 s
  // Spawns near 0, 0.52, 1.03 and 1.54 s fit into the 1.75 s run so far; the next would come after
  // 2 s.
  EXPECT_EQ(rig.impacts, 4) << "once per LifeTime, however many steps the ray hits";
}

TEST(CollisionSpawner, NothingBelowWithinTheDistanceSpawnsNothing) {
  SpawnerRig rig(true);
  rig.faller->transform().SetPosition({0, 0.8f, 0});
  rig.w.RunFor(0.3f, kFrame);
  EXPECT_EQ(rig.impacts, 0);
  // Down from 0.8 to 0.45, which is within the 0.5 reach. The misses before must not have used up
  // the first spawn.
  rig.faller->transform().SetPosition({0, 0.45f, 0});
  rig.w.RunFor(0.05f, kFrame);
  EXPECT_EQ(rig.impacts, 1);
}

TEST(CollisionSpawner, WithoutADecalTemplateTheImpactStillComesAndTheRestRuns) {
  SpawnerRig rig(false);
  rig.w.RunFor(0.3f, kFrame);
  EXPECT_EQ(rig.impacts, 1);
  EXPECT_EQ(rig.decals, 0);
  EXPECT_TRUE(rig.spawner->alreadySpawned());
  rig.w.RunFor(0.3f, kFrame);
  // By now 0.6 s have passed. Had the absent decal cut the spawn short before its reset was
  // scheduled, the count would have stayed at 1.
  EXPECT_EQ(rig.impacts, 2) << "the reset was scheduled all the same";
}

TEST(CollisionSpawner, WithoutADetectorItSaysSo) {
  World w = MakeWorld();
  engine::LogCapture log;
  GameObject& obj = w.CreateObject("lonely");
  obj.AddComponent<game::CollisionSpawner>();
  w.RunFor(0.1f, kFrame);
  EXPECT_TRUE(log.Contains("no CollisionDetector"));
}

// --- dumper ---

TEST(Dumper, ShakesWithinTheCurvesAmplitudeThirtyTimesASecondForItsLifeTimeThenStays) {
  struct Case {
    engine::Curve curve;
    float amplitude;
  } cases[] = {{engine::Curve{}, 1}, {engine::Curve::Constant(0.25f), 0.25f}};
  // Two cases: a curve without any setup counts as amplitude 1, a constant curve sets the
  // amplitude itself.
  for (const Case& c : cases) {
    World w = MakeWorld();
    GameObject& obj = w.CreateObject("shaker");
    obj.transform().SetPosition({2, 3, 4});
    auto& d = obj.AddComponent<game::Dumper>();
    d.DumpingOverTime = c.curve;
    Vec3 start{2, 3, 4};
    int moves = 0;
    float widest = 0;
    Vec3 last = start;
    // At 1/240 s a shake falls on each eighth frame. At kFrame the interval would be 3.33 frames,
    // and rounding to frames would spoil the count.
    constexpr float kFine = 1.0f / 240.0f;  // a shake every 1/30 s lands on a frame
    while (w.time() < 3.9f) {
      w.Step(kFine);
      Vec3 p = obj.transform().position();
      if (!(p == last)) ++moves;
      last = p;
      // The amplitude limits each axis by itself, so the largest single offset is compared, not
      // the distance from the start.
      widest = std::max({widest, std::fabs(p.x - start.x), std::fabs(p.y - start.y), std::fabs(p.z - start.z)});
    }
    EXPECT_LE(widest, c.amplitude + 1e-5f);
    EXPECT_GT(widest, c.amplitude * 0.8f) << "the shake uses its whole amplitude";
    // 3.9 s at 30 shakes a second make 117; the tolerance covers the first and last frames.
    EXPECT_NEAR(moves, 117, 4) << "30 shakes a second";
    w.RunFor(0.2f, kFrame);
    // About 4.1 s have passed, by when the shaking must be over. The further second shows that
    // nothing moves the object any more, not even back to its start.
    Vec3 stopped = obj.transform().position();
    w.RunFor(1.0f, kFrame);
    EXPECT_TRUE(obj.transform().position() == stopped) << "it stays where the last shake left it";
    EXPECT_FALSE(d.shaking());
  }
}

TEST(Dumper, ACurveOfZeroKeepsTheObjectOnItsStart) {
  World w = MakeWorld();
  GameObject& obj = w.CreateObject("still");
  obj.transform().SetPosition({1, 1, 1});
  obj.AddComponent<game::Dumper>().DumpingOverTime = engine::Curve::Constant(0);
  w.RunFor(1.0f, kFrame);
  EXPECT_TRUE(obj.transform().position() == (Vec3{1, 1, 1}));
}

// --- shader parameter setter and scalers ---

TEST(ShaderParameterSetter, SwitchesToTheMaterialisationShaderAndFeedsTheCentreEveryFrame) {
  World w = MakeWorld();
  GameObject& obj = engine::CreatePrimitive(w, engine::PrimitiveType::Box, "growing");
  // Kept from before the setter runs, to prove at the end that the change went into a copy and
  // other users of this material are unaffected.
  auto shared = obj.GetComponent<engine::MeshRenderer>()->sharedMaterial();
  auto& setter = obj.AddComponent<game::ShaderParameterSetter>();
  setter.ParameterOffset = {0, -0.5f, 0};
  obj.transform().SetPosition({1, 2, 3});
  w.Step(kFrame);
  auto& renderer = *obj.GetComponent<engine::MeshRenderer>();
  ASSERT_NE(renderer.sharedMaterial(), shared) << "its own copy";
  EXPECT_EQ(renderer.sharedMaterial()->shader()->name(), "QFX/SF_VFX/Materialization");
  EXPECT_TRUE(renderer.sharedMaterial()->shader()->look().materialize);
  // Position (1, 2, 3) plus the offset (0, -0.5, 0) gives (1, 1.5, 3), with w set to 0.
  EXPECT_EQ(renderer.sharedMaterial()->GetVector("_Center"), (engine::Vec4{1, 1.5f, 3, 0}));
  obj.transform().SetPosition({-1, 0, 0});
  w.Step(kFrame);
  // A new position reaches the material in the next frame, so the centre is not just taken once at
  // the start.
  EXPECT_EQ(renderer.sharedMaterial()->GetVector("_Center"), (engine::Vec4{-1, -0.5f, 0, 0}));
  EXPECT_EQ(shared->shader()->name(), "Standard") << "the shared material keeps its shader";
}

TEST(ShaderParameterSetter, WithoutARendererItSaysSoAndDoesNothing) {
  World w = MakeWorld();
  engine::LogCapture log;
  w.CreateObject("bare").AddComponent<game::ShaderParameterSetter>();
  // More than one frame, so that the later updates, not just the start, are shown to cope without
  // a renderer.
  w.RunFrames(3, kFrame);
  EXPECT_TRUE(log.Contains("no renderer"));
}

TEST(ParticleSystemScalers, RememberTheScaleTheyStartedWith) {
  World w = MakeWorld();
  GameObject& obj = w.CreateObject("fx");
  auto& a = obj.AddComponent<game::EffectsParticleSystemScaler>();
  auto& b = obj.AddComponent<game::FPSParticleSystemScaler>();
  // Changed after AddComponent but before the first frame. oldScale becomes 2, so it is taken when
  // the component starts, not when it is created.
  a.particlesScale = 2;
  EXPECT_EQ(b.particlesScale, 1);
  w.Step(kFrame);
  EXPECT_EQ(a.oldScale, 2);
  EXPECT_EQ(b.oldScale, 1);
}

}  // namespace
