// arena-stress K: K auto-fire guns on a circle round a static target figure, 3600 physics steps
// at 60 per second as fast as the machine allows, run three ways in this binary, so the ratios
// are what matters:
//  - with every real behaviour of the play scene (arena manager, pool, gun, bullet, coin award,
//    flying coins), on the engine;
//  - its twin, the same scenario written directly on Bullet (coins are plain points with the
//    same flight math);
//  - physics alone: the twin's shots, hits and projectile lives with no coins and no flashes,
//    the floor that no version of the game can go below.
// Bullets are swept (continuous collision) on every side, as the game's projectiles are.
// arena-scaling runs all three for K = 1, 10, 50, 200 and prints the cost per shot of each.
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <sys/resource.h>

#include "app/bench/bare_coin.h"
#include "app/bench/bench.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/profile.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/ui/text.h"
#include "game/arena/WeaponItem.h"
#include "game/arena/gameManage.h"
#include "game/controls/ObjectsPooler.h"
#include "game/controls/autoFireCD.h"
#include "game/controls/control.h"
#include "game/weapons/bullet.h"
#include "game/weapons/existTime.h"
#include "game/weapons/gun.h"

namespace {

using engine::Quat;
using engine::Vec3;
using Clock = std::chrono::steady_clock;

// ---------------------------------------------------------------- the scenario

constexpr int kSteps = 3600;
constexpr int kStepsPerSecond = 60;
constexpr float kStep = 1.0f / kStepsPerSecond;
constexpr float kGravity = -9.81f;
constexpr float kCircleRadius = 8.0f;
constexpr float kPointHeight = 1.2f;
constexpr Vec3 kPlayerPoint{0, 1.3f, 0};
constexpr Vec3 kCoinPoint{0, 5, 0};
constexpr Vec3 kMuzzleOffset{0, 0.1f, 0.5f};  // muzzle in the gun's own space
constexpr float kAtkCD = 0.1f;
constexpr float kSpread = 3.0f;
constexpr float kBulletMass = 0.1f;
constexpr float kBulletRadius = 0.05f;
constexpr float kForce = 150.0f;  // for one step of 1/60 s on 0.1 kg: 25 m/s
constexpr int kScore = 10;
constexpr float kAutoFireFor = 1e6f;     // seconds: far beyond the run
constexpr float kBulletLifetime = 5.0f;  // the gun's return delay for a bullet
constexpr float kEffectLifetime = 0.3f;  // muzzle and hit flashes
constexpr float kCoinLifetime = 1.5f;
constexpr uint64_t kSeed = 0xa11e5;
constexpr float kTouchDistance = 0.01f;
constexpr float kAngularDrag = 0.05f;  // a rigid body's default
constexpr float kSleepSpeed = 0.1f;    // below it (m/s, rad/s) a body may fall asleep

enum class PartShape { Box, Sphere, Capsule };
struct FigurePart {
  const char* name;
  PartShape shape;
  Vec3 center;
  Vec3 halfExtents;  // box
  float radius;      // sphere, capsule
  float height;      // capsule, end to end, along y
};

// Ten body parts round (0, 1.3, 0): torso, head, upper and lower arms and legs.
constexpr FigurePart kFigure[] = {
    {"torso", PartShape::Box, {0, 1.3f, 0}, {0.3f, 0.4f, 0.15f}, 0, 0},
    {"head", PartShape::Sphere, {0, 1.95f, 0}, {}, 0.2f, 0},
    {"upperArmL", PartShape::Capsule, {-0.4f, 1.5f, 0}, {}, 0.07f, 0.36f},
    {"upperArmR", PartShape::Capsule, {0.4f, 1.5f, 0}, {}, 0.07f, 0.36f},
    {"lowerArmL", PartShape::Capsule, {-0.4f, 1.12f, 0}, {}, 0.06f, 0.36f},
    {"lowerArmR", PartShape::Capsule, {0.4f, 1.12f, 0}, {}, 0.06f, 0.36f},
    {"upperLegL", PartShape::Capsule, {-0.15f, 0.7f, 0}, {}, 0.09f, 0.42f},
    {"upperLegR", PartShape::Capsule, {0.15f, 0.7f, 0}, {}, 0.09f, 0.42f},
    {"lowerLegL", PartShape::Capsule, {-0.15f, 0.28f, 0}, {}, 0.08f, 0.42f},
    {"lowerLegR", PartShape::Capsule, {0.15f, 0.28f, 0}, {}, 0.08f, 0.42f},
};

Vec3 FirePointPosition(int i, int k) {
  float a = 2.0f * engine::kPi * static_cast<float>(i) / static_cast<float>(k);
  return {kCircleRadius * std::cos(a), kPointHeight, kCircleRadius * std::sin(a)};
}

struct Result {
  double wallSeconds = 0;
  double cpuSeconds = 0;
  long shots = 0;
  long hits = 0;
  long coins = 0;
  size_t peakProjectiles = 0;
  size_t peakObjects = 0;
  double allocsPerStep = 0;      // median: most steps fire nothing
  double allocsPerStepMean = 0;  // every copy of an effect or coin counts here
  // Where the time went. The game side: its loop's phases (engine/core/profile.h), by output
  // name; the plain sides: Bullet's step and the coins' flight.
  std::vector<std::pair<const char*, double>> phases;
  double bulletStepSeconds = 0;
  double coinSeconds = 0;
};

// The game loop's phases that arena-stress prints, under these names.
constexpr std::pair<const char*, const char*> kGamePhases[] = {
    {"physics: Bullet", "bullet_step"},      {"physics step", "physics"},         {"physics: contact handlers", "contacts"},
    {"fixed ticks", "fixed_ticks"},          {"frame ticks", "frame_ticks"},      {"late ticks", "late_ticks"},
    {"routines", "routines"},                {"removals", "removals"},            {"starts", "starts"},
};

double Mean(const std::vector<uint64_t>& v) {
  if (v.empty()) return 0;
  double sum = 0;
  for (uint64_t n : v) sum += static_cast<double>(n);
  return sum / static_cast<double>(v.size());
}

double Median(std::vector<uint64_t>& v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
  return static_cast<double>(v[v.size() / 2]);
}

// ---------------------------------------------------------------- with the game's behaviours

// Counts the copies of the muzzle and hit effect templates, i.e. shots and body hits.
struct CopyCounter : engine::Behaviour<CopyCounter> {
  long* counter = nullptr;
  void Awake() { ++*counter; }
};

// Counts the projectiles in flight (active pooled copies) and remembers the most at once.
struct FlightCounter : engine::Behaviour<FlightCounter> {
  size_t* live = nullptr;
  size_t* peak = nullptr;
  void OnEnable() { *peak = std::max(*peak, ++*live); }
  void OnDisable() { --*live; }
};

class EngineArena {
 public:
  explicit EngineArena(int k) : k_(k), world_(engine::WorldOptions{kSeed, kStep, ""}) {}

  Result Run() {
    Build();
    Result r;
    std::vector<uint64_t> allocs;
    allocs.reserve(kSteps);
    engine::Profile::Reset();
    auto start = Clock::now();
    double cpuStart = bench::ThreadCpuSeconds();
    for (int step = 0; step < kSteps; ++step) {
      uint64_t before = bench::Allocations();
      world_.Step(kStep);
      if (step >= kStepsPerSecond) allocs.push_back(bench::Allocations() - before);
      r.peakObjects = std::max(r.peakObjects, world_.liveObjectCount());
    }
    r.wallSeconds = bench::Seconds(start);
    r.cpuSeconds = bench::ThreadCpuSeconds() - cpuStart;
    for (auto [phase, key] : kGamePhases)
      if (const engine::ProfilePhase* p = engine::Profile::Find(phase)) r.phases.emplace_back(key, p->seconds());
    r.peakProjectiles = peakInFlight_;
    r.shots = shots_;
    r.hits = hits_;
    r.coins = manager_->coinCount;
    r.allocsPerStepMean = Mean(allocs);
    r.allocsPerStep = Median(allocs);
    return r;
  }

 private:
  void Build() {
    auto& physics = engine::PhysicsWorld::Of(world_);
    physics.SetGravity({0, kGravity, 0});
    bench::RegisterBareCoin(world_);
    engine::GameObject& bulletTemplate = BulletTemplate();
    engine::GameObject& gunTemplate = GunTemplate(bulletTemplate);
    {
      engine::World::BuildScope scope(world_);
      BuildFigure();
      engine::GameObject& aim = world_.CreateObject("playerPoint");
      aim.SetTag("playerPoint");
      aim.transform().SetPosition(kPlayerPoint);
      BuildManager(gunTemplate);
    }
    world_.Step(kStep);  // the manager starts
    for (int i = 0; i < k_; ++i) manager_->btnAutoFire(0);
  }

  void BuildFigure() {
    for (const FigurePart& p : kFigure) {
      engine::GameObject& part = world_.CreateObject(p.name);
      part.SetTag("body");
      part.transform().SetPosition(p.center);
      switch (p.shape) {
        case PartShape::Box: part.AddComponent<engine::BoxCollider>().SetSize(p.halfExtents * 2.0f); break;
        case PartShape::Sphere: part.AddComponent<engine::SphereCollider>().SetRadius(p.radius); break;
        case PartShape::Capsule: {
          auto& c = part.AddComponent<engine::CapsuleCollider>();
          c.SetRadius(p.radius);
          c.SetHeight(p.height);
          break;
        }
      }
    }
    engine::GameObject& head = world_.CreateObject("headPivot");
    head.SetTag("head");
    head.transform().SetPosition(kFigure[1].center);
    head.AddComponent<engine::Animator>();
    engine::GameObject& coinPoint = world_.CreateObject("coinPoint");
    coinPoint.SetTag("coinPoint");
    coinPoint.transform().SetPosition(kCoinPoint);
  }

  engine::GameObject& EffectTemplate(const char* name, long* counter) {
    engine::GameObject& fx = world_.CreateTemplate(name);
    fx.AddComponent<CopyCounter>().counter = counter;
    fx.AddComponent<game::existTime>().eTime = kEffectLifetime;
    return fx;
  }

  engine::GameObject& BulletTemplate() {
    engine::GameObject& b = world_.CreateTemplate("bullet");
    auto& body = b.AddComponent<engine::Rigidbody>();
    body.SetMass(kBulletMass);
    body.SetUseGravity(false);
    body.SetCollisionDetectionMode(engine::CollisionDetectionMode::Continuous);  // as the game's projectiles
    b.AddComponent<engine::SphereCollider>().SetRadius(kBulletRadius);
    auto& logic = b.AddComponent<game::bullet>();
    logic.forceCount = kForce;
    logic.scoreAtk = kScore;
    logic.fxHit = EffectTemplate("fxHit", &hits_);
    auto& flight = b.AddComponent<FlightCounter>();
    flight.live = &inFlight_;
    flight.peak = &peakInFlight_;
    return b;
  }

  engine::GameObject& GunTemplate(engine::GameObject& bulletTemplate) {
    engine::GameObject& g = world_.CreateTemplate("autoGun");
    g.AddComponent<engine::Rigidbody>().SetIsKinematic(true);
    g.AddComponent<game::WeaponItem>().Category = game::WeaponCategory::Gun;
    g.AddComponent<game::autoFireCD>();
    engine::GameObject& muzzle = world_.CreateObject("firePoint", &g.transform());
    muzzle.transform().SetLocalPosition(kMuzzleOffset);
    auto& logic = g.AddComponent<game::gun>();
    logic.atkCD = kAtkCD;
    logic.bullet = bulletTemplate;
    logic.firePoint = muzzle.transform();
    logic.forceCount = kForce;
    logic.piancha = kSpread;
    logic.scoreAtk = kScore;
    logic.fxFire = EffectTemplate("fxFire", &shots_);
    return g;
  }

  void BuildManager(engine::GameObject& gunTemplate) {
    engine::GameObject& counterParent = world_.CreateObject("coinCounter");
    counterParent.AddComponent<engine::Animator>();
    engine::GameObject& label = world_.CreateObject("coinText", &counterParent.transform());
    auto& text = label.AddComponent<engine::Text>();

    engine::GameObject& m = world_.CreateObject("gameManage");
    m.SetTag("gameManage");
    m.AddComponent<engine::AudioSource>();
    auto& manager = m.AddComponent<game::gameManage>();
    m.AddComponent<game::control>();
    m.AddComponent<game::ObjectsPooler>();
    manager.atkObj = {gunTemplate};
    manager.atkObjPiece = {0};
    manager.autoFireCD = kAutoFireFor;
    manager.coinText = text;
    for (int i = 0; i < k_; ++i) {
      engine::GameObject& point = world_.CreateObject("autoFirePoint");
      point.transform().SetPosition(FirePointPosition(i, k_));
      manager.autoFirePoint.push_back(point.transform());
    }
    manager_ = &manager;
  }

  int k_;
  engine::World world_;
  game::gameManage* manager_ = nullptr;
  long shots_ = 0;
  long hits_ = 0;
  size_t inFlight_ = 0;
  size_t peakInFlight_ = 0;
};

// ---------------------------------------------------------------- directly on Bullet

// Two touching bodies take the average of their friction and of their bounciness, as the engine
// has Bullet combine them (Bullet's own rule multiplies). The rule is a process-wide setting of
// Bullet's: the plain versions set it themselves, so that they simulate the game's contacts
// whether or not the game side ran before them in this process.
btScalar AverageFriction(const btCollisionObject* a, const btCollisionObject* b) {
  return (a->getFriction() + b->getFriction()) * 0.5f;
}
btScalar AverageRestitution(const btCollisionObject* a, const btCollisionObject* b) {
  return (a->getRestitution() + b->getRestitution()) * 0.5f;
}

// Bullet keeps (1 - d)^dt of a velocity per step; a drag slows it by 1 / (1 + drag * dt) per step.
btScalar AngularDamping(float drag, float dt) { return 1.0f - std::pow(1.0f + drag * dt, -1.0f / dt); }

// What the hand-written versions do besides the physics.
enum class PlainWork {
  Twin,         // everything the game does: coins that fly, flashes that expire
  PhysicsOnly,  // shots, hits and projectile lives only
};

// The same work without the engine: shooters aim, fire spread shots from a growing pool of
// sphere bodies, hits on the figure pay and spawn coins that fly to the coin point, bullets come
// back after a hit or after 5 s, muzzle and hit flashes live 0.3 s. Physics alone keeps the
// random draws of the coins it does not make, so that its shots fly exactly as the twin's.
class PlainArena {
  // Bullet keeps the contacts it predicts for swept bodies among its manifolds until the next step.
  struct SweptWorld : btDiscreteDynamicsWorld {
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    int PredictedCount() const { return m_predictiveManifolds.size(); }
    const btPersistentManifold* Predicted(int i) const { return m_predictiveManifolds[i]; }
  };

 public:
  PlainArena(int k, PlainWork work) : k_(k), work_(work), rng_(kSeed) {}
  ~PlainArena() {
    for (auto& p : projectiles_)
      if (p.inWorld) world_->removeRigidBody(p.body.get());
    for (auto& part : figure_) world_->removeCollisionObject(part.get());
  }

  Result Run() {
    Build();
    Result r;
    std::vector<uint64_t> allocs;
    allocs.reserve(kSteps);
    auto start = Clock::now();
    double cpuStart = bench::ThreadCpuSeconds();
    for (int step = 0; step < kSteps; ++step) {
      uint64_t before = bench::Allocations();
      Step();
      if (step >= kStepsPerSecond) allocs.push_back(bench::Allocations() - before);
      r.peakObjects = std::max(r.peakObjects, liveProjectiles_ + coins_.size() + flashes_.size());
    }
    r.wallSeconds = bench::Seconds(start);
    r.cpuSeconds = bench::ThreadCpuSeconds() - cpuStart;
    r.bulletStepSeconds = bulletPhase_.seconds();
    r.coinSeconds = coinPhase_.seconds();
    r.peakProjectiles = peakProjectiles_;
    r.shots = shots_;
    r.hits = hits_;
    r.coins = coinCount_;
    r.allocsPerStep = Median(allocs);
    return r;
  }

 private:
  struct Shooter {
    Vec3 position;
    Quat rotation;
    float timeTemp = 0;
  };
  struct Projectile {
    std::unique_ptr<btRigidBody> body;
    bool active = false;
    bool inWorld = false;
    bool hit = false;
    bool launched = false;       // a fresh body is pushed a second time by its deferred start
    bool secondLaunch = false;
    uint32_t flight = 0;  // counts activations: a return belongs to the flight it was made for
  };
  struct Return {
    int index;
    double time;
    long step;  // not before the end of this step
    uint32_t flight;
  };
  struct Coin {
    Vec3 position;
    Quat rotation;
    Quat spin;
    double until;
  };

  void Build() {
    gCalculateCombinedFrictionCallback = &AverageFriction;
    gCalculateCombinedRestitutionCallback = &AverageRestitution;
    world_ = std::make_unique<SweptWorld>(&dispatcher_, &broadphase_, &solver_, &config_);
    world_->setGravity(btVector3(0, kGravity, 0));
    for (const FigurePart& p : kFigure) {
      std::unique_ptr<btCollisionShape> shape;
      switch (p.shape) {
        case PartShape::Box:
          shape = BoxShape(p.halfExtents);
          break;
        case PartShape::Sphere: shape = std::make_unique<btSphereShape>(p.radius); break;
        case PartShape::Capsule: shape = std::make_unique<btCapsuleShape>(p.radius, p.height - 2 * p.radius); break;
      }
      auto obj = std::make_unique<btCollisionObject>();
      obj->setCollisionShape(shape.get());
      obj->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.center.x, p.center.y, p.center.z)));
      obj->setUserIndex(-1);  // a body part
      world_->addCollisionObject(obj.get());
      shapes_.push_back(std::move(shape));
      figure_.push_back(std::move(obj));
    }
    for (int i = 0; i < k_; ++i) {
      shooters_.push_back({FirePointPosition(i, k_), Quat::Identity(), 0});
      rng_.Range(0, 1);  // each gun draws its target point at start-up, as the game's do
    }
    sphere_ = std::make_unique<btSphereShape>(kBulletRadius);
    sphere_->calculateLocalInertia(kBulletMass, inertia_);
    // Every auto-fire start fills the shared pool with ten more.
    for (int i = 0; i < 10 * k_; ++i) AddProjectile();
    steps_ = 1;  // the game's first step starts its manager; the guns come after it
  }

  // The engine rounds a box's edges by at most a fifth of its thinnest half-size (Bullet's own
  // default is a tenth): a bullet that grazes the torso's edge turns aside the same way on both.
  static std::unique_ptr<btCollisionShape> BoxShape(Vec3 half) {
    auto box = std::make_unique<btBoxShape>(btVector3(half.x, half.y, half.z));
    box->setMargin(std::min(0.04f, 0.2f * std::min({half.x, half.y, half.z})));
    return box;
  }

  int AddProjectile() {
    btRigidBody::btRigidBodyConstructionInfo info(kBulletMass, nullptr, sphere_.get(), inertia_);
    Projectile p;
    p.body = std::make_unique<btRigidBody>(info);
    p.body->setUserIndex(static_cast<int>(projectiles_.size()));
    // It may fall asleep below the engine's thresholds, as the game's may; each shot wakes it.
    p.body->setSleepingThresholds(kSleepSpeed, kSleepSpeed);
    p.body->setFlags(p.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);  // gravity off, as the pool leaves it
    // The game's bullet keeps a rigid body's default angular drag; the engine hands Bullet the
    // damping that slows a spin as that drag does.
    p.body->setDamping(0, AngularDamping(kAngularDrag, kStep));
    // Swept like the game's projectiles: past half its radius a step, by a sphere as big as it.
    p.body->setCcdMotionThreshold(kBulletRadius * 0.5f);
    p.body->setCcdSweptSphereRadius(kBulletRadius);
    projectiles_.push_back(std::move(p));
    return static_cast<int>(projectiles_.size()) - 1;
  }

  int Draw() {
    for (size_t i = 0; i < projectiles_.size(); ++i)
      if (!projectiles_[i].active) return static_cast<int>(i);
    return AddProjectile();
  }

  static btVector3 Bt(Vec3 v) { return {v.x, v.y, v.z}; }

  void Activate(Projectile& p, Vec3 position, Quat rotation) {
    p.body->setWorldTransform(btTransform(btQuaternion(rotation.x, rotation.y, rotation.z, rotation.w), Bt(position)));
    p.body->setLinearVelocity(btVector3(0, 0, 0));
    p.body->setAngularVelocity(btVector3(0, 0, 0));
    p.body->setGravity(btVector3(0, 0, 0));
    p.body->clearForces();
    p.body->activate(true);
    world_->addRigidBody(p.body.get());
    p.active = p.inWorld = true;
    ++p.flight;
    peakProjectiles_ = std::max(peakProjectiles_, ++liveProjectiles_);
  }

  void Deactivate(Projectile& p) {
    if (p.inWorld) world_->removeRigidBody(p.body.get());
    p.inWorld = p.active = p.hit = false;
    --liveProjectiles_;
  }

  void Push(Projectile& p, Quat rotation) {
    Vec3 f = rotation * (Vec3::Forward() * kForce);
    p.body->applyCentralForce(Bt(f));
  }

  bool gameWork() const { return work_ == PlainWork::Twin; }

  void Fire(Shooter& s, double now) {
    Vec3 muzzle = s.position + s.rotation * kMuzzleOffset;
    if (gameWork()) flashes_.push_back(now + kEffectLifetime);
    ++shots_;
    int index = Draw();
    Projectile& p = projectiles_[static_cast<size_t>(index)];
    Vec3 e = s.rotation.EulerAngles();
    e.x += rng_.Range(-kSpread, kSpread);
    e.y += rng_.Range(-kSpread, kSpread);
    e.z += rng_.Range(-kSpread, kSpread);
    Quat rotation = Quat::Euler(e);
    Activate(p, muzzle, rotation);
    returns_.push_back({index, now + kBulletLifetime, steps_, p.flight});
    Push(p, rotation);
    p.secondLaunch = !p.launched;
    p.launched = true;
  }

  void Hit(Projectile& p, double now) {
    p.hit = true;
    ++hits_;
    coinCount_ += kScore;
    for (int i = 0; i < kScore / 5 + 1; ++i) {
      Vec3 e{static_cast<float>(rng_.Range(0, 360)), static_cast<float>(rng_.Range(0, 360)),
             static_cast<float>(rng_.Range(0, 360))};
      if (gameWork()) coins_.push_back({kPlayerPoint, Quat::Euler(e), Quat::Identity(), now + kCoinLifetime});
    }
    if (gameWork()) flashes_.push_back(now + kEffectLifetime);
    world_->removeRigidBody(p.body.get());  // collider off: out of the world
    p.inWorld = false;
    // The game's bullet goes back through a routine that waits 0 s, and such a wait resumes in
    // the next frame, after that frame's shots: a gun firing then cannot take this bullet yet.
    returns_.push_back({p.body->getUserIndex(), now, steps_ + 1, p.flight});
  }

  // The spin of one step, worked out once, as the game's coin flight does.
  const Quat kSpinStep = Quat::AngleAxis(1500 * kStep, Vec3::Up());

  void FlyCoins() {
    for (Coin& c : coins_) {
      c.spin = c.spin * kSpinStep;  // first, as the game's coin does
      Vec3 to = kCoinPoint - c.position;
      if (to.SqrLength() > 1e-12f) c.rotation = engine::Slerp(c.rotation, Quat::LookRotation(to), 7 * kStep);
      c.position += c.rotation * (Vec3::Forward() * (5 * kStep));
    }
  }

  // Surfaces within a centimetre count as touching, and so does a bullet's predicted contact
  // that the solver had to push on: it met the part within the step, as the engine counts it.
  bool Touches(const btPersistentManifold& m) const {
    bool predicted = std::binary_search(predicted_.begin(), predicted_.end(), &m);
    for (int p = 0; p < m.getNumContacts(); ++p) {
      const btManifoldPoint& pt = m.getContactPoint(p);
      if (pt.getDistance() <= kTouchDistance || (predicted && pt.getAppliedImpulse() > 0)) return true;
    }
    return false;
  }

  // Hits are collected first and handled after the walk: taking a body out of the world
  // removes its manifolds from the list being walked.
  void CollectHits(double now) {
    hitScratch_.clear();
    predicted_.clear();
    for (int i = 0; i < world_->PredictedCount(); ++i) predicted_.push_back(world_->Predicted(i));
    std::sort(predicted_.begin(), predicted_.end());
    int n = dispatcher_.getNumManifolds();
    for (int i = 0; i < n; ++i) {
      const btPersistentManifold* m = dispatcher_.getManifoldByIndexInternal(i);
      if (!Touches(*m)) continue;
      const btCollisionObject* a = m->getBody0();
      const btCollisionObject* b = m->getBody1();
      const btCollisionObject* shot = a->getUserIndex() >= 0 ? a : b;
      const btCollisionObject* other = shot == a ? b : a;
      if (shot->getUserIndex() < 0 || other->getUserIndex() >= 0) continue;
      hitScratch_.push_back(shot->getUserIndex());
    }
    for (int index : hitScratch_) {
      Projectile& p = projectiles_[static_cast<size_t>(index)];
      if (p.active && p.inWorld && !p.hit) Hit(p, now);
    }
  }

  void Step() {
    ++steps_;
    double now = steps_ * static_cast<double>(kStep);
    float clock = static_cast<float>(now);
    // Fixed step: aim and fire, coins fly, then physics and its contacts.
    for (Shooter& s : shooters_) {
      s.rotation = Quat::LookRotation(kPlayerPoint - s.position);
      if (clock > s.timeTemp) {
        Fire(s, now);
        s.timeTemp = clock + kAtkCD;
      }
    }
    {
      engine::ProfileScope timed(coinPhase_);
      FlyCoins();
    }
    {
      engine::ProfileScope timed(bulletPhase_);
      world_->stepSimulation(kStep, 1, kStep);
    }
    CollectHits(now);
    // Frame: deferred starts launch fresh bullets again, then due returns and removals.
    for (Projectile& p : projectiles_)
      if (p.secondLaunch) {
        p.secondLaunch = false;
        if (p.inWorld) Push(p, FromBt(p.body->getWorldTransform().getRotation()));
      }
    for (Return& r : returns_) {
      if (r.time > now + 1e-9 || r.step > steps_) continue;
      Projectile& p = projectiles_[static_cast<size_t>(r.index)];
      if (p.active && p.flight == r.flight) Deactivate(p);
      r.index = -1;
    }
    std::erase_if(returns_, [](const Return& r) { return r.index < 0; });
    std::erase_if(coins_, [now](const Coin& c) { return c.until <= now + 1e-9; });
    std::erase_if(flashes_, [now](double until) { return until <= now + 1e-9; });
  }

  static Quat FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

  int k_;
  PlainWork work_;
  engine::Random rng_;
  btDefaultCollisionConfiguration config_;
  btCollisionDispatcher dispatcher_{&config_};
  btDbvtBroadphase broadphase_;
  btSequentialImpulseConstraintSolver solver_;
  std::unique_ptr<SweptWorld> world_;
  std::vector<std::unique_ptr<btCollisionShape>> shapes_;
  std::vector<std::unique_ptr<btCollisionObject>> figure_;
  std::unique_ptr<btSphereShape> sphere_;
  btVector3 inertia_{0, 0, 0};
  std::vector<Shooter> shooters_;
  std::vector<Projectile> projectiles_;
  std::vector<Return> returns_;
  std::vector<int> hitScratch_;
  std::vector<const btPersistentManifold*> predicted_;  // this step's swept predictions, sorted
  std::vector<Coin> coins_;
  std::vector<double> flashes_;
  engine::ProfilePhase bulletPhase_{"plain: Bullet"};
  engine::ProfilePhase coinPhase_{"plain: coins"};
  size_t liveProjectiles_ = 0;
  size_t peakProjectiles_ = 0;
  long steps_ = 0;
  long shots_ = 0;
  long hits_ = 0;
  long coinCount_ = 0;
};

// ---------------------------------------------------------------- entry

// A whole number from `text` within [lo, hi], or -1.
long ParseCount(const std::string& text, long lo, long hi) {
  char* end = nullptr;
  long v = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || !end || *end != '\0' || v < lo || v > hi) return -1;
  return v;
}

// Peak resident memory of the process so far, in MiB.
double PeakResidentMiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

struct Sides {
  Result game, twin, physics;
  double gamePeakMiB = 0;  // the process's peak after the first game run, before any other side
  // The peak is the process's: it is the game side's own only when nothing ran before it.
  bool firstInProcess = true;
};

// ARENA_BENCH_SIDE=game, twin or physics runs that side alone (for a profiler); the others
// print zeros.
bool SideWanted(const char* side) {
  const char* only = std::getenv("ARENA_BENCH_SIDE");
  return !only || std::string(only) == side;
}

// The fastest wall and processor times of a side's rounds, and where the fastest round's time went.
void KeepFastest(Result& best, const Result& round) {
  if (round.wallSeconds < best.wallSeconds) {
    best.phases = round.phases;
    best.bulletStepSeconds = round.bulletStepSeconds;
    best.coinSeconds = round.coinSeconds;
  }
  best.wallSeconds = std::min(best.wallSeconds, round.wallSeconds);
  best.cpuSeconds = std::min(best.cpuSeconds, round.cpuSeconds);
}

// ROUNDS alternating runs of the three versions; the wall and processor times are the fastest of
// each, which keeps the ratios steady on a busy machine. Every round does the same work, so the
// counts come from the first.
Sides RunSides(int k, long rounds, bool firstInProcess = true) {
  Sides s;
  s.firstInProcess = firstInProcess;
  for (long round = 0; round < rounds; ++round) {
    Result g = SideWanted("game") ? EngineArena(k).Run() : Result{};
    if (round == 0) s.gamePeakMiB = PeakResidentMiB();
    Result t = SideWanted("twin") ? PlainArena(k, PlainWork::Twin).Run() : Result{};
    Result p = SideWanted("physics") ? PlainArena(k, PlainWork::PhysicsOnly).Run() : Result{};
    if (round == 0) {
      s.game = g;
      s.twin = t;
      s.physics = p;
    }
    KeepFastest(s.game, g);
    KeepFastest(s.twin, t);
    KeepFastest(s.physics, p);
  }
  return s;
}

double Ratio(double a, double b) { return b > 0 ? a / b : 0.0; }
double MicrosPerShot(const Result& r) { return r.shots > 0 ? r.wallSeconds * 1e6 / static_cast<double>(r.shots) : 0.0; }
double CpuMicrosPerShot(const Result& r) { return r.shots > 0 ? r.cpuSeconds * 1e6 / static_cast<double>(r.shots) : 0.0; }

void PrintSides(const char* bench, long k, const Sides& s) {
  const Result& game = s.game;
  const Result& plain = s.twin;
  std::printf(
      "bench=%s K=%ld steps=%d wall_s=%.3f shots=%ld hits=%ld coins=%ld peak_live_projectiles=%zu "
      "peak_live_objects=%zu allocs_per_step=%.0f allocs_per_step_mean=%.1f %s=%.1f "
      "bullet_wall_s=%.3f bullet_shots=%ld bullet_hits=%ld bullet_peak_live_projectiles=%zu "
      "physics_wall_s=%.3f physics_shots=%ld physics_hits=%ld us_per_shot=%.2f bullet_us_per_shot=%.2f "
      "physics_us_per_shot=%.2f ratio=%.2f ratio_to_physics=%.2f cpu_s=%.3f bullet_cpu_s=%.3f physics_cpu_s=%.3f "
      "cpu_us_per_shot=%.2f cpu_ratio=%.2f cpu_ratio_to_physics=%.2f",
      bench, k, kSteps, game.wallSeconds, game.shots, game.hits, game.coins, game.peakProjectiles, game.peakObjects,
      game.allocsPerStep, game.allocsPerStepMean, s.firstInProcess ? "game_peak_rss_mib" : "process_peak_rss_mib",
      s.gamePeakMiB, plain.wallSeconds, plain.shots, plain.hits,
      plain.peakProjectiles, s.physics.wallSeconds, s.physics.shots, s.physics.hits, MicrosPerShot(game),
      MicrosPerShot(plain), MicrosPerShot(s.physics), Ratio(game.wallSeconds, plain.wallSeconds),
      Ratio(game.wallSeconds, s.physics.wallSeconds), game.cpuSeconds, plain.cpuSeconds, s.physics.cpuSeconds,
      CpuMicrosPerShot(game), Ratio(game.cpuSeconds, plain.cpuSeconds), Ratio(game.cpuSeconds, s.physics.cpuSeconds));
  // Where the fastest round of each side spent its time.
  for (const auto& [key, seconds] : game.phases) std::printf(" game_%s_s=%.3f", key, seconds);
  std::printf(" twin_bullet_step_s=%.3f twin_coins_s=%.3f physics_bullet_step_s=%.3f\n", plain.bulletStepSeconds,
              plain.coinSeconds, s.physics.bulletStepSeconds);
  std::fflush(stdout);
}

void PrintUsage(const char* bench, const char* usage) { std::fprintf(stderr, "%s: usage: %s\n", bench, usage); }

// arena-stress K [ROUNDS]: K from 1 to 10000, ROUNDS (default 3) from 1 to 100.
int ArenaStress(const bench::Args& args) {
  long k = args.size() > 0 ? ParseCount(args[0], 1, 10000) : 10;
  long rounds = args.size() > 1 ? ParseCount(args[1], 1, 100) : 3;
  if (k < 0 || rounds < 0) {
    PrintUsage("arena-stress", "arena-stress K [ROUNDS], K from 1 to 10000, ROUNDS from 1 to 100");
    return 2;
  }
  PrintSides("arena-stress", k, RunSides(static_cast<int>(k), rounds));
  return 0;
}

// arena-scaling [ROUNDS]: the three sides for K = 1, 10, 50 and 200, one line each; the cost
// per shot should stay flat as K grows. The last line compares K=200 with K=50.
int ArenaScaling(const bench::Args& args) {
  long rounds = args.size() > 0 ? ParseCount(args[0], 1, 100) : 1;
  if (rounds < 0 || args.size() > 1) {
    PrintUsage("arena-scaling", "arena-scaling [ROUNDS], ROUNDS from 1 to 100");
    return 2;
  }
  double perShot50 = 0, perShot200 = 0;
  for (long k : {1L, 10L, 50L, 200L}) {
    // After the first K the peak memory printed is the process's so far (process_peak_rss_mib),
    // not that K's game side: run arena-stress K alone for that.
    Sides s = RunSides(static_cast<int>(k), rounds, k == 1);
    PrintSides("arena-scaling", k, s);
    if (k == 50) perShot50 = CpuMicrosPerShot(s.game);
    if (k == 200) perShot200 = CpuMicrosPerShot(s.game);
  }
  std::printf(
      "bench=arena-scaling-summary cpu_us_per_shot_K50=%.2f cpu_us_per_shot_K200=%.2f per_shot_K200_to_K50=%.2f\n",
      perShot50, perShot200, Ratio(perShot200, perShot50));
  return 0;
}

}  // namespace

static bench::Registrar r("arena-stress", ArenaStress, false);
static bench::Registrar scaling("arena-scaling", ArenaScaling, false);
