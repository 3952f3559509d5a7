// Frame-loop cost of the engine core: ticking components, template copies and the heap traffic
// of a steady-state frame.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "app/bench/bench.h"
#include "engine/core/world.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Spinner : engine::Behaviour<Spinner> {
  float angle = 0;
  void Update() {
    angle += 90.0f * world().deltaTime();
    transform().SetLocalEulerAngles({0, angle, 0});
  }
};

struct Marker : engine::Behaviour<Marker> {
  engine::Ref<engine::GameObject> partner;
  void VisitRefs(engine::RefVisitor& visit) override { visit(partner); }
};

constexpr int kObjects = 1000;
constexpr float kFrame = 1.0f / 60.0f;

// Wall-clock and processor nanoseconds of one run of `work`, divided by `units`.
struct PerUnit {
  double wallNs = 0, cpuNs = 0;
};

template <class F>
PerUnit Time(double units, F&& work) {
  auto start = Clock::now();
  double cpuStart = bench::ThreadCpuSeconds();
  work();
  return {bench::Seconds(start) * 1e9 / units, (bench::ThreadCpuSeconds() - cpuStart) * 1e9 / units};
}

PerUnit TickingNsPerObjectFrame(engine::World& world, int frames) {
  return Time(double(frames) * kObjects, [&] { world.RunFrames(frames, kFrame); });
}

// Median heap allocations per frame over `frames` frames.
double AllocationsPerFrame(engine::World& world, int frames) {
  std::vector<uint64_t> perFrame(static_cast<size_t>(frames));
  for (auto& n : perFrame) {
    uint64_t before = bench::Allocations();
    world.Step(kFrame);
    n = bench::Allocations() - before;
  }
  std::nth_element(perFrame.begin(), perFrame.begin() + frames / 2, perFrame.end());
  return double(perFrame[static_cast<size_t>(frames / 2)]);
}

// A root with four children, one of them pointing back at the root.
engine::GameObject& FiveObjectTemplate(engine::World& world) {
  auto& root = world.CreateTemplate("crate");
  root.AddComponent<Spinner>();
  for (int i = 0; i < 4; ++i) {
    auto& child = world.CreateObject("part", &root.transform());
    child.AddComponent<Marker>().partner = engine::Ref<engine::GameObject>(root);
  }
  return root;
}

PerUnit NsPerCopy(engine::World& world, const engine::GameObject& original, int rounds) {
  std::vector<engine::GameObject*> copies;
  copies.reserve(kObjects);
  return Time(double(rounds) * kObjects, [&] {
    for (int r = 0; r < rounds; ++r) {
      for (int i = 0; i < kObjects; ++i) copies.push_back(&world.Instantiate(original));
      world.Step(kFrame);  // copies start and tick once
      for (auto* c : copies) world.Destroy(*c);
      copies.clear();
      world.Step(kFrame);  // removals take effect
    }
  });
}

int CoreLoop(const bench::Args&) {
  engine::World world;
  for (int i = 0; i < kObjects; ++i) world.CreateObject("spinner").AddComponent<Spinner>();
  world.RunFrames(10, kFrame);  // starts run, storage reaches its size
  PerUnit perObject = TickingNsPerObjectFrame(world, 2000);
  double allocs = AllocationsPerFrame(world, 600);

  engine::World copyWorld;
  auto& original = FiveObjectTemplate(copyWorld);
  NsPerCopy(copyWorld, original, 2);  // warm-up: handle tables and lists grow once
  PerUnit perCopy = NsPerCopy(copyWorld, original, 20);

  std::printf(
      "bench=core-loop objects=%d ns_per_object_frame=%.1f ns_per_copy=%.0f allocs_per_frame=%.0f "
      "cpu_ns_per_object_frame=%.1f cpu_ns_per_copy=%.0f\n",
      kObjects, perObject.wallNs, perCopy.wallNs, allocs, perObject.cpuNs, perCopy.cpuNs);
  return 0;
}

const bench::Registrar kCoreLoop("core-loop", CoreLoop);

}  // namespace
