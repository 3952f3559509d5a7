// render-arsenal [FRAMES]: the play scene "game" built headless with one copy of every attack
// object of its weapon bar standing on the floor in front of the target (so every weapon kind is
// on screen at once, firing), drawn through a backend that does nothing. Prints the draw calls
// and instances of a frame and the time of the whole frame, the engine's own gathering, sorting
// and batching included.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/bench/bench.h"
#include "content/registry.h"
#include "engine/audio/audio.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/mesh.h"
#include "engine/render/projector.h"
#include "engine/render/render_system.h"
#include "engine/render/renderer.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_render.h"
#include "game/arena/gameManage.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr float kFrame = 1.0f / 60.0f;

class CountingBackend final : public engine::RenderBackend {
 public:
  void BeginFrame(const engine::Screen&) override {}
  void DrawScene(const engine::CameraView&, const engine::DrawList&) override {}
  void Draw2D(const engine::Screen&, const engine::Painter2D&) override {}
  void EndFrame() override {}
  bool ReadPixels(int, int, std::vector<engine::Rgba8>&) override { return false; }
};

// Rows of weapons on the floor between the camera and the target, facing it.
void PlaceEveryWeapon(engine::World& world, game::gameManage& manager) {
  int i = 0;
  for (auto& weapon : manager.atkObj) {
    if (!weapon) continue;
    float x = -3.0f + static_cast<float>(i % 8) * 0.85f;
    float z = -3.2f + static_cast<float>(i / 8) * 0.9f;
    world.Instantiate(*weapon, {x, 0, z}, engine::Quat::Identity());
    ++i;
  }
}

// What draws: each mesh with the renderers that use it, each projector by its root's name.
void ListDrawnThings(engine::World& world) {
  std::map<const engine::Mesh*, std::pair<int, std::string>> meshes;
  std::map<std::string, int> projectors;
  world.ForEachObject([&](engine::GameObject& o) {
    if (o.isTemplate() || !o.activeInHierarchy()) return;
    if (auto* r = o.GetComponent<engine::MeshRenderer>(); r && r->enabled())
      if (auto* filter = o.GetComponent<engine::MeshFilter>(); filter && filter->mesh()) {
        auto& entry = meshes[filter->mesh().get()];
        if (entry.first++ < 3) entry.second += o.name() + ",";
      }
    if (auto* p = o.GetComponent<engine::Projector>(); p && p->enabled()) {
      const engine::Transform* t = &o.transform();
      while (t->parent() && t->parent()->parent()) t = t->parent();
      ++projectors[t->gameObject().name()];
    }
  });
  for (auto& [mesh, e] : meshes) std::fprintf(stderr, "mesh %s %p x%d: %s\n", mesh->name().c_str(), (const void*)mesh, e.first, e.second.c_str());
  for (auto& [name, n] : projectors) std::fprintf(stderr, "projector under %s: %d\n", name.c_str(), n);
}

int RenderArsenal(const bench::Args& args) {
  int frames = args.empty() ? 600 : std::max(1, std::atoi(args[0].c_str()));
  engine::World world;
  content::RegisterAll(world);
  engine::EventSystem::Install(world);
  auto& render = world.AddSystem<engine::RenderSystem>(std::make_unique<CountingBackend>());
  engine::AttachUiToRenderSystem(world);
  engine::Audio::Of(world);
  if (!world.scenes().LoadSceneNow("game")) {
    std::fprintf(stderr, "render-arsenal: the scene 'game' could not be built\n");
    return 1;
  }
  world.RunFrames(2, kFrame);
  auto* managerObj = world.FindWithTag("gameManage");
  auto* manager = managerObj ? managerObj->GetComponent<game::gameManage>() : nullptr;
  if (!manager) return 1;
  PlaceEveryWeapon(world, *manager);
  world.RunFrames(120, kFrame);
  int maxCalls = 0;
  double sum = 0;
  for (int f = 0; f < frames; ++f) {
    auto start = Clock::now();
    world.Step(kFrame);
    sum += std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    maxCalls = std::max(maxCalls, render.stats().drawCalls);
  }
  const engine::RenderStats& st = render.stats();
  // ARENA_BENCH_LIST=1 lists what each draw call of the last frame drew.
  if (std::getenv("ARENA_BENCH_LIST"))
    for (const auto& b : render.lastDrawList().batches)
      std::fprintf(stderr, "draw: kind=%d lit=%d blend=%d shadow=%d materialize=%d distort=%d mesh=%s texture=%s count=%u decals=%d\n",
                   static_cast<int>(b.kind), b.look.lit, static_cast<int>(b.look.blend), b.look.castsShadows,
                   b.look.materialize, b.distort, b.mesh ? b.mesh->name().c_str() : "-",
                   b.texture ? b.texture->name().c_str() : "-", b.count, b.decalCount);
  if (std::getenv("ARENA_BENCH_LIST")) ListDrawnThings(world);
  std::printf("bench=render-arsenal weapons=%zu frames=%d draw_calls=%d draw_calls_3d=%d draw_calls_2d=%d draw_calls_max=%d instances=%d frame_ns_per_frame=%.0f\n",
              manager->atkObj.size(), frames, st.drawCalls, st.drawCalls3D, st.drawCalls2D, maxCalls, st.instances, sum / frames);
  return 0;
}

const bench::Registrar kRenderArsenal("render-arsenal", RenderArsenal, false);

}  // namespace
