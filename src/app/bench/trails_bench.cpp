// Cost of turbulent trails in steady state: 100 effect objects circling the stage, each with a
// MoveableLineRenderer of its own line, one shared look; the draw lists are built headless.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/bench/bench.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/render/render_system.h"
#include "game/trails/MoveableLineRenderer.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kTrails = 100;

// Moves its object round a circle of radius 4 at 3 radians per second, one turn in about 2.1 s,
// while the height swings between 0 and 2. The 0.7 factor keeps height and turn out of step, so
// the path does not close after one turn.
struct Circler : engine::Behaviour<Circler> {
  float phase = 0;
  void Update() {
    phase += world().deltaTime() * 3;
    transform().SetPosition({std::sin(phase) * 4, 1 + std::sin(phase * 0.7f), std::cos(phase) * 4});
  }
};

// Takes a copy because nth_element reorders it. The vector must not be empty; an even count gives
// the upper middle value, index 300 of 600.
double Median(std::vector<double> v) {
  std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

int Trails(const bench::Args& args) {
  // atoi gives 0 for text that is not a number and max raises that to 1, so Median gets at least
  // one sample.
  const int frames = args.empty() ? 600 : std::max(1, std::atoi(args[0].c_str()));
  engine::World world;
  auto& render = world.AddSystem<engine::RenderSystem>();
  render.SetBuildListsHeadless(true);
  auto& cam = world.CreateObject("Main Camera");
  cam.SetTag("MainCamera");
  cam.AddComponent<engine::Camera>();
  cam.transform().SetPosition({0, 6, -12});
  cam.transform().LookAt({0, 1, 0});

  auto& line = world.CreateTemplate("trail line");
  line.AddComponent<engine::LineRenderer>().SetSharedMaterial(engine::Material::Create("Particles/Additive"));
  for (int i = 0; i < kTrails; ++i) {
    auto& obj = world.CreateObject("orb");
    // 100 steps of 0.063 make 6.3, about one full turn, so the orbs start evenly spread round the
    // circle.
    obj.AddComponent<Circler>().phase = 0.063f * static_cast<float>(i);
    auto& trail = obj.AddComponent<game::MoveableLineRenderer>();
    trail.LineRendererPrefab = line;
    trail.MinVertexDistance = 0.05f;
    trail.LifeTime = 0.5f;
    trail.Height = 0.02f;
    trail.Gravity = 0.001f;
  }
  world.RunFrames(120, kFrame);  // every trail at its steady length

  std::vector<double> ns(static_cast<size_t>(frames)), allocs(static_cast<size_t>(frames));
  for (int i = 0; i < frames; ++i) {
    // The counter is read outside the timed span, and the result vectors already have their full
    // size, so storing a sample adds no allocation to the count.
    const uint64_t before = bench::Allocations();
    const auto start = Clock::now();
    world.Step(kFrame);
    ns[static_cast<size_t>(i)] = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    allocs[static_cast<size_t>(i)] = static_cast<double>(bench::Allocations() - before);
  }
  // A snapshot after the last frame, not an average over the run.
  long points = 0;
  world.ForEachObject([&](engine::GameObject& o) {
    if (auto* t = o.GetComponent<game::MoveableLineRenderer>()) points += t->pointsCount();
  });
  std::printf("bench=trails trails=%d frames=%d points_per_trail=%.1f draw_calls=%d frame_ns_median=%.0f allocs_per_frame=%.0f\n",
              kTrails, frames, static_cast<double>(points) / kTrails, render.stats().drawCalls3D, Median(ns), Median(allocs));
  return 0;
}

const bench::Registrar kTrailsBench("trails", Trails);

}  // namespace
