// The physics step times itself, Bullet's share within it and the contact handlers it calls.
#include <chrono>
#include <thread>

#include "engine/core/profile.h"
#include "physics_fixture.h"

namespace physics_test {
namespace {

using engine::Profile;

TEST_F(PhysicsTest, ThePhysicsStepHoldsBulletsShareAndTheContactHandlers) {
  Ground();
  auto& ball = Ball({0, 0.6f, 0});
  auto& rec = ball.AddComponent<Recorder>();
  rec.onHit = [](Recorder&, const engine::Collision&) { std::this_thread::sleep_for(std::chrono::milliseconds(2)); };
  Profile::Reset();
  RunSeconds(0.5f);
  ASSERT_FALSE(rec.hits.empty());
  const auto* step = Profile::Find("physics step");
  const auto* bullet = Profile::Find("physics: Bullet");
  const auto* handlers = Profile::Find("physics: contact handlers");
  const auto* fixed = Profile::Find("fixed step");
  ASSERT_TRUE(step && bullet && handlers && fixed);
  EXPECT_EQ(step->count(), bullet->count());
  EXPECT_EQ(step->count(), fixed->count());
  EXPECT_EQ(handlers->count(), rec.hits.size());  // timed only in steps that deliver something
  EXPECT_GE(handlers->seconds(), 0.002 * static_cast<double>(rec.hits.size()));
  EXPECT_GE(step->seconds(), bullet->seconds() + handlers->seconds());
  EXPECT_GE(fixed->seconds(), step->seconds());
}

}  // namespace
}  // namespace physics_test
