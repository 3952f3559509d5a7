// decals [COUNT] [FRAMES]: COUNT scorch decals (one sprite sheet, each on its own cell) cast on
// one floor and drawn every frame through a backend that does nothing. Prints the draw calls the
// decals take, the time of the drawing phase and the heap allocations of a steady-state frame.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/bench/bench.h"
#include "content/effect_sheets.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/draw_list.h"
#include "engine/render/projector.h"
#include "engine/render/render_system.h"
#include "engine/render/renderer.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr float kFrame = 1.0f / 60.0f;

class NullBackend final : public engine::RenderBackend {
 public:
  void BeginFrame(const engine::Screen&) override {}
  void DrawScene(const engine::CameraView&, const engine::DrawList& list) override {
    // Reset on each call, so the field holds the decal batches of the latest DrawScene call alone
    // and not a running sum over frames.
    decalCalls = 0;
    for (const engine::DrawBatch& b : list.batches) decalCalls += b.kind == engine::DrawKind::Decal;
  }
  void Draw2D(const engine::Screen&, const engine::Painter2D&) override {}
  void EndFrame() override {}
  bool ReadPixels(int, int, std::vector<engine::Rgba8>&) override { return false; }
  int decalCalls = 0;
};

int Decals(const bench::Args& args) {
  // atoi gives 0 for text that is not a number and max lifts that to 1, so "abc" or "-5" runs one
  // decal, while leaving the argument out runs 40.
  int count = args.size() > 0 ? std::max(1, std::atoi(args[0].c_str())) : 40;
  int frames = args.size() > 1 ? std::max(1, std::atoi(args[1].c_str())) : 2000;
  engine::World world;
  auto backend = std::make_unique<NullBackend>();
  // Taken before the move below, which leaves backend null; the count is read through this pointer
  // after the run, while world is still alive.
  NullBackend* seen = backend.get();
  auto& render = world.AddSystem<engine::RenderSystem>(std::move(backend));
  engine::GameObject& cam = world.CreateObject("Main Camera");
  cam.SetTag("MainCamera");
  cam.AddComponent<engine::Camera>();
  cam.transform().SetPosition({0, 8, -10});
  cam.transform().LookAt({0, 0, 0});
  engine::CreatePrimitive(world, engine::PrimitiveType::Plane, "floor");
  engine::GameObject& decal = content::DecalTemplate(world, "scorch", {});
  // Rows of eight, one unit apart: i = 10 lands at x = 2 - 3.5 = -1.5 and z = 1 - 3 = -2.
  for (int i = 0; i < count; ++i)
    world.Instantiate(decal, {static_cast<float>(i % 8) - 3.5f, 0, static_cast<float>(i / 8) - 3}, engine::Quat::Identity());
  world.RunFrames(120, kFrame);

  // Sums nanoseconds over whole world.Step calls, so the printed frame time takes in everything a
  // step does.
  double renderSum = 0;
  uint64_t before = bench::Allocations();
  for (int i = 0; i < frames; ++i) {
    auto start = Clock::now();
    world.Step(kFrame);
    renderSum += std::chrono::duration<double, std::nano>(Clock::now() - start).count();
  }
  // A mean, not a median: 500 allocations over 2000 frames print as 0.25, so even rare ones show
  // up.
  double allocs = static_cast<double>(bench::Allocations() - before) / frames;
  std::printf("bench=decals decals=%d frames=%d decal_draw_calls=%d draw_calls=%d frame_ns_per_frame=%.0f allocs_per_frame=%.2f\n",
              count, frames, seen->decalCalls, render.stats().drawCalls, renderSum / frames, allocs);
  return 0;
}

const bench::Registrar kDecals("decals", Decals);

}  // namespace
