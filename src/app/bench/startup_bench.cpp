// startup [SCENE...] [--runs N]: the headless start-up of the desktop program, from an empty
// world to the end of the first frame of each scene (every registered scene by default): the
// world and its store (as a returning player has it), the systems, the headless application, the
// scene's build and one frame.
// Each scene is started N times (default 15) in fresh worlds; the medians are printed, in ms:
// wall-clock time, and the process's CPU time (which a busy machine disturbs much less).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <time.h>
#include <unistd.h>

#include "app/bench/bench.h"
#include "content/registry.h"
#include "engine/audio/audio.h"
#include "engine/core/app_events.h"
#include "engine/core/world.h"
#include "engine/platform/application.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_render.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double CpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

struct Timing {
  double wallMs = -1;
  double cpuMs = -1;
};

// One start-up the way `arena --headless --scene NAME` makes it; the time to its first frame.
Timing StartOnce(const std::string& scene, const fs::path& dataDir) {
  const double cpu0 = CpuMs();
  const auto t0 = Clock::now();
  engine::WorldOptions options;
  options.settingsPath = (dataDir / "settings.db").string();
  engine::World world(options);
  content::RegisterAll(world);
  engine::EventSystem::Install(world);
  engine::AppEvents::Install(world);
  engine::ApplicationOptions appOptions;
  appOptions.headless = true;
  engine::Application app(world, appOptions);
  std::string error;
  if (!app.Open(error)) return {};
  engine::AttachUiToRenderSystem(world);
  engine::Audio::Of(world);
  if (!world.scenes().LoadSceneNow(scene)) return {};
  app.Frame();
  return {bench::Seconds(t0) * 1000.0, CpuMs() - cpu0};
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

int Startup(const bench::Args& args) {
  std::vector<std::string> scenes;
  int runs = 15;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--runs" && i + 1 < args.size())
      runs = std::max(1, std::atoi(args[++i].c_str()));
    else
      scenes.push_back(args[i]);
  }
  if (scenes.empty()) {
    engine::World probe;
    content::RegisterAll(probe);
    for (const auto& s : probe.scenes().registered()) scenes.push_back(s.name);
  }
  const fs::path dataDir = fs::temp_directory_path() / ("arena-bench-startup-" + std::to_string(::getpid()));
  int rc = 0;
  for (const std::string& scene : scenes) {
    std::vector<double> wall, cpu;
    // A returning player's start: the store is there already (made by a first, untimed start).
    fs::remove_all(dataDir);
    fs::create_directories(dataDir);
    StartOnce(scene, dataDir);
    for (int r = 0; r < runs; ++r) {
      const Timing t = StartOnce(scene, dataDir);
      wall.push_back(t.wallMs);
      cpu.push_back(t.cpuMs);
    }
    if (*std::min_element(wall.begin(), wall.end()) < 0) {
      std::fprintf(stderr, "startup: the scene '%s' did not start\n", scene.c_str());
      rc = 1;
      continue;
    }
    std::printf("startup scene=%s runs=%d first_frame_ms=%.2f min_ms=%.2f cpu_ms=%.2f\n", scene.c_str(), runs,
                Median(wall), *std::min_element(wall.begin(), wall.end()), Median(cpu));
  }
  std::error_code ec;
  fs::remove_all(dataDir, ec);
  return rc;
}

const bench::Registrar kStartup("startup", Startup);

}  // namespace
