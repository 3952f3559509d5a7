/*
 * Checks a ParticleSystem by stepping it and looking at particle counts, cycle time and the state
 * of single particles. Time moves either through world frames or through a direct Simulate call,
 * while Emit spawns at once without playback. Emission and life are separate: a stopped system
 * still counts as playing until its last particle dies. Several cases use very long lifetimes so
 * that the live count equals the total emitted.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/anim/particle_system.h"
#include "engine/core/world.h"

using namespace engine;

namespace {

// This step is exact in binary floating point, so whole numbers of frames land precisely on burst
// times and lifetimes.
constexpr float kFrame = 1.0f / 64.0f;

struct ParticleFixture : ::testing::Test {
  World world;
  GameObject& emitter = world.CreateObject("fx");
  // Initialised after world and emitter, which it depends on, so the three members must keep this
  // order.
  ParticleSystem& ps = Make(emitter);

  static ParticleSystem& Make(GameObject& obj) {
    auto& p = obj.AddComponent<ParticleSystem>();
    // A new system may start by itself, as the copy test shows, so it is stopped and emptied to
    // give each test a known start. The fixed seed makes random values repeat between runs.
    p.Stop();
    p.Clear();
    p.SetRandomSeed(42);
    return p;
  }
  void Frames(int n) { world.RunFrames(n, kFrame); }
};

TEST_F(ParticleFixture, RateEmitsItsCountPerSecondAndParticlesDieAtTheirLifetime) {
  ps.SetRateOverTime(32);
  ps.SetStartLifetime(0.5f);
  ps.Play();
  EXPECT_TRUE(ps.isPlaying());
  Frames(8);  // 0.125 s: 4 particles
  EXPECT_EQ(ps.particleCount(), 4);
  Frames(24);  // 0.5 s: the first ones die as new ones come
  // At 32 per second and 0.5 s of life, 32 * 0.5 = 16 particles are alive once deaths balance
  // births.
  EXPECT_EQ(ps.particleCount(), 16);
  Frames(64);
  EXPECT_EQ(ps.particleCount(), 16) << "steady state: rate x lifetime";
  const size_t cap = ps.capacity();
  ps.Stop();
  EXPECT_TRUE(ps.isPlaying()) << "live particles run out their lives";
  // The youngest particle has up to 0.5 s left, which is 32 frames: something still lives after 31
  // and nothing after one more.
  Frames(31);
  EXPECT_GT(ps.particleCount(), 0);
  Frames(1);
  EXPECT_EQ(ps.particleCount(), 0);
  EXPECT_FALSE(ps.isPlaying());
  EXPECT_EQ(ps.capacity(), cap) << "no storage change after warm-up";
}

TEST_F(ParticleFixture, BurstsFireOncePerCycleAndANonLoopingSystemEnds) {
  ps.SetRateOverTime(0);
  ps.SetStartLifetime(10.0f);
  ps.SetDuration(0.5f);
  ps.SetBursts({{0.0f, 5}, {0.25f, 3}});
  ps.AddBurst(0.4f, 0);  // empty bursts are dropped
  EXPECT_EQ(ps.bursts().size(), 2u);

  ps.SetLooping(true);
  ps.Play();
  Frames(1);
  EXPECT_EQ(ps.particleCount(), 5);
  // Seventeen frames are about 0.266 s, just past the second burst, so 5 + 3 = 8.
  Frames(16);
  EXPECT_EQ(ps.particleCount(), 8);
  Frames(16);  // a second cycle began at 0.5 s
  EXPECT_EQ(ps.particleCount(), 13);
  // Cycle time wraps with the remainder kept: 33 frames less the 32 of one cycle leaves one frame.
  EXPECT_FLOAT_EQ(ps.time(), kFrame);

  ps.Stop();
  ps.Clear();
  ps.SetLooping(false);
  ps.Play();
  // One second is twice the duration, yet without looping the bursts fire for one cycle only. The
  // 10 s particles keep the system playing after emission has ended.
  Frames(64);
  EXPECT_EQ(ps.particleCount(), 8);
  EXPECT_FALSE(ps.isEmitting());
  EXPECT_TRUE(ps.isPlaying());
}

TEST_F(ParticleFixture, LongFramesStillFireEveryBurstOfEveryCycle) {
  ps.SetRateOverTime(0);
  ps.SetStartLifetime(100.0f);
  ps.SetDuration(0.5f);
  ps.SetBursts({{0.0f, 1}, {0.25f, 2}});
  ps.Play();
  // The step ends exactly on the 0.25 s burst of the third cycle, which does not fire yet: a burst
  // goes off once time passes it, not on reaching it. The third cycle therefore adds only 1.
  ps.Simulate(1.25f);  // cycles 0, 1 and half of 2
  EXPECT_EQ(ps.particleCount(), 3 + 3 + 1);
}

TEST_F(ParticleFixture, SameSeedSameParticlesAndCopiesDiffer) {
  auto run = [&](GameObject& obj, uint32_t seed) {
    auto& p = Make(obj);
    p.SetRandomSeed(seed);
    p.SetStartLifetime({0.2f, 1.0f});
    p.SetStartSpeed({1.0f, 3.0f});
    p.SetStartSize({0.1f, 0.3f});
    p.SetRateOverTime(100);
    p.Play();
    return &p;
  };
  // Two equal seeds and one different one, all with the same settings, so any difference comes
  // from the seed alone.
  auto* a = run(world.CreateObject("a"), 9);
  auto* b = run(world.CreateObject("b"), 9);
  auto* c = run(world.CreateObject("c"), 10);
  Frames(40);
  ASSERT_EQ(a->particleCount(), b->particleCount());
  ASSERT_GT(a->particleCount(), 10);
  bool differs = false;
  for (int i = 0; i < a->particleCount(); ++i) {
    EXPECT_EQ(a->particles()[i].lifetime, b->particles()[i].lifetime);
    EXPECT_EQ(a->particles()[i].position, b->particles()[i].position);
    EXPECT_GE(a->particles()[i].lifetime, 0.2f);
    EXPECT_LE(a->particles()[i].lifetime, 1.0f);
    if (i < c->particleCount()) differs |= a->particles()[i].lifetime != c->particles()[i].lifetime;
  }
  EXPECT_TRUE(differs);

  // The game's random sequence is untouched by effects.
  World quiet;
  // Both worlds should give the same first number; a system drawing from the world's generator
  // would have moved this one on.
  EXPECT_EQ(world.random().NextU32(), quiet.random().NextU32());

  // Copies with the automatic seed differ from each other, and a run repeats exactly.
  auto spray = [](World& w) {
    GameObject& t = w.CreateTemplate("spray");
    auto& p = t.AddComponent<ParticleSystem>();
    p.SetStartLifetime({0.5f, 2.0f});
    p.SetRateOverTime(50);
    GameObject& x = w.Instantiate(t);
    GameObject& y = w.Instantiate(t);
    // At 50 per second ten frames emit several particles, and with at least 0.5 s of life the
    // first is still there to compare.
    w.RunFrames(10, kFrame);
    return std::pair{x.GetComponent<ParticleSystem>()->particles()[0].lifetime,
                     y.GetComponent<ParticleSystem>()->particles()[0].lifetime};
  };
  World w1, w2;
  auto first = spray(w1), second = spray(w2);
  EXPECT_NE(first.first, first.second);
  // A second world in the same process gives the same pair, so automatic seeds must not depend on
  // a clock or a process-wide counter.
  EXPECT_EQ(first, second);
}

TEST_F(ParticleFixture, SizeAndColourFollowTheLifetimeAndGravityPulls) {
  ps.SetStartLifetime(1.0f);
  ps.SetStartSpeed(0.0f);
  ps.SetStartSize(2.0f);
  ps.SetStartColor(Color{1, 0.5f, 0, 1});
  ps.SetSizeOverLifetime(1.0f, 0.0f);
  ps.SetColorOverLifetime(Color::White(), Color{1, 1, 1, 0});
  ps.SetGravityModifier(1.0f);
  ps.SetRadius(0.0f);
  // Emit works although the system is stopped. Zero speed and radius leave gravity as the only
  // source of motion.
  ps.Emit(1);
  ASSERT_EQ(ps.particleCount(), 1);
  EXPECT_FLOAT_EQ(ps.particles()[0].size, 2.0f);
  Frames(16);
  const Particle& p = ps.particles()[0];
  EXPECT_FLOAT_EQ(p.age, 0.25f);
  // At a quarter of its life the size factor has gone from 1 to 0.75, so 2 * 0.75 = 1.5. Colour is
  // multiplied the same way, which keeps green at 0.5 and brings alpha to 0.75.
  EXPECT_FLOAT_EQ(p.size, 1.5f);
  EXPECT_FLOAT_EQ(p.color.a, 0.75f);
  EXPECT_FLOAT_EQ(p.color.g, 0.5f);
  EXPECT_LT(p.position.y, -0.25f);  // about 1/2 g t^2 = 0.31 m down
  // The bounds are wide because stepwise integration differs a little from the exact fall.
  EXPECT_GT(p.position.y, -0.4f);
  EXPECT_NEAR(p.velocity.y, ParticleSystem::kGravity * 0.25f, 1e-4f);
}

TEST_F(ParticleFixture, LocalParticlesFollowTheEmitterAndWorldOnesStay) {
  ps.SetStartSpeed(0.0f);
  ps.SetRadius(0.0f);
  ps.SetStartLifetime(10.0f);
  ps.Emit(1);
  emitter.transform().SetPosition({5, 0, 0});
  Frames(1);
  EXPECT_EQ(ps.particles()[0].position, (Vec3{5, 0, 0})) << "local space moves with the emitter";

  ps.SetSimulationSpace(SimulationSpace::World);
  // simPosition is held in the simulation space and position is the world place. Switching to
  // world space must convert the stored value, or the particle would jump when the emitter moves
  // next.
  EXPECT_EQ(ps.particles()[0].simPosition, (Vec3{5, 0, 0})) << "the switch keeps the world place";
  emitter.transform().SetPosition({-3, 0, 0});
  ps.Emit(1);
  Frames(1);
  EXPECT_EQ(ps.particles()[0].position, (Vec3{5, 0, 0}));
  EXPECT_EQ(ps.particles()[1].position, (Vec3{-3, 0, 0}));
}

TEST_F(ParticleFixture, ConeShootsAlongTheEmitterForwardWithinItsAngle) {
  emitter.transform().SetRotation(Quat::Euler(0, 90, 0));  // forward is +x
  ps.SetSimulationSpace(SimulationSpace::World);
  ps.SetConeAngle(20.0f);
  ps.SetRadius(0.5f);
  ps.SetStartSpeed(2.0f);
  ps.Emit(200);
  for (const Particle& p : ps.particles()) {
    EXPECT_NEAR(p.velocity.Length(), 2.0f, 1e-4f);
    // The x part of the unit direction is the cosine of its angle to forward, so staying within 20
    // degrees means at least about 0.94.
    EXPECT_GE(p.velocity.x / 2.0f, std::cos(20.0f * kDeg2Rad) - 1e-4f);
    // Cone particles start on a disc across the forward axis: no offset along x and at most the
    // radius in y and z.
    EXPECT_NEAR(p.simPosition.x, 0.0f, 1e-5f);
    EXPECT_LE(Vec3(0, p.simPosition.y, p.simPosition.z).Length(), 0.5f + 1e-5f);
  }
  ps.Clear();
  ps.SetShape(EmitShape::Sphere);
  ps.Emit(200);
  float sumX = 0;
  for (const Particle& p : ps.particles()) {
    EXPECT_LE(p.simPosition.Length(), 0.5f + 1e-5f);
    sumX += p.velocity.x;
  }
  // Directions that cancel out give a mean near 0, whereas the 20 degree cone at speed 2 would
  // give at least 1.88.
  EXPECT_LT(std::fabs(sumX / 200.0f), 0.4f) << "a sphere sprays every way";
}

TEST_F(ParticleFixture, MaxParticlesCapsEmissionAndLoweringItDropsTheOldest) {
  ps.SetMaxParticles(10);
  ps.SetStartLifetime(100.0f);
  ps.Emit(25);
  EXPECT_EQ(ps.particleCount(), 10);
  // Ageing the first ten lets the later checks tell them from the two emitted afterwards, whose
  // age is still 0.
  Frames(4);
  ps.Emit(1);
  EXPECT_EQ(ps.particleCount(), 10);
  ps.SetMaxParticles(12);
  ps.Emit(2);
  EXPECT_EQ(ps.particleCount(), 12);
  ps.SetMaxParticles(2);
  ASSERT_EQ(ps.particleCount(), 2);
  EXPECT_FLOAT_EQ(ps.particles()[0].age, 0.0f) << "the newest stay";
  EXPECT_FLOAT_EQ(ps.particles()[1].age, 0.0f);
  // A negative limit is clamped to 0, which also removes the particles that are left.
  ps.SetMaxParticles(-5);
  EXPECT_EQ(ps.maxParticles(), 0);
  EXPECT_EQ(ps.particleCount(), 0);
}

TEST_F(ParticleFixture, PlayAndStopReachChildrenAndDisablingClears) {
  GameObject& child = world.CreateObject("trail", &emitter.transform());
  ParticleSystem& trail = Make(child);
  ps.Play();
  EXPECT_TRUE(trail.isEmitting());
  Frames(10);
  EXPECT_GT(trail.particleCount(), 0);
  // Passing false stops this system alone; the plain Stop below reaches the child even though the
  // parent has already stopped.
  ps.Stop(false);
  EXPECT_FALSE(ps.isEmitting());
  EXPECT_TRUE(trail.isEmitting());
  ps.Stop();
  EXPECT_FALSE(trail.isEmitting());

  // A pooled projectile goes inactive and comes back: its effect starts afresh.
  emitter.SetActive(false);
  EXPECT_EQ(trail.particleCount(), 0);
  EXPECT_FALSE(ps.isPlaying());
  ps.SetPlayOnAwake(true);
  // The automatic start follows each system's own flag, so unlike Play, the parent's start on
  // activation does not set off the child.
  trail.SetPlayOnAwake(false);
  emitter.SetActive(true);
  EXPECT_TRUE(ps.isEmitting());
  EXPECT_FALSE(trail.isEmitting());
}

TEST_F(ParticleFixture, CopyTakesSettingsOnlyAndPlaysOnAwake) {
  GameObject& tmpl = world.CreateTemplate("impact");
  auto& t = tmpl.AddComponent<ParticleSystem>();
  t.SetDuration(0.75f);
  t.SetLooping(false);
  t.SetStartLifetime({0.1f, 0.4f});
  t.SetStartColor(ColorRange(Color{1, 0, 0, 1}, Color{1, 1, 0, 1}));
  t.SetBursts({{0, 30}});
  t.SetRateOverTime(0);
  t.SetGravityModifier(0.5f);
  t.SetSimulationSpace(SimulationSpace::World);
  t.SetMaxParticles(64);
  t.SetSizeOverLifetime(1, 0.25f);
  t.Emit(3);  // a template's own state never reaches its copies
  GameObject& copy = world.Instantiate(tmpl);
  auto* c = copy.GetComponent<ParticleSystem>();
  ASSERT_NE(c, nullptr);
  EXPECT_FLOAT_EQ(c->duration(), 0.75f);
  EXPECT_FALSE(c->looping());
  EXPECT_EQ(c->startLifetime(), (FloatRange{0.1f, 0.4f}));
  EXPECT_EQ(c->startColor(), t.startColor());
  EXPECT_FLOAT_EQ(c->gravityModifier(), 0.5f);
  EXPECT_EQ(c->simulationSpace(), SimulationSpace::World);
  EXPECT_EQ(c->maxParticles(), 64);
  EXPECT_FLOAT_EQ(c->sizeOverLifetimeEnd(), 0.25f);
  EXPECT_TRUE(c->isEmitting());
  // The copy is already emitting but empty, because the burst at time 0 waits for the first step.
  EXPECT_EQ(c->particleCount(), 0);
  world.RunFrames(1, kFrame);
  EXPECT_EQ(c->particleCount(), 30);
  // By now the 0.75 s cycle is over and the burst, living at most 0.4 s, is long dead, so nothing
  // keeps it playing.
  world.RunFrames(64, kFrame);
  EXPECT_FALSE(c->isPlaying()) << "a one-shot effect ends by itself";
}

}  // namespace

namespace {

TEST_F(ParticleFixture, CycleTimeAdvancesForEveryFrameLengthOverManyCycles) {
  // Float rounding at the end of a cycle once left a step that never finished.
  ps.SetRateOverTime(0);
  // A short life keeps the live count tiny over the many thousands of steps.
  ps.SetStartLifetime(0.01f);
  ps.SetDuration(5.0f);
  ps.SetBursts({{0.0f, 1}});
  ps.Play();
  // None of these steps is exact in binary, so rounding piles up differently for each.
  for (float dt : {1.0f / 60.0f, 1.0f / 30.0f, 0.0137f, 1.0f / 144.0f}) {
    SCOPED_TRACE(dt);
    int cycles = 0;
    float last = ps.time();
    for (int i = 0; i < 20000; ++i) {
      ps.Simulate(dt);
      // Time going backwards marks a wrap. Each step is far shorter than the 5 s cycle, so no wrap
      // can be missed.
      if (ps.time() < last) ++cycles;
      last = ps.time();
      ASSERT_GE(ps.time(), 0.0f);
      ASSERT_LT(ps.time(), 5.0f);
    }
    // Time carries over from the previous step length, so a part-finished cycle can add one to the
    // count. For 1/60 s, 333.3 / 5 gives 66, and 67 is also right.
    EXPECT_NEAR(cycles, static_cast<int>(20000 * dt / 5.0f), 1);
  }
}

}  // namespace

namespace {

TEST_F(ParticleFixture, ShorteningTheDurationMidCycleStartsTheNextCycle) {
  ps.SetRateOverTime(0);
  ps.SetStartLifetime(100.0f);
  ps.SetBursts({{0.0f, 2}, {0.5f, 1}});
  ps.Play();
  ps.Simulate(3.0f);
  EXPECT_EQ(ps.particleCount(), 3);
  // Time is at 3 s, already beyond the new end. The next step begins one fresh cycle and does not
  // replay those the shorter duration would have held: 3 + 2 = 5.
  ps.SetDuration(1.0f);
  ps.Simulate(0.25f);
  EXPECT_FLOAT_EQ(ps.time(), 0.25f);
  EXPECT_EQ(ps.particleCount(), 5) << "only the burst at the start of the new cycle";
}

}  // namespace
