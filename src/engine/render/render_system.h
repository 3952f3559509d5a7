#pragma once
// The drawing system: every frame, for each enabled camera in depth order, it calls the
// camera's pre-render hooks, gathers what is visible into batched draw lists, hands them to the
// backend and calls the post-render hooks; then it paints the 2D layers (user interface, debug
// overlay) on top. Without a backend (headless) the hooks still run and nothing is drawn; the
// draw lists can still be built on request so draw calls can be counted without a GPU.
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/world.h"
#include "engine/render/draw_list.h"
#include "engine/render/painter2d.h"

namespace engine {

class Camera;

struct RenderStats {
  int drawCalls = 0;       // 3D and 2D together
  int drawCalls3D = 0;
  int drawCalls2D = 0;
  int instances = 0;       // mesh instances drawn
  int triangles = 0;
  int cameras = 0;
};

// What draws: the GL ES backend in window runs; tests may plug in a recorder.
class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  virtual void BeginFrame(const Screen& screen) = 0;
  virtual void DrawScene(const CameraView& view, const DrawList& list) = 0;
  virtual void Draw2D(const Screen& screen, const Painter2D& painter) = 0;
  virtual void EndFrame() = 0;
  // Reads the current back buffer as RGBA rows, top row first.
  virtual bool ReadPixels(int width, int height, std::vector<Rgba8>& out) = 0;
};

class RenderSystem : public System {
 public:
  explicit RenderSystem(std::unique_ptr<RenderBackend> backend = nullptr);
  ~RenderSystem() override;

  void Render(World& world) override;

  // Headless: build the draw lists anyway so stats() is filled (tests, benchmarks).
  void SetBuildListsHeadless(bool on) { buildHeadless_ = on; }
  const RenderStats& stats() const { return stats_; }
  RenderBackend* backend() const { return backend_.get(); }
  // Plugs in (or, with null, removes) the drawing backend; the window run does this on opening.
  void SetBackend(std::unique_ptr<RenderBackend> backend) { backend_ = std::move(backend); }

  // 2D painters run after the cameras, in registration order (user interface first, then the
  // overlay). Returns an id for RemovePainter.
  using PaintFn = std::function<void(World&, Painter2D&)>;
  int AddPainter(PaintFn fn, int order = 0);
  void RemovePainter(int id);

  // The draw list of the last camera drawn (tests).
  const DrawList& lastDrawList() const { return list_; }

 private:
  void DrawCamera(World& world, Camera& camera, bool draw);
  struct Painter {
    int id;
    int order;
    PaintFn fn;
  };
  std::unique_ptr<RenderBackend> backend_;
  bool buildHeadless_ = false;
  RenderStats stats_;
  DrawListBuilder builder_;
  DrawList list_;
  Painter2D painter_;
  std::vector<Camera*> cameras_;
  std::vector<Painter> painters_;
  int nextPainter_ = 1;
};

}  // namespace engine
