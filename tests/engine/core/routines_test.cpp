#include <gtest/gtest.h>

#include "engine/core/world.h"

using namespace engine;

namespace {

struct Ticker : Behaviour<Ticker> {
  int ticks = 0;
  bool finished = false;
  Routine Count(float interval) {
    for (;;) {
      co_await WaitSeconds{interval};
      ++ticks;
    }
  }
  Routine Once(float wait) {
    co_await WaitSeconds{wait};
    finished = true;
  }
  Routine Frames() {
    ++ticks;
    co_await NextFrame{};
    ++ticks;
    co_await NextFrame{};
    ++ticks;
  }
  Routine DeactivateSelf() {
    co_await WaitSeconds{0.1f};
    gameObject().SetActive(false);
    ++ticks;  // the body finishes this resume, then ends
    co_await WaitSeconds{0.1f};
    ++ticks;
  }
};

struct Caller : Behaviour<Caller> {
  int calls = 0;
  bool OnMessage(std::string_view name, const MessageArg&) override {
    if (name != "Ping") return false;
    ++calls;
    return true;
  }
};

}  // namespace

TEST(Routines, DeactivatingTheOwnerStopsItsRoutineOnly) {
  World world;
  auto& a = world.CreateObject("a").AddComponent<Ticker>();
  auto& b = world.CreateObject("b").AddComponent<Ticker>();
  a.StartCoroutine(a.Count(0.1f));
  b.StartCoroutine(b.Count(0.1f));
  world.RunFor(0.55f);
  int aBefore = a.ticks;
  EXPECT_GE(aBefore, 4);
  a.gameObject().SetActive(false);
  a.gameObject().SetActive(true);  // coming back does not revive it
  world.RunFor(0.5f);
  EXPECT_EQ(a.ticks, aBefore);
  EXPECT_GE(b.ticks, aBefore + 4);
}

TEST(Routines, WaitSecondsResumesOnceTheTimeHasPassed) {
  World world;
  auto& t = world.CreateObject("t").AddComponent<Ticker>();
  t.StartCoroutine(t.Once(1.0f));
  world.RunFor(0.9f);
  EXPECT_FALSE(t.finished);
  world.RunFor(0.2f);
  EXPECT_TRUE(t.finished);
}

TEST(Routines, NextFrameResumesInTheFollowingFrame) {
  World world;
  auto& t = world.CreateObject("t").AddComponent<Ticker>();
  t.StartCoroutine(t.Frames());
  EXPECT_EQ(t.ticks, 1) << "a routine runs at once up to its first wait";
  world.Step(1.0f / 60);
  EXPECT_EQ(t.ticks, 2);
  world.Step(1.0f / 60);
  EXPECT_EQ(t.ticks, 3);
}

TEST(Routines, ARoutineMayDeactivateItsOwnObject) {
  World world;
  auto& t = world.CreateObject("t").AddComponent<Ticker>();
  t.StartCoroutine(t.DeactivateSelf());
  world.RunFor(0.5f);
  EXPECT_EQ(t.ticks, 1);
}

TEST(Routines, RemovingTheOwnerEndsTheRoutine) {
  World world;
  GameObject& o = world.CreateObject("o");
  auto& t = o.AddComponent<Ticker>();
  t.StartCoroutine(t.Count(0.05f));
  world.RunFor(0.2f);
  world.Destroy(o);
  world.RunFor(0.5f);  // would crash or tick a dead component if the routine survived
  SUCCEED();
}

TEST(DelayedCalls, FireOnceRepeatAndCancel) {
  World world;
  auto& once = world.CreateObject("once").AddComponent<Caller>();
  auto& rep = world.CreateObject("rep").AddComponent<Caller>();
  auto& cancelled = world.CreateObject("cancelled").AddComponent<Caller>();
  once.Invoke("Ping", 0.5f);
  rep.InvokeRepeating("Ping", 0.1f, 0.2f);
  cancelled.Invoke("Ping", 0.5f);
  EXPECT_TRUE(cancelled.IsInvoking("Ping"));
  cancelled.CancelInvoke("Ping");
  EXPECT_FALSE(cancelled.IsInvoking("Ping"));
  world.RunFor(0.45f);
  EXPECT_EQ(once.calls, 0);
  world.RunFor(1.0f);
  EXPECT_EQ(once.calls, 1);
  EXPECT_EQ(cancelled.calls, 0);
  // 0.1, 0.3, ..., 1.3 within 1.45 s: seven calls.
  EXPECT_EQ(rep.calls, 7);
  rep.CancelInvoke();
  world.RunFor(1.0f);
  EXPECT_EQ(rep.calls, 7);
}

TEST(Clock, FixedStepsSeeTheFixedClockAndFrameTime) {
  World world;
  world.SetFixedDeltaTime(1.0f / 60);
  struct Probe : Behaviour<Probe> {
    std::vector<float> times, deltas;
    void FixedUpdate() {
      times.push_back(world().time());
      deltas.push_back(world().deltaTime());
    }
  };
  auto& p = world.CreateObject("p").AddComponent<Probe>();
  world.RunFrames(1, 1.0f / 60);  // start runs; the first fixed step of this frame runs after it
  world.RunFrames(3, 1.0f / 30);
  ASSERT_GE(p.times.size(), 6u);
  EXPECT_GT(p.times[0], 0.0f) << "the first fixed step is already later than 0";
  for (size_t i = 1; i < p.times.size(); ++i) EXPECT_NEAR(p.times[i] - p.times[i - 1], 1.0f / 60, 1e-5f);
  for (float d : p.deltas) EXPECT_NEAR(d, 1.0f / 60, 1e-6f);
  EXPECT_NEAR(world.deltaTime(), 1.0f / 30, 1e-6f);
}

TEST(RandomGenerator, RangesAndSeeding) {
  Random a(42), b(42);
  bool sawLow = false, sawHigh = false;
  for (int i = 0; i < 2000; ++i) {
    int v = a.Range(0, 3);
    EXPECT_EQ(v, b.Range(0, 3));
    EXPECT_GE(v, 0);
    EXPECT_LT(v, 3);
    sawLow |= v == 0;
    sawHigh |= v == 2;
    float f = a.Range(-2.0f, 2.0f);
    b.Range(-2.0f, 2.0f);
    EXPECT_GE(f, -2.0f);
    EXPECT_LE(f, 2.0f);
  }
  EXPECT_TRUE(sawLow && sawHigh);
  EXPECT_EQ(a.Range(5, 5), 5);
}
