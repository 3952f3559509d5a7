#pragma once
// The OpenGL ES 3.0 drawing backend. Needs a current GL ES 3.0 context (the Window makes one);
// meshes and textures are uploaded on first use and again when their version changes.
#include <memory>
#include <string>

#include "engine/render/render_system.h"

namespace engine {

class GlesBackend final : public RenderBackend {
 public:
  // Null with `error` set when the shaders do not build (no usable context).
  static std::unique_ptr<GlesBackend> Create(std::string& error);
  ~GlesBackend() override;

  void BeginFrame(const Screen& screen) override;
  void DrawScene(const CameraView& view, const DrawList& list) override;
  void Draw2D(const Screen& screen, const Painter2D& painter) override;
  void EndFrame() override;
  bool ReadPixels(int width, int height, std::vector<Rgba8>& out) override;

  // GL_RENDERER, for logs ("llvmpipe ...").
  std::string rendererName() const;

 private:
  GlesBackend();
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
