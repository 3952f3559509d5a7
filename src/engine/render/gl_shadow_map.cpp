/*
 * Draws depth as seen from the light into a square texture, and supplies the GLSL that compares
 * scene points with it. Build has to succeed before anything else is used. In a frame, Begin sets
 * the state, the caller draws the casters, End returns to framebuffer 0, and Bind makes the
 * texture readable for the lit pass.
 */
#include "engine/render/gl_shadow_map.h"

#include "engine/render/gl_program.h"

namespace engine {

namespace {

// The model matrix arrives as four columns in locations 4 to 7, because one attribute holds at
// most a vec4.
constexpr const char* kDepthVS = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 4) in vec4 iModel0;
layout(location = 5) in vec4 iModel1;
layout(location = 6) in vec4 iModel2;
layout(location = 7) in vec4 iModel3;
uniform mat4 uViewProj;
void main() {
  gl_Position = uViewProj * (mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPos, 1.0));
}
)";

constexpr const char* kDepthFS = R"(#version 300 es
precision mediump float;
void main() {}
)";

}  // namespace

// Clip coordinates go from -1..1 to 0..1 to match texture coordinates and stored depth; points
// outside the map count as lit. The 0.0015 pulls the compared depth towards the light so a surface
// does not shadow itself. With strength 0.8, a lit value of 0 gives 0.2, and 0.5 gives 0.6.
const char* const kShadowSamplingGlsl = R"(
uniform highp mat4 uShadowVP;
uniform mediump sampler2DShadow uShadowMap;
uniform int uShadows;
uniform float uShadowStrength;
float ShadowLight(highp vec3 world) {
  if (uShadows == 0) return 1.0;
  highp vec4 p = uShadowVP * vec4(world, 1.0);
  highp vec3 c = p.xyz / p.w * 0.5 + 0.5;
  if (any(lessThan(c, vec3(0.0))) || any(greaterThan(c, vec3(1.0)))) return 1.0;
  float lit = texture(uShadowMap, vec3(c.xy, c.z - 0.0015));
  return 1.0 - uShadowStrength * (1.0 - lit);
}
)";

// Build can stop part way, so names still 0 are skipped. The GL context must still be current
// here.
GlShadowMap::~GlShadowMap() {
  if (program_) glDeleteProgram(program_);
  if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
  if (depth_) glDeleteTextures(1, &depth_);
}

bool GlShadowMap::Build(std::string& error) {
  program_ = LinkGlProgram(kDepthVS, kDepthFS, "shadow", error);
  if (!program_) return false;
  viewProj_ = glGetUniformLocation(program_, "uViewProj");

  glGenTextures(1, &depth_);
  glBindTexture(GL_TEXTURE_2D, depth_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kSize, kSize, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // A sampler2DShadow needs compare mode: the lookup then yields the result of reference <= stored
  // depth instead of the depth itself.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glBindTexture(GL_TEXTURE_2D, 0);

  glGenFramebuffers(1, &framebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth_, 0);
  // There is no colour attachment, so colour output and reads are turned off.
  GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  // Cleared once, so that a frame without shadows reads "everything lit".
  if (complete) {
    glViewport(0, 0, kSize, kSize);
    glClearDepthf(1.0f);
    glClear(GL_DEPTH_BUFFER_BIT);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!complete) error = "the shadow map's framebuffer is not complete";
  return complete;
}

void GlShadowMap::Begin(const Mat4& lightViewProjection) {
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glViewport(0, 0, kSize, kSize);
  // glClear obeys the depth mask; with writes left off, the previous depths would survive.
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_BLEND);
  // Back faces cast: the lit front faces do not shadow themselves.
  glEnable(GL_CULL_FACE);
  glCullFace(GL_FRONT);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pushes stored depths away from the light, by more on surfaces steeply sloped to it.
  glPolygonOffset(1.5f, 4.0f);
  glUseProgram(program_);
  glUniformMatrix4fv(viewProj_, 1, GL_FALSE, lightViewProjection.m);
}

// The viewport stays at kSize and the depth program stays in use, so set both again before drawing
// the scene.
void GlShadowMap::End() {
  glDisable(GL_POLYGON_OFFSET_FILL);
  glCullFace(GL_BACK);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlShadowMap::Bind() const {
  glActiveTexture(GL_TEXTURE0 + kShadowUnit);
  glBindTexture(GL_TEXTURE_2D, depth_);
  // Unit 0 becomes active again so that later texture binds do not replace the map on its own
  // unit.
  glActiveTexture(GL_TEXTURE0);
}

}  // namespace engine
