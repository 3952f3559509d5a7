// Named phases add up the time of the scopes timed into them: nested scopes count in both, a reset
// zeroes every phase, and the world's loop times its own phases once per step it runs them.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

#include "engine/core/profile.h"
#include "engine/core/world.h"

namespace {

using engine::Profile;
using engine::ProfilePhase;
using engine::ProfileScope;

void SleepFor(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

TEST(Profile, ScopesAddTheirTimeAndANestedScopeCountsInBoth) {
  ProfilePhase outer("test outer"), inner("test inner");
  {
    ProfileScope a(outer);
    SleepFor(2);
    {
      ProfileScope b(inner);
      SleepFor(3);
    }
  }
  EXPECT_EQ(outer.count(), 1u);
  EXPECT_EQ(inner.count(), 1u);
  EXPECT_GE(inner.seconds(), 0.003);
  EXPECT_GE(outer.seconds(), inner.seconds() + 0.002);
  { ProfileScope again(inner); }
  EXPECT_EQ(inner.count(), 2u);
}

TEST(Profile, PhasesAreFoundByNameWhileTheyExistAndAResetZeroesThem) {
  std::optional<ProfilePhase> phase;
  phase.emplace("test found");
  ASSERT_EQ(Profile::Find("test found"), &*phase);
  { ProfileScope timed(*phase); }
  Profile::Reset();
  EXPECT_EQ(phase->count(), 0u);
  EXPECT_EQ(phase->seconds(), 0.0);
  phase.reset();
  EXPECT_EQ(Profile::Find("test found"), nullptr);
}

struct Sleeper : engine::Behaviour<Sleeper> {
  void FixedUpdate() { SleepFor(1); }
};

TEST(Profile, TheWorldTimesItsFixedStepsAndTheBehavioursInThem) {
  engine::World world;
  world.CreateObject("sleeper").AddComponent<Sleeper>();
  world.Step(world.fixedDeltaTime());  // starts it
  Profile::Reset();
  constexpr int kSteps = 5;
  for (int i = 0; i < kSteps; ++i) world.Step(world.fixedDeltaTime());
  const ProfilePhase* fixed = Profile::Find("fixed step");
  const ProfilePhase* ticks = Profile::Find("fixed ticks");
  ASSERT_NE(fixed, nullptr);
  ASSERT_NE(ticks, nullptr);
  EXPECT_EQ(fixed->count(), static_cast<uint64_t>(kSteps));
  EXPECT_EQ(ticks->count(), static_cast<uint64_t>(kSteps));
  EXPECT_GE(ticks->seconds(), kSteps * 0.001);
  EXPECT_GE(fixed->seconds(), ticks->seconds());
}

}  // namespace
