#pragma once
// Particle simulation: emission over time and in bursts, lifetime, speed, size and colour over
// life, gravity, an emission shape, world or local simulation space. The renderer draws
// particles() as camera-facing quads; this component only simulates.
//
// Storage is reserved when the system first plays, for as many particles as its rate, bursts and
// lifetimes can keep alive at once (never more than maxParticles); it only grows, so steady-state
// frames allocate nothing.
//
// Random draws come from the system's own seeded generator, never from the world's: an effect
// must not shift the game's random sequence. The seed is randomSeed(), or, when that is 0, one
// made from the object's creation serial, so every copy of an effect differs and a run is the
// same each time. Per new particle, in this order: lifetime, speed, size, rotation, colour, then
// the shape (cone: radius fraction, angle; sphere: height, angle, radius fraction).
//
// Disabling the system or its object stops it and clears its particles (a pooled projectile's
// effect starts afresh when it comes back); playOnAwake plays it each time it is enabled.
//
// The simulation runs in LateUpdate, after game code has moved the emitter this frame, with the
// frame time. isPlaying() is true from Play until emission has ended (Stop, or the end of a
// non-looping duration) and the last particle has died.
#include <span>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/random.h"

namespace engine {

// A value drawn uniformly from [min, max] for each new particle; one number is a constant.
struct FloatRange {
  float min = 0, max = 0;
  constexpr FloatRange() = default;
  constexpr FloatRange(float v) : min(v), max(v) {}
  constexpr FloatRange(float lo, float hi) : min(lo), max(hi) {}
  constexpr bool operator==(const FloatRange&) const = default;
};

// A colour drawn between two colours (one random factor for all four channels).
struct ColorRange {
  Color min{}, max{};
  constexpr ColorRange() = default;
  constexpr ColorRange(Color c) : min(c), max(c) {}
  constexpr ColorRange(Color a, Color b) : min(a), max(b) {}
  constexpr bool operator==(const ColorRange&) const = default;
};

struct ParticleBurst {
  float time = 0;  // seconds into each cycle of the duration
  int count = 0;
};

enum class SimulationSpace {
  Local,  // particles move with the emitter
  World,  // particles stay where they were emitted
};

enum class EmitShape {
  Cone,    // from a disc of `radius` round the emitter, along +z spread by the cone angle
  Sphere,  // from inside a sphere of `radius`, outwards
};

struct Particle {
  Vec3 position;       // world space: where the renderer draws it
  float size = 1;      // world units, after size over lifetime
  Color color;         // after colour over lifetime
  float rotation = 0;  // degrees about the view axis
  // Simulation data.
  Vec3 simPosition;    // in the simulation space
  Vec3 velocity;       // in the simulation space, units per second
  float age = 0;
  float lifetime = 1;
  float startSize = 1;
  Color startColor;
};

class ParticleSystem : public Behaviour<ParticleSystem> {
 public:
  static constexpr float kGravity = -9.81f;  // world y acceleration at gravity modifier 1

  ParticleSystem() = default;
  // A copy takes the settings only; it starts with no particles, stopped.
  ParticleSystem(const ParticleSystem& o);

  // --- main ---
  float duration() const { return duration_; }
  void SetDuration(float seconds);  // at least 0.05 s
  bool looping() const { return looping_; }
  void SetLooping(bool on) { looping_ = on; }
  FloatRange startLifetime() const { return startLifetime_; }
  void SetStartLifetime(FloatRange r) { startLifetime_ = r; }
  FloatRange startSpeed() const { return startSpeed_; }
  void SetStartSpeed(FloatRange r) { startSpeed_ = r; }
  FloatRange startSize() const { return startSize_; }
  void SetStartSize(FloatRange r) { startSize_ = r; }
  FloatRange startRotation() const { return startRotation_; }  // degrees
  void SetStartRotation(FloatRange r) { startRotation_ = r; }
  ColorRange startColor() const { return startColor_; }
  void SetStartColor(ColorRange c) { startColor_ = c; }
  float gravityModifier() const { return gravityModifier_; }
  void SetGravityModifier(float g) { gravityModifier_ = g; }
  SimulationSpace simulationSpace() const { return space_; }
  // Switching space keeps the particles where they are in the world.
  void SetSimulationSpace(SimulationSpace s);
  bool playOnAwake() const { return playOnAwake_; }
  void SetPlayOnAwake(bool on) { playOnAwake_ = on; }
  int maxParticles() const { return maxParticles_; }
  // Clamped to 0..100000; lowering it drops the oldest particles beyond the new limit.
  void SetMaxParticles(int n);
  // 0: a seed made from the object's creation serial. Setting it restarts the sequence.
  uint32_t randomSeed() const { return randomSeed_; }
  void SetRandomSeed(uint32_t seed);

  // --- emission ---
  float rateOverTime() const { return rateOverTime_; }
  void SetRateOverTime(float perSecond) { rateOverTime_ = perSecond < 0 ? 0 : perSecond; }
  std::span<const ParticleBurst> bursts() const { return bursts_; }
  void SetBursts(std::vector<ParticleBurst> bursts);
  void AddBurst(float time, int count);

  // --- shape ---
  EmitShape shape() const { return shape_; }
  void SetShape(EmitShape s) { shape_ = s; }
  float coneAngle() const { return coneAngle_; }  // degrees from the axis, 0..90
  void SetConeAngle(float degrees) { coneAngle_ = Clamp(degrees, 0.0f, 90.0f); }
  float radius() const { return radius_; }
  void SetRadius(float r) { radius_ = r < 0 ? 0 : r; }

  // --- over lifetime: multipliers from birth (start) to death (end) ---
  float sizeOverLifetimeStart() const { return sizeStart_; }
  float sizeOverLifetimeEnd() const { return sizeEnd_; }
  void SetSizeOverLifetime(float start, float end) { sizeStart_ = start; sizeEnd_ = end; }
  Color colorOverLifetimeStart() const { return colorStart_; }
  Color colorOverLifetimeEnd() const { return colorEnd_; }
  void SetColorOverLifetime(Color start, Color end) { colorStart_ = start; colorEnd_ = end; }

  // --- control (withChildren: also every ParticleSystem below this object) ---
  // Starts emitting from the beginning of the duration; no effect while already emitting.
  void Play(bool withChildren = true);
  // Stops emitting; live particles run out their lives.
  void Stop(bool withChildren = true);
  // Removes every live particle (emission goes on if playing).
  void Clear(bool withChildren = true);
  // Emits `count` particles at once (up to maxParticles), playing or not.
  void Emit(int count);

  bool isPlaying() const { return emitting_ || !particles_.empty(); }
  bool isEmitting() const { return emitting_; }
  // Seconds into the current cycle of the duration.
  float time() const { return time_; }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  // The live particles, in no particular order; positions are in world space. Valid until the
  // next simulation step.
  std::span<const Particle> particles() const { return particles_; }
  // Particle storage reserved so far.
  size_t capacity() const { return particles_.capacity(); }

  // Advances the simulation by `dt` seconds (LateUpdate calls it with the frame time).
  void Simulate(float dt);

  // --- lifecycle ---
  void OnEnable();  // also lists it in the world's RenderRegistry, until disabled or removed
  void OnDisable();
  void OnDestroy();
  void LateUpdate();

 private:
  // The emitter's pose for one step.
  struct Frame {
    Mat4 localToWorld;
    Mat4 worldToLocal;
    Quat rotation;
  };
  Frame EmitterFrame() const;
  void Reserve(size_t wanted);
  size_t SteadyStateCount() const;
  void SeedIfNeeded();
  void EmitOne(const Frame& f);
  void EmitMany(int count, const Frame& f);
  void EmitBursts(float from, float to, const Frame& f);
  void Age(float dt, Vec3 gravity, const Frame& f);
  void Refresh(Particle& p, const Frame& f, bool local) const;
  void RefreshFrom(size_t first, const Frame& f);
  Vec3 SimGravity(const Frame& f) const;
  float Draw(FloatRange r);
  template <class F>
  void ForSelfAndChildren(bool withChildren, F&& f);

  // settings
  float duration_ = 5.0f;
  bool looping_ = true;
  FloatRange startLifetime_{5.0f};
  FloatRange startSpeed_{5.0f};
  FloatRange startSize_{1.0f};
  FloatRange startRotation_{0.0f};
  ColorRange startColor_{Color::White()};
  float gravityModifier_ = 0.0f;
  SimulationSpace space_ = SimulationSpace::Local;
  bool playOnAwake_ = true;
  int maxParticles_ = 1000;
  float rateOverTime_ = 10.0f;
  std::vector<ParticleBurst> bursts_;
  EmitShape shape_ = EmitShape::Cone;
  float coneAngle_ = 25.0f;
  float radius_ = 1.0f;
  float sizeStart_ = 1.0f, sizeEnd_ = 1.0f;
  Color colorStart_ = Color::White(), colorEnd_ = Color::White();

  // runtime state (never copied)
  std::vector<Particle> particles_;
  bool emitting_ = false;
  float time_ = 0;
  float emitDebt_ = 0;  // fractional particles owed by the rate
  uint32_t randomSeed_ = 0;
  bool seeded_ = false;
  Random rng_;
};

}  // namespace engine
