// Cost of the effect components in steady state: particle simulation, animators, audio-source
// bookkeeping (headless), and making the game's sounds by code.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "app/bench/bench.h"
#include "content/sounds.h"
#include "engine/anim/animator.h"
#include "engine/anim/particle_system.h"
#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/core/world.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr float kFrame = 1.0f / 60.0f;

// Median heap allocations per frame over `frames` frames.
double AllocationsPerFrame(engine::World& world, int frames) {
  // Sized before the first counter reading, so the vector's own allocation is not counted. frames
  // must be at least 1, because the element at frames / 2 is read below.
  std::vector<uint64_t> perFrame(static_cast<size_t>(frames));
  for (auto& n : perFrame) {
    const uint64_t before = bench::Allocations();
    world.Step(kFrame);
    n = bench::Allocations() - before;
  }
  // Puts only the middle element in its sorted place, which is enough here. With 120 frames that
  // is index 60, so up to 59 frames with a burst of allocations leave the result unchanged.
  std::nth_element(perFrame.begin(), perFrame.begin() + frames / 2, perFrame.end());
  return double(perFrame[static_cast<size_t>(frames / 2)]);
}

// 100 looping emitters of 200 particles a second, half in world space, with gravity; the
// emitters move every frame so local-space particles follow.
struct Mover : engine::Behaviour<Mover> {
  // Angle in radians on a circle of radius 3 at height 1; at one radian per second a full turn
  // takes about 6.3 seconds.
  float phase = 0;
  void Update() {
    phase += world().deltaTime();
    transform().SetLocalPosition({std::sin(phase) * 3.0f, 1.0f, std::cos(phase) * 3.0f});
  }
};

int Particles(const bench::Args&) {
  engine::World world;
  std::vector<engine::ParticleSystem*> systems;
  for (int i = 0; i < 100; ++i) {
    auto& obj = world.CreateObject("fx");
    // Staggers the emitters around the circle by 0.1 radian each, so they do not all sit at the
    // same point.
    obj.AddComponent<Mover>().phase = 0.1f * static_cast<float>(i);
    auto& ps = obj.AddComponent<engine::ParticleSystem>();
    ps.SetRateOverTime(200);
    ps.SetStartLifetime({0.5f, 1.5f});
    ps.SetStartSpeed({1, 3});
    ps.SetGravityModifier(0.5f);
    ps.SetSizeOverLifetime(1, 0.2f);
    ps.SetColorOverLifetime(engine::Color::White(), engine::Color{1, 1, 1, 0});
    ps.SetSimulationSpace(i % 2 ? engine::SimulationSpace::World : engine::SimulationSpace::Local);
    systems.push_back(&ps);
  }
  // 180 frames are 3 seconds, twice the longest lifetime of 1.5 seconds, so the first particles
  // have expired and births and deaths balance.
  world.RunFrames(180, kFrame);  // warm up to the steady count
  long particles = 0;
  for (auto* ps : systems) particles += ps->particleCount();

  // Simulation alone, the way LateUpdate runs it.
  const int rounds = 300;
  // Counts the particles handed to Simulate over all rounds. It is the divisor for the time, since
  // the live count can differ from round to round.
  long stepped = 0;
  const auto start = Clock::now();
  // Calls the systems directly instead of stepping the world, so Mover does not run and its cost
  // stays out of the figure.
  for (int r = 0; r < rounds; ++r)
    for (auto* ps : systems) {
      // Read before Simulate, which may change the count.
      stepped += ps->particleCount();
      ps->Simulate(kFrame);
    }
  const double ns = bench::Seconds(start) * 1e9 / double(stepped);
  const double allocs = AllocationsPerFrame(world, 120);
  std::printf("bench=particles systems=100 particles=%ld ns_per_particle_update=%.1f allocations_per_frame=%.0f "
              "bytes_per_particle=%zu\n",
              particles, ns, allocs, sizeof(engine::Particle));
  return 0;
}

// 500 animators on counters and heads, a trigger every few frames each.
struct Hitter : engine::Behaviour<Hitter> {
  // Must be set before the first Update, which uses it unchecked; Animators points it at the
  // animator on the same object.
  engine::Animator* target = nullptr;
  int every = 7, frame = 0;
  void Update() {
    // The parity of frame picks the trigger: with every = 5, frame 5 sends "hit" and frame 10
    // sends "play", while an even value such as 6 meets only even frames and sends "play" alone.
    if (++frame % every == 0) target->SetTrigger(frame % 2 ? "hit" : "play");
  }
};

int Animators(const bench::Args&) {
  engine::World world;
  engine::AnimationClip hit("hit"), play("play");
  // Both clips end on the pose they start from. They last 0.32 and 0.22 seconds, longer than the
  // widest trigger gap of 11 frames (about 0.18 seconds), so a new trigger arrives before the last
  // key is reached.
  hit.KeyRotation(0, {}).KeyRotation(0.06f, {-18, 0, 8}).KeyRotation(0.32f, {});
  play.KeyScale(0, {1, 1, 1}).KeyScale(0.08f, {1.18f, 1.18f, 1}).KeyScale(0.22f, {1, 1, 1});
  // Built once and handed to all 500 animators, so setup does not make a clip per object.
  auto hitClip = std::make_shared<const engine::AnimationClip>(hit);
  auto playClip = std::make_shared<const engine::AnimationClip>(play);
  const int n = 500;
  for (int i = 0; i < n; ++i) {
    auto& obj = world.CreateObject("head");
    auto& a = obj.AddComponent<engine::Animator>();
    a.SetClip("hit", hitClip);
    a.SetClip("play", playClip);
    auto& h = obj.AddComponent<Hitter>();
    h.target = &a;
    // Gives intervals from 5 to 11 frames, which spreads the triggers instead of firing all of
    // them on one frame.
    h.every = 5 + i % 7;
  }
  world.RunFrames(60, kFrame);
  const int frames = 600;
  const auto start = Clock::now();
  world.RunFrames(frames, kFrame);
  // Covers the full world step, so the cost of Hitter is part of the per-animator figure.
  const double ns = bench::Seconds(start) * 1e9 / (double(frames) * n);
  std::printf("bench=animators animators=%d ns_per_animator_frame=%.1f allocations_per_frame=%.0f\n", n, ns,
              AllocationsPerFrame(world, 120));
  return 0;
}

// 200 sources, each playing a hit once on top whenever it is quiet (the hit-sound pattern),
// plus a looping music source; headless bookkeeping only.
struct HitSounds : engine::Behaviour<HitSounds> {
  engine::AudioSource* source = nullptr;
  engine::AudioClipPtr clip;
  void Update() {
    // The check keeps a source from starting a new shot while it is still playing; without it, 200
    // sources would start 200 shots every frame.
    if (!source->isPlaying()) source->PlayOneShot(clip);
  }
};

int AudioSources(const bench::Args&) {
  engine::World world;
  auto& audio = engine::Audio::Of(world);
  // Made once, before any timing, and given to every source.
  auto hit = content::sounds::HitThump(0);
  const int n = 200;
  for (int i = 0; i < n; ++i) {
    auto& obj = world.CreateObject("speaker");
    auto& s = obj.AddComponent<engine::AudioSource>();
    s.SetPlayOnAwake(false);
    auto& h = obj.AddComponent<HitSounds>();
    h.source = &s;
    h.clip = hit;
  }
  auto& music = world.CreateObject("music").AddComponent<engine::AudioSource>();
  music.SetClip(content::sounds::MusicLoop());
  music.SetLoop(true);
  music.Play();
  world.RunFrames(60, kFrame);
  const int frames = 600;
  const auto start = Clock::now();
  world.RunFrames(frames, kFrame);
  // Divides by the 200 hit sources, so the music source's share is spread over them, while the
  // printed source count is 201.
  const double ns = bench::Seconds(start) * 1e9 / (double(frames) * n);
  std::printf("bench=audio_sources sources=%d voices=%d ns_per_source_frame=%.1f allocations_per_frame=%.0f\n", n + 1,
              audio.playingVoiceCount(), ns, AllocationsPerFrame(world, 120));
  return 0;
}

int Sounds(const bench::Args&) {
  const auto start = Clock::now();
  // Adds up the length of every clip made, effects and music alike, for the printed total.
  size_t frames = 0;
  for (int v = 0; v < content::sounds::kHitThumpVariants; ++v) frames += content::sounds::HitThump(v)->frameCount();
  // The list holds plain function pointers, so a sound added here must have the same signature as
  // the others.
  for (auto make : {content::sounds::CoinChime, content::sounds::PistolShot, content::sounds::RifleShot,
                    content::sounds::ShotgunShot, content::sounds::BowTwang, content::sounds::FireWhoosh,
                    content::sounds::LightningCrack, content::sounds::Explosion})
    frames += make()->frameCount();
  const double effectsMs = bench::Seconds(start) * 1e3;
  // A second start time keeps the music out of the effects figure, which has already been taken.
  const auto musicStart = Clock::now();
  frames += content::sounds::MusicLoop()->frameCount();
  const double musicMs = bench::Seconds(musicStart) * 1e3;
  std::printf("bench=game_sounds effects_ms=%.1f music_ms=%.1f sample_frames=%zu\n", effectsMs, musicMs, frames);
  return 0;
}

static bench::Registrar r1("particles", Particles);
static bench::Registrar r2("animators", Animators);
static bench::Registrar r3("audio_sources", AudioSources);
static bench::Registrar r4("game_sounds", Sounds);

}  // namespace
