// knife-tank K: K tanks and K knife throwers round a static target figure, 3600 physics steps at
// 60 per second as fast as the machine allows, with the game's real behaviours: `atkTank` firing
// pooled shells with a camera shake at each shot (a volley that never ends), `knife` taken from
// the manager's pool, aimed while held, thrown, sticking and paying, `bullet`, the coin award
// and the flying coins. The tanks draw from a pool of their own, so that the knives keep the
// manager's standard pool.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/bench/bare_coin.h"
#include "app/bench/bench.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/ui/text.h"
#include "game/arena/gameManage.h"
#include "game/controls/ObjectsPooler.h"
#include "game/weapons/atkTank.h"
#include "game/weapons/bullet.h"
#include "game/weapons/cameraJump.h"
#include "game/weapons/existTime.h"
#include "game/weapons/knife.h"

namespace {

using engine::GameObject;
using engine::Quat;
using engine::Vec3;
using Clock = std::chrono::steady_clock;

constexpr int kSteps = 3600;
constexpr int kStepsPerSecond = 60;
constexpr float kStep = 1.0f / kStepsPerSecond;
constexpr uint64_t kSeed = 0xc0ffee;
constexpr float kTankCD = 0.5f;         // seconds between a tank's shots
constexpr float kThrowEvery = 0.5f;     // a thrower takes a new knife this often
constexpr int kHoldSteps = 6;           // and aims it this many steps before the throw
constexpr float kEffectLifetime = 0.3f;
constexpr float kTankSpacing = 1.0f;    // metres between two tanks' lanes
constexpr float kRingRadius = 6.0f;     // the throwers' ring round the figure
constexpr Vec3 kBodyCentre{0, 1.3f, 0};
constexpr Vec3 kHeadCentre{0, 1.95f, 0};

struct Result {
  double wallSeconds = 0;
  long tankShots = 0;
  long throws = 0;
  long hitEffects = 0;
  long coins = 0;
  size_t peakObjects = 0;
  double allocsMedian = 0;
  double allocsMean = 0;
};

struct CopyCounter : engine::Behaviour<CopyCounter> {
  long* counter = nullptr;
  void Awake() { ++*counter; }
};

// Throws knives the way the touch controller places them: one from the standard pool, put at
// its spot, activated and started again, aimed while held for a few steps, then "mouseUp".
struct KnifeThrower : engine::Behaviour<KnifeThrower> {
  engine::Ref<game::ObjectsPooler> pool;
  engine::Ref<GameObject> knifeTemplate;
  engine::Ref<GameObject> held;
  long* throws = nullptr;
  float nextTake = 0;
  int holdLeft = 0;

  void FixedUpdate() {
    if (GameObject* k = held.get(); k && --holdLeft <= 0) {
      k->SendMessage("mouseUp");
      held = nullptr;
      ++*throws;
    }
    if (held || !(world().time() > nextTake)) return;
    game::ObjectsPooler* p = pool.get();
    GameObject* k = p ? p->GetPooledProjectile(knifeTemplate.get(), false) : nullptr;
    if (!k) return;
    k->transform().SetPositionAndRotation(transform().position(), Quat::Identity());
    k->SetActive(true);
    k->GetComponent<game::knife>()->Start();
    held = *k;
    holdLeft = kHoldSteps;
    nextTake = world().time() + kThrowEvery;
  }
  void VisitRefs(engine::RefVisitor& visit) override { visit(pool, knifeTemplate, held); }
};

class KnifeTankArena {
 public:
  explicit KnifeTankArena(int k) : k_(k), world_(engine::WorldOptions{kSeed, kStep, ""}) {}

  Result Run() {
    Build();
    Result r;
    std::vector<uint64_t> allocs;
    allocs.reserve(kSteps);
    uint64_t total = 0;
    auto start = Clock::now();
    for (int step = 0; step < kSteps; ++step) {
      uint64_t before = bench::Allocations();
      world_.Step(kStep);
      // The first seconds fill the pools and bring the tanks to their stop lines.
      if (step >= 5 * kStepsPerSecond) {
        allocs.push_back(bench::Allocations() - before);
        total += allocs.back();
      }
      r.peakObjects = std::max(r.peakObjects, world_.liveObjectCount());
    }
    r.wallSeconds = bench::Seconds(start);
    r.tankShots = tankShots_;
    r.throws = throws_;
    r.hitEffects = hits_;
    r.coins = manager_->coinCount;
    r.allocsMean = allocs.empty() ? 0 : static_cast<double>(total) / static_cast<double>(allocs.size());
    std::nth_element(allocs.begin(), allocs.begin() + static_cast<long>(allocs.size() / 2), allocs.end());
    r.allocsMedian = allocs.empty() ? 0 : static_cast<double>(allocs[allocs.size() / 2]);
    return r;
  }

 private:
  void Build() {
    engine::PhysicsWorld::Of(world_).SetGravity({0, -9.81f, 0});
    bench::RegisterBareCoin(world_);
    GameObject& knifeT = KnifeTemplate();
    GameObject& tankT = TankTemplate(ShellTemplate());
    engine::World::BuildScope scope(world_);
    BuildFigure();
    BuildManager();
    GameObject& tankPool = world_.CreateObject("tank pool");
    auto& tanks = tankPool.AddComponent<game::ObjectsPooler>();
    for (int i = 0; i < k_; ++i) {
      // Tanks a metre apart, driving along +x to their stop line left of the figure.
      const float z = (static_cast<float>(i) - 0.5f * static_cast<float>(k_ - 1)) * kTankSpacing;
      GameObject& t = world_.Instantiate(tankT, {-12, 0, z}, Quat::Euler(0, 90, 0));
      tanks.StartPoolStandart(&t);
      // Throwers on a ring round the figure.
      const float a = 2.0f * engine::kPi * static_cast<float>(i) / static_cast<float>(k_);
      GameObject& thrower = world_.CreateObject("thrower");
      thrower.transform().SetPosition({kRingRadius * std::cos(a), 0.5f, kRingRadius * std::sin(a)});
      auto& logic = thrower.AddComponent<KnifeThrower>();
      logic.pool = *pool_;
      logic.knifeTemplate = knifeT;
      logic.throws = &throws_;
    }
    pool_->StartPoolStandart(&knifeT);
  }

  GameObject& Effect(const char* name, long* counter) {
    GameObject& fx = world_.CreateTemplate(name);
    if (counter) fx.AddComponent<CopyCounter>().counter = counter;
    fx.AddComponent<game::existTime>().eTime = kEffectLifetime;
    return fx;
  }

  GameObject& KnifeTemplate() {
    GameObject& k = world_.CreateTemplate("knife");
    auto& body = k.AddComponent<engine::Rigidbody>();
    body.SetMass(0.1f);
    body.SetUseGravity(false);
    body.SetIsKinematic(true);
    body.SetCollisionDetectionMode(engine::CollisionDetectionMode::Continuous);
    auto& box = k.AddComponent<engine::BoxCollider>();
    box.SetSize({0.08f, 0.08f, 0.6f});
    box.SetEnabled(false);
    GameObject& spin = world_.CreateObject("spin", &k.transform());
    engine::AnimationClip turn("spin");
    turn.KeyRotation(0, {0, 0, 0}).KeyRotation(0.25f, {360, 0, 0});
    spin.AddComponent<engine::Animator>().SetIdleClip(std::move(turn));
    auto& logic = k.AddComponent<game::knife>();
    logic.forceCount = 120;
    logic.scoreAtk = 15;
    logic.fxHit = Effect("knife hit", &hits_);
    return k;
  }

  GameObject& ShellTemplate() {
    GameObject& s = world_.CreateTemplate("shell");
    auto& body = s.AddComponent<engine::Rigidbody>();
    body.SetMass(0.1f);
    body.SetUseGravity(false);
    body.SetCollisionDetectionMode(engine::CollisionDetectionMode::Continuous);
    s.AddComponent<engine::SphereCollider>().SetRadius(0.09f);
    auto& logic = s.AddComponent<game::bullet>();
    logic.forceCount = 220;
    logic.fxHit = Effect("shell hit", &hits_);
    return s;
  }

  GameObject& TankTemplate(GameObject& shell) {
    GameObject& t = world_.CreateTemplate("atkTank");
    t.SetTag("atkTank");
    GameObject& head = world_.CreateObject("head", &t.transform());
    head.transform().SetLocalPosition({0, 0.82f, -0.1f});
    GameObject& muzzle = world_.CreateObject("firePoint", &head.transform());
    muzzle.transform().SetLocalPosition({0, 0.02f, 1.3f});
    auto& logic = t.AddComponent<game::atkTank>();
    logic.speed = 3;
    logic.posXstop = -5;
    logic.atkCD = kTankCD;
    logic.firePoint = muzzle.transform();
    logic.forceCount = 220;
    logic.scoreAtk = 25;
    logic.fxFire = Effect("tank fire", &tankShots_);
    logic.bullet = shell;
    logic.atkNumMax = 0;  // fires for ever
    return t;
  }

  void BuildFigure() {
    auto part = [&](const char* name, Vec3 at) -> GameObject& {
      GameObject& p = world_.CreateObject(name);
      p.SetTag("body");
      p.transform().SetPosition(at);
      return p;
    };
    part("torso", kBodyCentre).AddComponent<engine::BoxCollider>().SetSize({0.6f, 0.8f, 0.3f});
    part("headPart", kHeadCentre).AddComponent<engine::SphereCollider>().SetRadius(0.2f);
    for (float x : {-0.15f, 0.15f}) part("leg", {x, 0.5f, 0}).AddComponent<engine::BoxCollider>().SetSize({0.16f, 0.9f, 0.16f});
    GameObject& aim = world_.CreateObject("playerPoint");
    aim.SetTag("playerPoint");
    aim.transform().SetPosition(kBodyCentre);
    GameObject& headAim = world_.CreateObject("playerPoint (1)");
    headAim.SetTag("playerPoint");
    headAim.transform().SetPosition(kHeadCentre);
    GameObject& head = world_.CreateObject("headPivot");
    head.SetTag("head");
    head.AddComponent<engine::Animator>();
    GameObject& coinPoint = world_.CreateObject("coinPoint");
    coinPoint.SetTag("coinPoint");
    coinPoint.transform().SetPosition({0, 5, 0});
    GameObject& cam = world_.CreateObject("Main Camera");
    cam.SetTag("MainCamera");
    cam.transform().SetPosition({0, 3, -8});
    cam.AddComponent<game::cameraJump>();
  }

  void BuildManager() {
    GameObject& counter = world_.CreateObject("coinCounter");
    counter.AddComponent<engine::Animator>();
    GameObject& label = world_.CreateObject("coinText", &counter.transform());
    auto& text = label.AddComponent<engine::Text>();
    GameObject& m = world_.CreateObject("gameManage");
    m.SetTag("gameManage");
    m.AddComponent<engine::AudioSource>();
    manager_ = &m.AddComponent<game::gameManage>();
    manager_->coinText = text;
    pool_ = &m.AddComponent<game::ObjectsPooler>();
  }

  int k_;
  engine::World world_;
  game::gameManage* manager_ = nullptr;
  game::ObjectsPooler* pool_ = nullptr;
  long tankShots_ = 0;
  long throws_ = 0;
  long hits_ = 0;  // hit effects: body hits of shells, every counted contact of a knife
};

long ParseCount(const std::string& text, long lo, long hi) {
  char* end = nullptr;
  long v = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || !end || *end != '\0' || v < lo || v > hi) return -1;
  return v;
}

// knife-tank K [ROUNDS]: the fastest of ROUNDS (default 3) runs; the counts come from the first.
int KnifeTank(const bench::Args& args) {
  long k = args.size() > 0 ? ParseCount(args[0], 1, 1000) : 10;
  long rounds = args.size() > 1 ? ParseCount(args[1], 1, 100) : 3;
  if (k < 0 || rounds < 0) {
    std::fprintf(stderr, "knife-tank: usage: knife-tank K [ROUNDS], K from 1 to 1000, ROUNDS from 1 to 100\n");
    return 2;
  }
  Result best;
  for (long round = 0; round < rounds; ++round) {
    Result r = KnifeTankArena(static_cast<int>(k)).Run();
    if (round == 0)
      best = r;
    else
      best.wallSeconds = std::min(best.wallSeconds, r.wallSeconds);
  }
  std::printf(
      "bench=knife-tank K=%ld steps=%d wall_s=%.3f us_per_step=%.1f tank_shots=%ld knife_throws=%ld hit_effects=%ld coins=%ld "
      "peak_live_objects=%zu allocs_per_step=%.0f allocs_per_step_mean=%.2f\n",
      k, kSteps, best.wallSeconds, best.wallSeconds * 1e6 / kSteps, best.tankShots, best.throws, best.hitEffects, best.coins,
      best.peakObjects, best.allocsMedian, best.allocsMean);
  return 0;
}

}  // namespace

static bench::Registrar r("knife-tank", KnifeTank, false);
