// physics-rain: 1000 small balls dropped on a ground box for 600 physics steps, once through the
// engine (objects, bodies, colliders, transform sync, contact reports) and once written directly
// against Bullet with the same settings, in the same binary. Prints both wall times, their ratio
// and the heap allocations per step once the pile has settled (operator new and Bullet's own
// allocator both counted).
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/bench/bench.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"

namespace {

constexpr int kBalls = 1000;
constexpr int kSteps = 600;
constexpr int kSettledSteps = 100;  // the last steps, where allocations are counted
constexpr float kStep = 0.02f;
constexpr float kRadius = 0.1f;
constexpr float kAngularDrag = 2.0f;  // rolling balls come to rest within the run

std::atomic<uint64_t> gBulletAllocations{0};
void* CountingAlloc(size_t size) {
  gBulletAllocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size);
}
void CountingFree(void* p) { std::free(p); }

uint64_t AllAllocations() { return bench::Allocations() + gBulletAllocations.load(std::memory_order_relaxed); }

// A loose block of balls, 10 x 10 x 10, nudged apart a little so the pile does not stack exactly.
engine::Vec3 DropPoint(int i) {
  int x = i % 10, z = (i / 10) % 10, y = i / 100;
  float jitter = 0.01f * static_cast<float>((i * 37) % 7 - 3);
  return {(x - 4.5f) * 0.3f + jitter, 0.5f + y * 0.3f, (z - 4.5f) * 0.3f - jitter};
}

struct Result {
  double seconds = 0;
  double allocationsPerStep = 0;
  double meanHeight = 0;
  int asleep = 0;
};

Result EngineRun() {
  engine::World world;
  engine::PhysicsWorld::Of(world);
  auto& ground = world.CreateObject("ground");
  ground.transform().SetPosition({0, -0.5f, 0});
  ground.AddComponent<engine::BoxCollider>().SetSize({40, 1, 40});
  std::vector<engine::GameObject*> balls;
  for (int i = 0; i < kBalls; ++i) {
    auto& ball = world.CreateObject("ball");
    ball.transform().SetPosition(DropPoint(i));
    ball.AddComponent<engine::Rigidbody>().SetAngularDrag(kAngularDrag);
    ball.AddComponent<engine::SphereCollider>().SetRadius(kRadius);
    balls.push_back(&ball);
  }
  Result r;
  uint64_t settledFrom = 0;
  auto start = std::chrono::steady_clock::now();
  for (int s = 0; s < kSteps; ++s) {
    if (s == kSteps - kSettledSteps) settledFrom = AllAllocations();
    world.Step(kStep);
  }
  r.seconds = bench::Seconds(start);
  r.allocationsPerStep = double(AllAllocations() - settledFrom) / kSettledSteps;
  for (auto* b : balls) {
    r.meanHeight += b->transform().position().y / kBalls;
    r.asleep += b->GetComponent<engine::Rigidbody>()->IsSleeping();
  }
  return r;
}

// Same conversion of drag to Bullet's damping as the engine makes.
float Damping(float drag, float dt) { return 1.0f - std::pow(1.0f + drag * dt, -1.0f / dt); }

btScalar AverageFriction(const btCollisionObject* a, const btCollisionObject* b) {
  return (a->getFriction() + b->getFriction()) * 0.5f;
}
btScalar AverageRestitution(const btCollisionObject* a, const btCollisionObject* b) {
  return (a->getRestitution() + b->getRestitution()) * 0.5f;
}

Result BulletRun() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 16384;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 16384;
  btDefaultCollisionConfiguration config(info);
  btCollisionDispatcher dispatcher(&config);
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
  world.setGravity({0, -9.81f, 0});
  gCalculateCombinedFrictionCallback = &AverageFriction;
  gCalculateCombinedRestitutionCallback = &AverageRestitution;

  btBoxShape groundShape({20, 0.5f, 20});
  btRigidBody ground(0, nullptr, &groundShape);
  ground.setWorldTransform(btTransform(btQuaternion::getIdentity(), {0, -0.5f, 0}));
  ground.setFriction(0.5f);
  world.addRigidBody(&ground);

  btSphereShape ballShape(kRadius);
  btVector3 inertia;
  ballShape.calculateLocalInertia(1, inertia);
  std::vector<std::unique_ptr<btRigidBody>> balls;
  for (int i = 0; i < kBalls; ++i) {
    auto body = std::make_unique<btRigidBody>(1, nullptr, &ballShape, inertia);
    engine::Vec3 p = DropPoint(i);
    body->setWorldTransform(btTransform(btQuaternion::getIdentity(), {p.x, p.y, p.z}));
    body->setFriction(0.5f);
    body->setRestitution(0);
    body->setDamping(0, Damping(kAngularDrag, kStep));
    body->setSleepingThresholds(0.1f, 0.1f);
    world.addRigidBody(body.get());
    balls.push_back(std::move(body));
  }
  // What a game does with the poses each step: copy them out for drawing.
  std::vector<btTransform> poses(balls.size());
  Result r;
  uint64_t settledFrom = 0;
  auto start = std::chrono::steady_clock::now();
  for (int s = 0; s < kSteps; ++s) {
    if (s == kSteps - kSettledSteps) settledFrom = AllAllocations();
    world.stepSimulation(kStep, 0, kStep);
    for (size_t i = 0; i < balls.size(); ++i) poses[i] = balls[i]->getWorldTransform();
  }
  r.seconds = bench::Seconds(start);
  r.allocationsPerStep = double(AllAllocations() - settledFrom) / kSettledSteps;
  for (auto& b : balls) {
    r.meanHeight += b->getWorldTransform().getOrigin().y() / kBalls;
    r.asleep += b->getActivationState() == ISLAND_SLEEPING;
  }
  for (auto& b : balls) world.removeRigidBody(b.get());
  world.removeRigidBody(&ground);
  return r;
}

int PhysicsRain(const bench::Args& args) {
  int rounds = 3;
  for (const auto& a : args)
    if (a.rfind("rounds=", 0) == 0) rounds = std::max(1, std::atoi(a.c_str() + 7));
  btAlignedAllocSetCustom(&CountingAlloc, &CountingFree);
  // Alternating rounds, best time of each: the machines are shared and noisy.
  Result engineBest, bulletBest;
  engineBest.seconds = bulletBest.seconds = 1e30;
  for (int i = 0; i < rounds; ++i) {
    Result e = EngineRun();
    Result b = BulletRun();
    if (e.seconds < engineBest.seconds) engineBest = e;
    if (b.seconds < bulletBest.seconds) bulletBest = b;
  }
  std::printf(
      "bench=physics-rain balls=%d steps=%d engine_s=%.3f bullet_s=%.3f ratio=%.3f "
      "engine_allocs_per_settled_step=%.2f bullet_allocs_per_settled_step=%.2f engine_mean_height=%.3f "
      "bullet_mean_height=%.3f engine_asleep=%d bullet_asleep=%d\n",
      kBalls, kSteps, engineBest.seconds, bulletBest.seconds, engineBest.seconds / bulletBest.seconds,
      engineBest.allocationsPerStep, bulletBest.allocationsPerStep, engineBest.meanHeight, bulletBest.meanHeight,
      engineBest.asleep, bulletBest.asleep);
  return 0;
}

const bench::Registrar kRegistrar("physics-rain", &PhysicsRain);

}  // namespace
