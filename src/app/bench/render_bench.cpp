// render-frame [FRAMES]: the play scene "game" built headless, drawn every frame through a
// backend that does nothing, so the figures are the engine's own gathering, sorting and
// batching (plus the user interface's painting), without any GPU. Prints the time of the drawing
// phase and of the whole frame, and the heap allocations of a steady-state frame.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/bench/bench.h"
#include "content/registry.h"
#include "engine/audio/audio.h"
#include "engine/core/world.h"
#include "engine/render/render_system.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_render.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kDefaultFrames = 2000;
constexpr int kWarmUpFrames = 120;

// Accepts every draw and draws nothing.
class NullBackend final : public engine::RenderBackend {
 public:
  void BeginFrame(const engine::Screen&) override {}
  void DrawScene(const engine::CameraView&, const engine::DrawList& list) override { batches += list.batches.size(); }
  void Draw2D(const engine::Screen&, const engine::Painter2D&) override {}
  void EndFrame() override {}
  bool ReadPixels(int, int, std::vector<engine::Rgba8>&) override { return false; }
  size_t batches = 0;
};

// Added just before and just after the render system, so the two marks bracket its drawing.
struct PhaseMark : engine::System {
  explicit PhaseMark(Clock::time_point* at) : at_(at) {}
  void Render(engine::World&) override { *at_ = Clock::now(); }
  Clock::time_point* at_;
};
struct RenderStartMark : PhaseMark {
  using PhaseMark::PhaseMark;
};
struct RenderEndMark : PhaseMark {
  using PhaseMark::PhaseMark;
};

double Median(std::vector<double>& v) {
  std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

int RenderFrame(const bench::Args& args) {
  int frames = args.empty() ? kDefaultFrames : std::max(1, std::atoi(args[0].c_str()));
  engine::World world;
  content::RegisterAll(world);
  engine::EventSystem::Install(world);
  Clock::time_point renderStart, renderEnd;
  world.AddSystem<RenderStartMark>(&renderStart);
  auto& render = world.AddSystem<engine::RenderSystem>(std::make_unique<NullBackend>());
  world.AddSystem<RenderEndMark>(&renderEnd);
  engine::AttachUiToRenderSystem(world);
  engine::Audio::Of(world);
  if (!world.scenes().LoadSceneNow("game")) {
    std::fprintf(stderr, "render-frame: the scene 'game' could not be built\n");
    return 1;
  }
  world.RunFrames(kWarmUpFrames, kFrame);

  std::vector<double> renderNs(static_cast<size_t>(frames)), frameNs(static_cast<size_t>(frames));
  std::vector<double> allocs(static_cast<size_t>(frames));
  double renderSum = 0, frameSum = 0;
  for (int i = 0; i < frames; ++i) {
    uint64_t before = bench::Allocations();
    auto start = Clock::now();
    world.Step(kFrame);
    auto end = Clock::now();
    allocs[static_cast<size_t>(i)] = static_cast<double>(bench::Allocations() - before);
    double r = std::chrono::duration<double, std::nano>(renderEnd - renderStart).count();
    double f = std::chrono::duration<double, std::nano>(end - start).count();
    renderNs[static_cast<size_t>(i)] = r;
    frameNs[static_cast<size_t>(i)] = f;
    renderSum += r;
    frameSum += f;
  }
  const engine::RenderStats& st = render.stats();
  std::printf("bench=render-frame scene=game frames=%d objects=%zu draw_calls=%d instances=%d "
              "render_ns_per_frame=%.0f render_ns_median=%.0f frame_ns_per_frame=%.0f frame_ns_median=%.0f "
              "allocs_per_frame=%.0f\n",
              frames, world.liveObjectCount(), st.drawCalls, st.instances, renderSum / frames, Median(renderNs),
              frameSum / frames, Median(frameNs), Median(allocs));
  return 0;
}

const bench::Registrar kRenderFrame("render-frame", RenderFrame);

}  // namespace
