#pragma once
// The GLES 3 backend's shadow map: a depth texture drawn from the main light before the scene,
// with a depth-only program for instanced meshes. The scene's lit shader reads it through a
// comparison sampler on its own texture unit (kShadowUnit). Used only by gl_backend.cpp.
#include <GLES3/gl3.h>

#include <string>

#include "engine/core/math.h"

namespace engine {

class GlShadowMap {
 public:
  static constexpr int kSize = 512;
  static constexpr GLuint kShadowUnit = 1;

  GlShadowMap() = default;
  GlShadowMap(const GlShadowMap&) = delete;
  GlShadowMap& operator=(const GlShadowMap&) = delete;
  ~GlShadowMap();

  bool Build(std::string& error);
  // Starts drawing casters into the map from `lightViewProjection`: binds its framebuffer and
  // depth program, clears it. Draw instanced meshes (attribute locations as the scene's) after.
  void Begin(const Mat4& lightViewProjection);
  // Back to the window's framebuffer.
  void End();
  // Binds the map (or, with no shadows this frame, a cleared one) on kShadowUnit.
  void Bind() const;

 private:
  GLuint program_ = 0, framebuffer_ = 0, depth_ = 0;
  GLint viewProj_ = -1;
};

// Lines of GLSL the scene's fragment shader includes: `float ShadowLight(vec3 world)` gives 1 in
// the light and 0 in full shadow; uShadows switches it on.
extern const char* const kShadowSamplingGlsl;

}  // namespace engine
