#include "engine/render/render_system.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/render_registry.h"

namespace engine {

RenderSystem::RenderSystem(std::unique_ptr<RenderBackend> backend) : backend_(std::move(backend)) {}
RenderSystem::~RenderSystem() = default;

void RenderSystem::Render(World& world) {
  stats_ = {};
  // A copy: the cameras' hooks may enable or disable cameras while they are walked.
  cameras_.clear();
  if (const RenderRegistry* drawn = RenderRegistry::Find(world))
    cameras_.assign(drawn->cameras.items().begin(), drawn->cameras.items().end());
  // Equal depths keep creation order (insertion sort: a handful of cameras, no scratch memory).
  for (size_t i = 1; i < cameras_.size(); ++i)
    for (size_t j = i; j > 0 && cameras_[j]->depth() < cameras_[j - 1]->depth(); --j) std::swap(cameras_[j], cameras_[j - 1]);

  bool draw = backend_ != nullptr;
  if (draw) backend_->BeginFrame(world.screen());
  for (Camera* cam : cameras_) DrawCamera(world, *cam, draw);

  if (draw || buildHeadless_) {
    painter_.Clear();
    for (Painter& p : painters_) p.fn(world, painter_);
    stats_.drawCalls2D = static_cast<int>(painter_.batches().size());
    if (draw) backend_->Draw2D(world.screen(), painter_);
  }
  stats_.drawCalls = stats_.drawCalls3D + stats_.drawCalls2D;
  if (draw) backend_->EndFrame();
}

void RenderSystem::DrawCamera(World& world, Camera& camera, bool draw) {
  // A hook may deactivate the camera's object; a camera gone that way is skipped, not drawn.
  Ref<Camera> alive(camera);
  camera.CallPreRenderHooks();
  if (!alive || !camera.isActiveAndEnabled()) return;
  ++stats_.cameras;
  if (draw || buildHeadless_) {
    builder_.Build(world, camera, list_);
    stats_.drawCalls3D += static_cast<int>(list_.batches.size());
    stats_.instances += list_.instanceCount;
    stats_.triangles += list_.triangleCount;
    if (draw) backend_->DrawScene(builder_.MakeView(world, camera), list_);
  }
  if (alive) camera.CallPostRenderHooks();
}

int RenderSystem::AddPainter(PaintFn fn, int order) {
  int id = nextPainter_++;
  auto at = std::upper_bound(painters_.begin(), painters_.end(), order, [](int o, const Painter& p) { return o < p.order; });
  painters_.insert(at, {id, order, std::move(fn)});
  return id;
}

void RenderSystem::RemovePainter(int id) {
  std::erase_if(painters_, [id](const Painter& p) { return p.id == id; });
}

}  // namespace engine
