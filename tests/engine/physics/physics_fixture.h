#pragma once
// Small scenes for the physics tests: a headless world with its physics system and helpers that
// build grounds, balls and boxes the way game code does.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/physics/physics.h"

namespace physics_test {

using engine::Vec3;

// Records what one object is told about contacts; an optional hook runs inside the call.
class Recorder : public engine::Behaviour<Recorder>, public engine::ContactReceiver {
 public:
  struct Hit {
    std::string other;
    std::string thisCollider;
    Vec3 relativeVelocity;
    std::vector<engine::ContactPoint> contacts;
    bool otherHasBody = false;
  };
  std::vector<Hit> hits;
  std::vector<std::string> triggers;
  std::function<void(Recorder&, const engine::Collision&)> onHit;
  std::function<void(Recorder&, engine::Collider&)> onTrigger;
  // Velocity of this object's body at the start of every fixed step (before the physics step).
  Vec3 lastVelocity;

  void FixedUpdate() {
    if (auto* b = GetComponent<engine::Rigidbody>()) lastVelocity = b->velocity();
  }
  void OnCollisionEnter(const engine::Collision& c) override {
    hits.push_back({c.gameObject->name(), c.thisCollider->gameObject().name(), c.relativeVelocity,
                    {c.contacts.begin(), c.contacts.end()}, c.rigidbody != nullptr});
    if (onHit) onHit(*this, c);
  }
  void OnTriggerEnter(engine::Collider& other) override {
    triggers.push_back(other.gameObject().name());
    if (onTrigger) onTrigger(*this, other);
  }
};

class PhysicsTest : public ::testing::Test {
 protected:
  engine::World world;
  engine::PhysicsWorld& physics = engine::PhysicsWorld::Of(world);

  float dt() const { return world.fixedDeltaTime(); }
  // One frame of exactly one fixed step.
  void StepOnce() { world.Step(world.fixedDeltaTime()); }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) StepOnce();
  }
  void RunSeconds(float s) { Steps(static_cast<int>(s / world.fixedDeltaTime() + 0.5f)); }

  engine::GameObject& Ground(Vec3 center = {0, -0.5f, 0}, Vec3 size = {20, 1, 20}, std::string name = "ground") {
    auto& g = world.CreateObject(std::move(name));
    g.transform().SetPosition(center);
    g.AddComponent<engine::BoxCollider>().SetSize(size);
    return g;
  }
  engine::GameObject& Ball(Vec3 at, float radius = 0.5f, float mass = 1, std::string name = "ball") {
    auto& b = world.CreateObject(std::move(name));
    b.transform().SetPosition(at);
    b.AddComponent<engine::Rigidbody>().SetMass(mass);
    b.AddComponent<engine::SphereCollider>().SetRadius(radius);
    return b;
  }
  engine::GameObject& StaticBox(Vec3 at, Vec3 size, std::string name = "box") {
    auto& b = world.CreateObject(std::move(name));
    b.transform().SetPosition(at);
    b.AddComponent<engine::BoxCollider>().SetSize(size);
    return b;
  }
};

inline void ExpectNear(Vec3 a, Vec3 b, float tol) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

}  // namespace physics_test
