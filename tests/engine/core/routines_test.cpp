/*
 * Drives a World by hand, frame by frame, to pin down when delayed work runs. Small behaviours
 * count or stamp what happens to them, a test steps the world by a known time, and the counts are
 * then compared with what that time allows. The first part covers coroutines and their tie to the
 * owner's life, the next delayed calls by name, then the fixed-step clock and the random
 * generator. Expected counts often leave a margin of one, because a wait ends on a frame boundary
 * and not at its exact time.
 */
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"

using namespace engine;

namespace {

struct Ticker : Behaviour<Ticker> {
  int ticks = 0;
  bool finished = false;
  // Has no end of its own, so it stops only when the engine drops it; that makes it the probe for
  // deactivation.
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
  // Tells apart two moments: the code after SetActive(false) in the same resume still runs, but
  // the wait after it is not resumed. The caller therefore expects exactly one tick.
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
  a.StartRoutine(a.Count(0.1f));
  b.StartRoutine(b.Count(0.1f));
  world.RunFor(0.55f);
  int aBefore = a.ticks;
  EXPECT_GE(aBefore, 4);
  // Off and on again with no frame between: a check of the active state made at the next step
  // would notice nothing, so the routine has to be dropped at the moment of deactivation.
  a.gameObject().SetActive(false);
  a.gameObject().SetActive(true);  // coming back does not revive it
  world.RunFor(0.5f);
  EXPECT_EQ(a.ticks, aBefore);
  // Half a second holds about five waits of 0.1 s; one fewer is accepted for frame rounding.
  EXPECT_GE(b.ticks, aBefore + 4);
}

TEST(Routines, WaitSecondsResumesOnceTheTimeHasPassed) {
  World world;
  auto& t = world.CreateObject("t").AddComponent<Ticker>();
  t.StartRoutine(t.Once(1.0f));
  world.RunFor(0.9f);
  EXPECT_FALSE(t.finished);
  world.RunFor(0.2f);
  EXPECT_TRUE(t.finished);
}

TEST(Routines, NextFrameResumesInTheFollowingFrame) {
  World world;
  auto& t = world.CreateObject("t").AddComponent<Ticker>();
  t.StartRoutine(t.Frames());
  EXPECT_EQ(t.ticks, 1) << "a routine runs at once up to its first wait";
  world.Step(1.0f / 60);
  EXPECT_EQ(t.ticks, 2);
  world.Step(1.0f / 60);
  EXPECT_EQ(t.ticks, 3);
}

TEST(Routines, ARoutineMayDeactivateItsOwnObject) {
  World world;
  auto& t = world.CreateObject("t").AddComponent<Ticker>();
  t.StartRoutine(t.DeactivateSelf());
  world.RunFor(0.5f);
  EXPECT_EQ(t.ticks, 1);
}

namespace {

// Lives in a routine's frame: says when the frame goes, that is when the routine has ended.
struct EndWitness {
  // Points outside the coroutine, so the flag can still be read once the routine's frame is
  // destroyed.
  bool* ended;
  ~EndWitness() { *ended = true; }
};

struct Counter : Behaviour<Counter> {
  // The count lives outside the component because the test reads it after the component is gone.
  // It must be set before the first wait of 0.05 s ends, since the routine writes through it
  // unchecked.
  int* resumes = nullptr;
  Routine Forever(bool* ended) {
    EndWitness witness{ended};
    for (;;) {
      co_await WaitSeconds{0.05f};
      ++*resumes;
    }
  }
};

}  // namespace

TEST(Routines, RemovingTheOwnerEndsTheRoutine) {
  // Both are declared before the world and so outlive it: locals are destroyed in reverse order,
  // and the routine's frame writes through pointers to them.
  bool ended = false;
  int resumes = 0;
  World world;
  GameObject& o = world.CreateObject("o");
  auto& c = o.AddComponent<Counter>();
  c.resumes = &resumes;
  c.StartRoutine(c.Forever(&ended));
  world.RunFor(0.2f);
  EXPECT_GE(resumes, 3);
  EXPECT_FALSE(ended);
  world.Destroy(o);
  world.Step(1.0f / 60);
  EXPECT_TRUE(ended) << "the routine outlived its owner";
  int atRemoval = resumes;
  world.RunFor(0.5f);
  EXPECT_EQ(resumes, atRemoval);
}

namespace {

// Records the frame in which each routine step ran.
struct FrameLog : Behaviour<FrameLog> {
  std::vector<long> frames;
  bool startInUpdate = false, startInFixed = false;
  Routine WaitZero() {
    frames.push_back(world().frameCount());
    co_await WaitSeconds{0};
    frames.push_back(world().frameCount());
  }
  Routine WaitOneFrame() {
    frames.push_back(world().frameCount());
    co_await NextFrame{};
    frames.push_back(world().frameCount());
  }
  bool zero = true;
  void Update() {
    if (!startInUpdate) return;
    // Cleared before the start, so one request gives one routine even when a frame holds several
    // fixed steps.
    startInUpdate = false;
    StartRoutine(zero ? WaitZero() : WaitOneFrame());
  }
  void FixedUpdate() {
    if (!startInFixed) return;
    startInFixed = false;
    StartRoutine(zero ? WaitZero() : WaitOneFrame());
  }
};

}  // namespace

// A wait of zero seconds must behave like NextFrame. It would be easy to resume it in the same
// frame, above all when it starts in a fixed step and Update is still to come, so both waits are
// tried from both places.
TEST(Routines, NoWaitResumesInTheFrameThatStartedIt) {
  struct Case {
    const char* what;
    bool zero;     // WaitSeconds{0}, else NextFrame
    bool inFixed;  // started from a fixed step, else from Update
  };
  for (Case c : {Case{"0 s from Update", true, false}, Case{"0 s from a fixed step", true, true},
                 Case{"next frame from Update", false, false}, Case{"next frame from a fixed step", false, true}}) {
    World world;
    auto& log = world.CreateObject("log").AddComponent<FrameLog>();
    log.zero = c.zero;
    world.Step(1.0f / 60);  // starts
    (c.inFixed ? log.startInFixed : log.startInUpdate) = true;
    world.Step(1.0f / 30);  // sure to hold a fixed step
    ASSERT_EQ(log.frames.size(), 1u) << c.what << ": resumed in the frame that started it";
    world.Step(1.0f / 60);
    ASSERT_EQ(log.frames.size(), 2u) << c.what;
    EXPECT_EQ(log.frames[1], log.frames[0] + 1) << c.what;
  }
}

// The coroutine object is made before StartRoutine can refuse it, so zero ticks also shows that
// its body does not begin on the call alone. Activating the object later must not start it either:
// it is refused, not queued.
TEST(Routines, ARoutineStartedOnAnInactiveObjectIsRefused) {
  World world;
  GameObject& o = world.CreateObject("sleeper");
  auto& t = o.AddComponent<Ticker>();
  o.SetActive(false);
  LogCapture log;
  t.StartRoutine(t.Frames());
  EXPECT_EQ(t.ticks, 0) << "the body ran up to its first wait";
  EXPECT_TRUE(log.Contains("'sleeper' is inactive"));
  o.SetActive(true);
  world.RunFrames(3);
  EXPECT_EQ(t.ticks, 0);
}

TEST(DelayedCalls, ARepeatedCallKeepsItsPeriod) {
  struct Stamp : Behaviour<Stamp> {
    std::vector<double> at;
    bool OnMessage(std::string_view name, const MessageArg&) override {
      if (name != "Tick") return false;
      at.push_back(world().timeAsDouble());
      return true;
    }
  };
  World world;
  auto& s = world.CreateObject("s").AddComponent<Stamp>();
  // The period is 13.8 frames on purpose. A timer restarted from the frame it fired in would wait
  // 14 frames, or 0.2333 s, and fall 0.0033 s further behind at each call, passing the one-frame
  // allowance after about five calls.
  const double delay = 0.1, period = 0.23, frame = 1.0 / 60;
  s.InvokeRepeating("Tick", static_cast<float>(delay), static_cast<float>(period));
  world.RunFor(10.0f, static_cast<float>(frame));
  ASSERT_GE(s.at.size(), 40u);
  for (size_t k = 0; k < s.at.size(); ++k) {
    // Due times are counted from the start, not from the last call. For k = 2 that is 0.56 s,
    // which falls between frames 33 (0.55 s) and 34 (0.5667 s), so the call comes in frame 34.
    double due = delay + period * static_cast<double>(k);
    EXPECT_GE(s.at[k], due - 1e-6) << "call " << k;
    EXPECT_LT(s.at[k], due + frame + 1e-6) << "call " << k << " drifted from its period";
  }
}

TEST(DelayedCalls, CancellingOneNameKeepsTheOthers) {
  struct Both : Behaviour<Both> {
    int pings = 0, pongs = 0;
    bool OnMessage(std::string_view name, const MessageArg&) override {
      if (name == "Ping") return ++pings, true;
      if (name == "Pong") return ++pongs, true;
      return false;
    }
  };
  World world;
  auto& b = world.CreateObject("b").AddComponent<Both>();
  b.Invoke("Ping", 0.2f);
  b.InvokeRepeating("Pong", 0.1f, 0.1f);
  b.CancelInvoke("Ping");
  EXPECT_FALSE(b.IsInvoking("Ping"));
  EXPECT_TRUE(b.IsInvoking("Pong"));
  // Ends halfway between the calls due at 0.5 and 0.6 s, so rounding cannot change the count of
  // five, and late enough that a surviving Ping at 0.2 s would show.
  world.RunFor(0.55f);
  EXPECT_EQ(b.pings, 0);
  EXPECT_EQ(b.pongs, 5);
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
  // Without a name it cancels whatever is pending on the component. Left running, the call would
  // fire five more times in the next second, from 1.5 to 2.3 s.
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
  // Each of these frames is two fixed steps long, so times taken within one frame must still lie
  // 1/60 s apart. The frame clock would give both steps the same time.
  world.RunFrames(3, 1.0f / 30);
  ASSERT_GE(p.times.size(), 6u);
  EXPECT_GT(p.times[0], 0.0f) << "the first fixed step is already later than 0";
  for (size_t i = 1; i < p.times.size(); ++i) EXPECT_NEAR(p.times[i] - p.times[i - 1], 1.0f / 60, 1e-5f);
  for (float d : p.deltas) EXPECT_NEAR(d, 1.0f / 60, 1e-6f);
  EXPECT_NEAR(world.deltaTime(), 1.0f / 30, 1e-6f);
}

TEST(Clock, AFixedStepThatIsNotPositiveIsRefused) {
  World world;
  world.SetFixedDeltaTime(0.05f);
  // NaN compares false with any number, so a plain test for "zero or less" would let it through;
  // infinity is positive and would pass it too.
  for (float bad : {0.0f, -0.02f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
    LogCapture log;
    world.SetFixedDeltaTime(bad);
    EXPECT_FLOAT_EQ(world.fixedDeltaTime(), 0.05f) << bad;
    EXPECT_TRUE(log.Contains("fixed step of")) << bad;
  }
  long before = world.fixedStepCount();
  world.RunFor(0.5f);
  EXPECT_EQ(world.fixedStepCount() - before, 10);
  WorldOptions options;
  options.fixedDeltaTime = std::numeric_limits<float>::quiet_NaN();
  // At construction there is no earlier step to keep, so a bad option falls back to 0.02 s.
  World bornBad(options);
  EXPECT_FLOAT_EQ(bornBad.fixedDeltaTime(), 0.02f);
}

TEST(RandomGenerator, AFloatRangeNeverPassesItsUpperEnd) {
  // This seed's first draw is the top of the 24-bit scale (t = 1), and with these ends
  // a + (b - a) * 1 rounds to a float above b.
  const float a = 7 * 0.1f, b = 19 * 0.1f;
  ASSERT_GT(a + (b - a) * 1.0f, b) << "the fixture lost its rounding";
  Random r(17200475);
  EXPECT_LE(r.Range(a, b), b);
  // Ends given in the wrong order must still give a value between them, with the same rounding at
  // the edge.
  Random reversed(17200475);
  float v = reversed.Range(b, a);
  EXPECT_GE(v, a);
  EXPECT_LE(v, b);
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
    // The result is dropped, but the draw keeps both generators at the same point; without it the
    // integer comparison of the next round would fail.
    b.Range(-2.0f, 2.0f);
    EXPECT_GE(f, -2.0f);
    EXPECT_LE(f, 2.0f);
  }
  EXPECT_TRUE(sawLow && sawHigh);
  // An empty integer range gives back its bound.
  EXPECT_EQ(a.Range(5, 5), 5);
}
