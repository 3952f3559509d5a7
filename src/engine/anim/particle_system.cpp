/*
 * Simulates particles on the CPU and keeps them ready for drawing. Each LateUpdate runs Simulate,
 * which ages and moves the survivors, emits what the rate and the bursts owe for the step, then
 * fills in the drawn fields of the newcomers. The emitter's pose is captured once per step in a
 * Frame that these stages share. Motion is kept in the simulation space, and Refresh derives the
 * world position from it. Play and Emit seed the generator and reserve storage before the first
 * particle is made.
 */
#include "engine/anim/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/render_registry.h"

namespace engine {

namespace {

constexpr int kMaxParticlesLimit = 100000;

// Affine transform of a point (the last matrix row is 0 0 0 1 for poses).
inline Vec3 TransformPointBy(const Mat4& m, Vec3 p) {
  return {m.m[0] * p.x + m.m[4] * p.y + m.m[8] * p.z + m.m[12],
          m.m[1] * p.x + m.m[5] * p.y + m.m[9] * p.z + m.m[13],
          m.m[2] * p.x + m.m[6] * p.y + m.m[10] * p.z + m.m[14]};
}

uint32_t MixSeed(uint64_t x) {
  // splitmix64 finaliser: neighbouring serials give unrelated seeds.
  x += 0x9e3779b97f4a7c15ull;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
  return static_cast<uint32_t>(x ^ (x >> 31));
}

}  // namespace

// Runtime members keep their defaults, seeded_ included, so a copy with a non-zero seed replays
// the same random sequence from its start.
ParticleSystem::ParticleSystem(const ParticleSystem& o)
    : Behaviour(o),
      duration_(o.duration_),
      looping_(o.looping_),
      startLifetime_(o.startLifetime_),
      startSpeed_(o.startSpeed_),
      startSize_(o.startSize_),
      startRotation_(o.startRotation_),
      startColor_(o.startColor_),
      gravityModifier_(o.gravityModifier_),
      space_(o.space_),
      playOnAwake_(o.playOnAwake_),
      maxParticles_(o.maxParticles_),
      rateOverTime_(o.rateOverTime_),
      bursts_(o.bursts_),
      shape_(o.shape_),
      coneAngle_(o.coneAngle_),
      radius_(o.radius_),
      sizeStart_(o.sizeStart_),
      sizeEnd_(o.sizeEnd_),
      colorStart_(o.colorStart_),
      colorEnd_(o.colorEnd_),
      randomSeed_(o.randomSeed_) {}

// ---------------------------------------------------------------- settings

void ParticleSystem::SetDuration(float seconds) {
  if (!std::isfinite(seconds)) {
    Log::Warning("particle system '", gameObject().name(), "': duration ", seconds, " ignored");
    return;
  }
  // The floor keeps the division in SteadyStateCount finite and bounds the cycle loop in Simulate:
  // a 0.5 s step crosses about ten cycle ends at most.
  duration_ = std::max(seconds, 0.05f);
}

void ParticleSystem::SetSimulationSpace(SimulationSpace s) {
  if (s == space_) return;
  if (!particles_.empty()) {
    const Frame f = EmitterFrame();
    const bool toWorld = s == SimulationSpace::World;
    const Mat4& m = toWorld ? f.localToWorld : f.worldToLocal;
    const Quat q = toWorld ? f.rotation : f.rotation.Inverse();
    for (Particle& p : particles_) {
      p.simPosition = TransformPointBy(m, p.simPosition);
      // Velocity is turned but not scaled, just as EmitOne builds it. The drawn position needs no
      // update, since the world point stays the same.
      p.velocity = q * p.velocity;
    }
  }
  space_ = s;
}

void ParticleSystem::SetMaxParticles(int n) {
  maxParticles_ = std::clamp(n, 0, kMaxParticlesLimit);
  const size_t limit = static_cast<size_t>(maxParticles_);
  if (particles_.size() > limit) {  // keep the youngest
    // A partition is enough and cheaper than a sort: with five particles and a limit of 2, the two
    // lowest ages land in slots 0 and 1, in either order.
    std::nth_element(particles_.begin(), particles_.begin() + static_cast<long>(limit), particles_.end(),
                     [](const Particle& a, const Particle& b) { return a.age < b.age; });
    particles_.resize(limit);
  }
}

void ParticleSystem::SetRandomSeed(uint32_t seed) {
  randomSeed_ = seed;
  // The generator itself is reseeded later, by the next Emit or by a Play that starts the system.
  seeded_ = false;
}

void ParticleSystem::SetBursts(std::vector<ParticleBurst> bursts) {
  // A burst at or past the duration is kept, though it does not fire unless the duration is raised
  // beyond it.
  std::erase_if(bursts, [](const ParticleBurst& b) { return !std::isfinite(b.time) || b.time < 0 || b.count <= 0; });
  std::stable_sort(bursts.begin(), bursts.end(), [](auto& a, auto& b) { return a.time < b.time; });
  bursts_ = std::move(bursts);
}

void ParticleSystem::AddBurst(float time, int count) {
  auto b = bursts_;
  b.push_back({time, count});
  // Goes through SetBursts so that the new entry is checked and sorted like the others.
  SetBursts(std::move(b));
}

// ---------------------------------------------------------------- control

template <class F>
void ParticleSystem::ForSelfAndChildren(bool withChildren, F&& f) {
  f(*this);
  if (!withChildren) return;
  // Walks the tree by hand: no list is built, so playing an effect per shot allocates nothing.
  auto walk = [&](auto& self, const Transform& t) -> void {
    for (Transform* child : t.children()) {
      GameObject& obj = child->gameObject();
      // An inactive object hides its whole branch, so active flags further down are not looked at.
      if (!obj.activeInHierarchy()) continue;
      for (const auto& c : obj.components())
        if (auto* ps = dynamic_cast<ParticleSystem*>(c.get())) f(*ps);
      self(self, *child);
    }
  };
  walk(walk, transform());
}

void ParticleSystem::Play(bool withChildren) {
  ForSelfAndChildren(withChildren, [](ParticleSystem& ps) {
    // Tested per system, so a parent that is already emitting does not stop its children from
    // starting. Particles left from an earlier run are kept.
    if (ps.emitting_) return;
    ps.emitting_ = true;
    ps.time_ = 0;
    ps.emitDebt_ = 0;
    ps.SeedIfNeeded();
    ps.Reserve(ps.SteadyStateCount());
  });
}

void ParticleSystem::Stop(bool withChildren) {
  ForSelfAndChildren(withChildren, [](ParticleSystem& ps) { ps.emitting_ = false; });
}

void ParticleSystem::Clear(bool withChildren) {
  ForSelfAndChildren(withChildren, [](ParticleSystem& ps) { ps.particles_.clear(); });
}

void ParticleSystem::Emit(int count) {
  if (count <= 0) return;
  SeedIfNeeded();
  // Capped at the limit, so a huge count does not reserve storage that EmitMany could never fill.
  Reserve(std::min<size_t>(particles_.size() + static_cast<size_t>(count), static_cast<size_t>(maxParticles_)));
  const Frame f = EmitterFrame();
  const size_t first = particles_.size();
  EmitMany(count, f);
  // Without this the new particles would show default positions and sizes until the next
  // simulation step.
  RefreshFrom(first, f);
}

void ParticleSystem::OnEnable() {
  RenderRegistry::Of(world()).particles.Add(*this);
  if (playOnAwake_) Play(false);  // children play on their own enable
}

void ParticleSystem::OnDisable() {
  if (auto* r = RenderRegistry::Find(world())) r->particles.Remove(*this);
  emitting_ = false;
  particles_.clear();
}

void ParticleSystem::OnDestroy() { if (auto* r = RenderRegistry::Find(world())) r->particles.Remove(*this); }

void ParticleSystem::LateUpdate() { Simulate(world().deltaTime()); }

// ---------------------------------------------------------------- simulation

ParticleSystem::Frame ParticleSystem::EmitterFrame() const {
  const Transform& t = transform();
  Frame f;
  f.localToWorld = t.localToWorldMatrix();
  f.worldToLocal = f.localToWorld.Inverse();
  // Kept apart from the matrix, which may also hold scale; directions and gravity must only be
  // turned.
  f.rotation = t.rotation();
  return f;
}

void ParticleSystem::SeedIfNeeded() {
  if (seeded_) return;
  seeded_ = true;
  rng_.Seed(randomSeed_ != 0 ? randomSeed_ : MixSeed(gameObject().creationSerial()));
}

// Particles alive at once when the rate and the bursts run steadily, with some headroom.
size_t ParticleSystem::SteadyStateCount() const {
  // The larger end is used because a range may be given in reverse. With rate 10, life 5, duration
  // 5 and one looping burst of 30, the rate gives 70.5 and two overlapping cycles add 60, so 130
  // are reserved.
  const float life = std::max(startLifetime_.min, startLifetime_.max);
  double n = static_cast<double>(rateOverTime_) * life * 1.25 + 8.0;
  int perCycle = 0;
  for (const ParticleBurst& b : bursts_) perCycle += b.count;
  const double cycles = looping_ ? std::ceil(life / duration_) + 1.0 : 1.0;
  n += perCycle * cycles;
  return static_cast<size_t>(std::min(n, static_cast<double>(maxParticles_)));
}

void ParticleSystem::Reserve(size_t wanted) {
  wanted = std::min(wanted, static_cast<size_t>(maxParticles_));
  if (particles_.capacity() < wanted) particles_.reserve(wanted);
}

// A constant range still uses up one random value, so changing a setting from a constant to a
// range does not shift the draws after it.
float ParticleSystem::Draw(FloatRange r) { return r.min + (r.max - r.min) * rng_.value(); }

void ParticleSystem::EmitOne(const Frame& f) {
  if (particles_.size() >= static_cast<size_t>(maxParticles_)) return;
  // Doubling stops at the limit: a full capacity of 600 with a limit of 1000 grows to 1000, not
  // 1200.
  if (particles_.size() == particles_.capacity())  // past the estimate: grow once, by doubling
    particles_.reserve(std::min(std::max<size_t>(16, particles_.capacity() * 2), static_cast<size_t>(maxParticles_)));
  Particle p;
  // The minimum keeps Refresh from dividing by zero.
  p.lifetime = std::max(Draw(startLifetime_), 1e-3f);
  const float speed = Draw(startSpeed_);
  p.startSize = Draw(startSize_);
  p.rotation = Draw(startRotation_);
  const float c = rng_.value();
  p.startColor = Lerp(startColor_.min, startColor_.max, c);

  Vec3 offset, dir;
  if (shape_ == EmitShape::Cone) {
    // The square root spreads particles evenly over the disc's area: a draw of 0.25 gives half the
    // radius, which encloses a quarter of the area. At a cone angle of 25 that particle tilts by
    // 12.5 degrees.
    const float radial = std::sqrt(rng_.value());
    const float angle = 2.0f * kPi * rng_.value();
    const float tilt = coneAngle_ * kDeg2Rad * radial;  // the rim leans out by the full angle
    const float ca = std::cos(angle), sa = std::sin(angle);
    offset = {radius_ * radial * ca, radius_ * radial * sa, 0.0f};
    dir = {std::sin(tilt) * ca, std::sin(tilt) * sa, std::cos(tilt)};
  } else {
    // An even draw of height gives even directions over the sphere. The cube root below does the
    // same for volume: a draw of 0.125 gives half the radius, which encloses an eighth of it.
    const float z = 2.0f * rng_.value() - 1.0f;
    const float angle = 2.0f * kPi * rng_.value();
    const float ring = std::sqrt(std::max(0.0f, 1.0f - z * z));
    const float radial = std::cbrt(rng_.value());
    dir = {ring * std::cos(angle), ring * std::sin(angle), z};
    offset = dir * (radius_ * radial);
  }
  if (space_ == SimulationSpace::Local) {
    p.simPosition = offset;
    p.velocity = dir * speed;
  } else {
    p.simPosition = TransformPointBy(f.localToWorld, offset);
    // The offset takes the emitter's scale through the matrix, but the speed does not, so it stays
    // in world units.
    p.velocity = f.rotation * dir * speed;
  }
  particles_.push_back(p);
}

void ParticleSystem::EmitMany(int count, const Frame& f) {
  // The size test ends the loop once the system is full; the rest of the count is dropped, not
  // owed.
  for (int i = 0; i < count && particles_.size() < static_cast<size_t>(maxParticles_); ++i) EmitOne(f);
}

void ParticleSystem::EmitBursts(float from, float to, const Frame& f) {
  for (const ParticleBurst& b : bursts_)
    if (b.time >= from && b.time < to) EmitMany(b.count, f);
}

Vec3 ParticleSystem::SimGravity(const Frame& f) const {
  const Vec3 g{0.0f, kGravity * gravityModifier_, 0.0f};
  // In local space, world down is turned into the emitter's axes, so particles still fall
  // downwards when the emitter is tilted.
  return space_ == SimulationSpace::World ? g : f.rotation.Inverse() * g;
}

// What the renderer reads: size and colour over life, and the world position.
inline void ParticleSystem::Refresh(Particle& p, const Frame& f, bool local) const {
  const float t = p.age / p.lifetime;
  p.size = p.startSize * Lerp(sizeStart_, sizeEnd_, t);
  p.color = p.startColor * Lerp(colorStart_, colorEnd_, t);
  p.position = local ? TransformPointBy(f.localToWorld, p.simPosition) : p.simPosition;
}

void ParticleSystem::Age(float dt, Vec3 gravity, const Frame& f) {
  // One pass: age, move, refresh what the renderer reads. A dead particle's place is taken by
  // the last one (not yet visited), so survivors are never copied about.
  const bool local = space_ == SimulationSpace::Local;
  const Vec3 dv = gravity * dt;
  Particle* data = particles_.data();
  size_t n = particles_.size();
  for (size_t i = 0; i < n;) {
    Particle& p = data[i];
    p.age += dt;
    if (p.age >= p.lifetime) {
      --n;
      // The index stays put so that the moved particle is aged too: if slot 1 of 4 dies, slot 3
      // moves into it and slot 1 is visited again with n at 3.
      if (i != n) p = data[n];
      else break;
      continue;
    }
    // Velocity changes before position, so this step's gravity already counts in this step's move.
    p.velocity += dv;
    p.simPosition += p.velocity * dt;
    Refresh(p, f, local);
    ++i;
  }
  particles_.resize(n);
}

void ParticleSystem::RefreshFrom(size_t first, const Frame& f) {
  const bool local = space_ == SimulationSpace::Local;
  for (size_t i = first; i < particles_.size(); ++i) Refresh(particles_[i], f, local);
}

void ParticleSystem::Simulate(float dt) {
  // Written as a negated comparison so that NaN is rejected along with zero and negative steps.
  if (!(dt > 0.0f) || !std::isfinite(dt)) return;
  if (!emitting_ && particles_.empty()) return;
  const Frame f = EmitterFrame();
  Age(dt, SimGravity(f), f);
  // Taken after Age, which shrinks the list. Emitting after ageing also means that new particles
  // are first drawn at age 0, where they were born.
  const size_t firstNew = particles_.size();
  if (emitting_) {
    // Emission covers [time_, time_ + dt) of the cycle; a non-looping system ends at its duration.
    float from = std::min(time_, duration_);  // the duration may have been shortened
    // A one-shot system emits only for what remains: at 4.95 of 5 seconds, a 0.1 s step counts as
    // 0.05.
    float left = looping_ ? dt : std::min(dt, duration_ - time_);
    emitDebt_ += rateOverTime_ * left;
    const int owed = static_cast<int>(emitDebt_);
    // The fraction carries over, so low rates still emit: at rate 10 and 60 steps a second, each
    // step owes about 0.17 and a particle appears roughly every sixth step.
    emitDebt_ -= static_cast<float>(owed);
    EmitMany(owed, f);
    // Whole cycle ends are handled apart from the last part, so float rounding can never leave
    // a sliver of time that does not move `from` along.
    while (left > 0.0f && from + left >= duration_) {
      // With a duration of 1, a step of 0.3 from 0.9 fires [0.9, 1) here, then wraps and leaves
      // [0, 0.2) for the part after the loop.
      EmitBursts(from, duration_, f);
      left -= duration_ - from;
      from = 0.0f;
      if (!looping_) {
        from = duration_;
        left = 0.0f;
      }
    }
    if (left > 0.0f) {
      EmitBursts(from, from + left, f);
      from += left;
    }
    time_ = from;
    // Also reached when the duration was cut below the elapsed time, because `from` was clamped to
    // it. Live particles go on ageing after this.
    if (!looping_ && time_ >= duration_) {
      time_ = duration_;
      emitting_ = false;
    }
  }
  RefreshFrom(firstNew, f);
}

}  // namespace engine
