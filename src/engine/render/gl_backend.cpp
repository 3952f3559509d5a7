/*
 * Draws scene batches and 2D painter batches with OpenGL ES 3, and keeps GPU copies of meshes and
 * textures under their serial numbers. BeginFrame comes first in a frame, as it stores the size
 * that DrawScene and Draw2D use for their viewport; EndFrame then reports GL errors. DrawScene
 * uploads the instances and dynamic geometry, renders shadow casters if the view has shadows, then
 * walks the batches in list order and picks a program by kind. GPU copies are made on first use,
 * refreshed when the source's version changes, and dropped once the source has died. The GL
 * context must be current throughout, destruction included.
 */
#include "engine/render/gl_backend.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/render/gl_program.h"
#include "engine/render/gl_shadow_map.h"
#include "engine/render/leak_check.h"

namespace engine {

namespace {

// Locations 0 to 3 read the mesh's vertices and 4 to 9 advance once per instance, so the numbers
// must match Upload and SetInstanceAttribs. The mesh and decal programs share this stage. Decal
// batches carry an index in iUvST.x, and adding 0.5 before the cut to int rounds it: 2.9999 gives
// 3, not 2.
constexpr const char* kMeshVS = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 iModel0;
layout(location = 5) in vec4 iModel1;
layout(location = 6) in vec4 iModel2;
layout(location = 7) in vec4 iModel3;
layout(location = 8) in vec4 iColor;
layout(location = 9) in vec4 iUvST;
uniform mat4 uViewProj;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec3 vWorld;
flat out int vDecal;  // decal passes: which of the batch's decals this copy of the receiver takes
void main() {
  mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
  vDecal = int(iUvST.x + 0.5);
  vec4 w = model * vec4(aPos, 1.0);
  vWorld = w.xyz;
  vNormal = mat3(model) * aNormal;
  vUv = aUv * iUvST.xy + iUvST.zw;
  vColor = aColor * iColor;
  gl_Position = uViewProj * w;
}
)";

// The lit mesh shader, in two halves around the shadow sampling lines (gl_shadow_map.h).
constexpr const char* kMeshFSHead = R"(#version 300 es
precision mediump float;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in highp vec3 vWorld;
uniform sampler2D uTex;
uniform int uLit;
uniform int uDistort;
uniform float uTime;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform int uMaterialize;
uniform vec4 uCenter;
out vec4 fragColor;
)";

constexpr const char* kMeshFSMain = R"(
void main() {
  vec2 uv = vUv;
  if (uDistort == 1) uv += 0.015 * vec2(sin(uv.y * 23.0 + uTime * 3.1), cos(uv.x * 19.0 + uTime * 2.3));
  float edge = 0.0;
  if (uMaterialize == 1) {
    // A front rises from the centre every 4 s; cells of a coarse grid step ahead or lag behind,
    // so the surface builds up in blocks under a glowing band.
    float front = mod(uTime * 0.6, 2.4) - 0.2;
    // The hash needs full precision: mediump may be half floats, which have no fraction there.
    highp vec3 cell = floor(vWorld * 10.0);
    highp float jitter = fract(sin(dot(cell, vec3(12.9898, 78.233, 37.719))) * 43758.5453) * 0.2;
    float above = vWorld.y - uCenter.y - front + jitter;
    if (above > 0.0) discard;
    edge = smoothstep(-0.3, 0.0, above);
    edge *= edge;
  }
  vec4 c = texture(uTex, uv) * vColor;
  if (uLit == 1) {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;  // the back of a double-sided surface is lit as its own side
    float d = max(dot(n, -uLightDir), 0.0);
    if (d > 0.0) d *= ShadowLight(vWorld);  // surfaces turned away are in their own shade
    c.rgb *= uAmbient + uLightColor * d;
  }
  c.rgb = mix(c.rgb, vec3(0.35, 0.95, 1.0) * 1.6, edge);
  fragColor = c;
}
)";

// The decal arrays hold kMaxDecalsPerBatch entries: 7 uniform vectors each, 196 in all, within
// the 224 fragment uniform vectors every GLES 3 device offers.
static_assert(kMaxDecalsPerBatch == 28, "the decal shader's arrays are sized for 28 decals");
// Projects each fragment's world position into the projector's volume and discards what falls
// outside, so the picture's border is not smeared beyond it. The test on w comes before the
// division because a negative w would mirror points from behind the projector into the volume.
// Clip space y points up while v runs down: ndc (0, 1) reads uv (0.5, 0) before scale and offset.
constexpr const char* kDecalFS = R"(#version 300 es
precision highp float;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec3 vWorld;
flat in int vDecal;
uniform sampler2D uTex;
uniform mat4 uDecalVP[28];
uniform vec4 uDecalColor[28];
uniform vec4 uDecalST[28];
uniform vec3 uDecalDir[28];
out vec4 fragColor;
void main() {
  int i = clamp(vDecal, 0, 27);
  vec4 p = uDecalVP[i] * vec4(vWorld, 1.0);
  if (p.w <= 0.0) discard;
  vec3 ndc = p.xyz / p.w;
  if (any(greaterThan(abs(ndc), vec3(1.0)))) discard;
  // Only surfaces that face the projector take the picture.
  if (dot(normalize(vNormal), uDecalDir[i]) >= 0.0) discard;
  vec2 uv = vec2(ndc.x * 0.5 + 0.5, 0.5 - ndc.y * 0.5) * uDecalST[i].xy + uDecalST[i].zw;
  fragColor = texture(uTex, uv) * uDecalColor[i];
}
)";

// There is no model matrix and no normal, so this geometry is neither instanced nor lit. Locations
// 0, 2 and 3 must match the pointers DrawScene sets on dynVao.
constexpr const char* kDynamicVS = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// The wobble is the same formula as in the mesh shader, so a distorting texture moves alike on
// both; change the two together. Each uv axis shifts by at most 0.015.
constexpr const char* kDynamicFS = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
uniform int uDistort;
uniform float uTime;
out vec4 fragColor;
void main() {
  vec2 uv = vUv;
  if (uDistort == 1) uv += 0.015 * vec2(sin(uv.y * 23.0 + uTime * 3.1), cos(uv.x * 19.0 + uTime * 2.3));
  fragColor = texture(uTex, uv) * vColor;
}
)";

// Takes positions in pixels with the origin at the top left and y downwards. On an 800 by 600
// screen, (400, 0) becomes clip (0, 1), the middle of the top edge.
constexpr const char* k2DVS = R"(#version 300 es
layout(location = 0) in vec2 aPos;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

constexpr const char* k2DFS = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() { fragColor = texture(uTex, vUv) * vColor; }
)";

// One set of uniform locations serves all four programs. A uniform that a program does not have
// stays at -1, which GL ignores when a value is set.
struct Program {
  GLuint id = 0;
  GLint viewProj = -1, tex = -1, lit = -1, distort = -1, time = -1, lightDir = -1, lightColor = -1, ambient = -1;
  GLint screen = -1, decalVP = -1, decalColor = -1, decalST = -1, decalDir = -1;
  GLint materialize = -1, center = -1;
  GLint shadowVP = -1, shadowMap = -1, shadows = -1, shadowStrength = -1;

  // Returns false with the reason in error when linking fails, and leaves id at 0 so that the
  // destructor skips it.
  bool Build(const char* vs, const char* fs, std::string& error) {
    id = LinkGlProgram(vs, fs, "scene", error);
    if (!id) return false;
    auto loc = [&](const char* n) { return glGetUniformLocation(id, n); };
    viewProj = loc("uViewProj");
    tex = loc("uTex");
    lit = loc("uLit");
    distort = loc("uDistort");
    time = loc("uTime");
    lightDir = loc("uLightDir");
    lightColor = loc("uLightColor");
    ambient = loc("uAmbient");
    screen = loc("uScreen");
    // The location of element 0 lets one glUniform call with a count fill the array from its
    // start.
    decalVP = loc("uDecalVP[0]");
    decalColor = loc("uDecalColor[0]");
    decalST = loc("uDecalST[0]");
    decalDir = loc("uDecalDir[0]");
    materialize = loc("uMaterialize");
    center = loc("uCenter");
    shadowVP = loc("uShadowVP");
    shadowMap = loc("uShadowMap");
    shadows = loc("uShadows");
    shadowStrength = loc("uShadowStrength");
    return true;
  }
};

// The GPU side of one mesh. The weak pointer does not keep the mesh alive; it only lets Purge see
// that the mesh is gone.
struct GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  uint32_t version = 0;
  GLsizei indexCount = 0;
  std::weak_ptr<const Mesh> source;
};

struct GpuTexture {
  GLuint id = 0;
  uint32_t version = 0;
  std::weak_ptr<Texture> source;
};

// A growing stream buffer refilled every frame.
struct StreamBuffer {
  // Created on the first Upload, so it stays 0 for a buffer that was never used.
  GLuint id = 0;
  // In bytes, and it never shrinks. Growing at least doubles it, so slowly rising sizes do not
  // reallocate each time: with 1000 bytes held, a need of 1200 allocates 2000 and a need of 5000
  // allocates 5000.
  size_t capacity = 0;
  void Upload(GLenum target, const void* data, size_t bytes) {
    if (!id) glGenBuffers(1, &id);
    glBindBuffer(target, id);
    if (bytes > capacity) {
      capacity = std::max(bytes, capacity * 2);
      glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
    }
    if (bytes) glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
  }
};

}  // namespace

// Owns every GL object of the backend except what GlShadowMap manages itself.
struct GlesBackend::Impl {
  Program mesh, decal, dynamic, flat;
  GlShadowMap shadow;
  std::unordered_map<uint64_t, GpuMesh> meshes;
  std::unordered_map<uint64_t, GpuTexture> textures;
  StreamBuffer instances, dynVerts, dynIdx, verts2D, idx2D;
  GLuint dynVao = 0, vao2D = 0;
  int width = 1, height = 1;
  long frame = 0;
  int errorsReported = 0;

  // Also runs after a failed Build, when some programs were never linked, hence the checks for 0.
  ~Impl() {
    for (auto& [k, m] : meshes) Free(m);
    for (auto& [k, t] : textures) glDeleteTextures(1, &t.id);
    for (StreamBuffer* b : {&instances, &dynVerts, &dynIdx, &verts2D, &idx2D})
      if (b->id) glDeleteBuffers(1, &b->id);
    if (dynVao) glDeleteVertexArrays(1, &dynVao);
    if (vao2D) glDeleteVertexArrays(1, &vao2D);
    for (Program* p : {&mesh, &decal, &dynamic, &flat})
      if (p->id) glDeleteProgram(p->id);
  }

  // The names are copied because GL wants pointers to them. The map entry keeps its stale names,
  // so callers must drop it right afterwards.
  static void Free(const GpuMesh& m) {
    GLuint vao = m.vao, vbo = m.vbo, ibo = m.ibo;
    glDeleteVertexArrays(1, &vao);
    glDeleteBuffers(1, &vbo);
    glDeleteBuffers(1, &ibo);
  }

  // Stops at the first program that fails, so error describes that one. The order of the three
  // joined strings matters: the head opens with the version line and declares the inputs that the
  // later parts use.
  bool Build(std::string& error) {
    const std::string meshFS = std::string(kMeshFSHead) + kShadowSamplingGlsl + kMeshFSMain;
    return shadow.Build(error) && mesh.Build(kMeshVS, meshFS.c_str(), error) && decal.Build(kMeshVS, kDecalFS, error) &&
           dynamic.Build(kDynamicVS, kDynamicFS, error) && flat.Build(k2DVS, k2DFS, error);
  }

  // Returns the up-to-date GPU copy. An unchanged mesh costs one map lookup; a changed one is
  // refilled under the same GL names. No vertex array is left bound after a refill, and none is
  // bound on the quick path, so callers bind g.vao themselves.
  GpuMesh& Upload(const std::shared_ptr<const Mesh>& m) {
    GpuMesh& g = meshes[m->serial()];
    if (g.vao && g.version == m->version()) return g;
    if (!g.vao) {
      glGenVertexArrays(1, &g.vao);
      glGenBuffers(1, &g.vbo);
      glGenBuffers(1, &g.ibo);
    }
    g.source = m;
    g.version = m->version();
    g.indexCount = static_cast<GLsizei>(m->indices().size());
    // The vertex array has to be bound before the index buffer, because it records that binding;
    // the later draws rely on it and never bind the index buffer again.
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m->vertices().size_bytes()), m->vertices().data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m->indices().size_bytes()), m->indices().data(), GL_STATIC_DRAW);
    auto attrib = [](GLuint loc, GLint n, size_t offset) {
      glEnableVertexAttribArray(loc);
      glVertexAttribPointer(loc, n, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(offset));
    };
    attrib(0, 3, offsetof(Vertex, position));
    attrib(1, 3, offsetof(Vertex, normal));
    attrib(2, 2, offsetof(Vertex, uv));
    attrib(3, 4, offsetof(Vertex, color));
    // A divisor of 1 makes these six advance per instance instead of per vertex. Their pointers
    // are left to SetInstanceAttribs, since they change with each batch.
    for (GLuint loc = 4; loc <= 9; ++loc) {
      glEnableVertexAttribArray(loc);
      glVertexAttribDivisor(loc, 1);
    }
    glBindVertexArray(0);
    return g;
  }

  // Selects unit 0 itself, so the shadow map's unit is not disturbed and the uTex samplers can
  // stay at 0. A null texture falls back to white, which leaves the vertex colour unchanged.
  void BindTexture(const std::shared_ptr<Texture>& t) {
    const std::shared_ptr<Texture>& tex = t ? t : Texture::White();
    GpuTexture& g = textures[tex->serial()];
    if (!g.id) glGenTextures(1, &g.id);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, g.id);
    // A new entry counts as version 0, so the first upload needs a texture version other than 0.
    // Filter and wrap are read only here, along with the pixels.
    if (g.version != tex->version()) {
      g.version = tex->version();
      g.source = tex;
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, tex->width(), tex->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, tex->pixels().data());
      GLint filter = tex->filter() == TextureFilter::Nearest ? GL_NEAREST : GL_LINEAR;
      GLint wrap = tex->wrap() == TextureWrap::Clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
      // Only level 0 is uploaded, and GL's default minifying filter expects mipmaps; without this
      // setting the texture would be incomplete and sample as black.
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    }
  }

  // Drops GPU copies of meshes and textures nobody holds any more.
  void Purge() {
    // GL objects have no destructor of their own, so they are freed before their entry is erased.
    std::erase_if(meshes, [](auto& kv) {
      if (!kv.second.source.expired()) return false;
      Free(kv.second);
      return true;
    });
    std::erase_if(textures, [](auto& kv) {
      if (!kv.second.source.expired()) return false;
      GLuint id = kv.second.id;
      glDeleteTextures(1, &id);
      return true;
    });
  }

  // Sets blending, depth writes and culling in full for each batch, so nothing leaks over from the
  // batch before. Multiply yields source times destination, and its source alpha has no effect on
  // the colour.
  static void ApplyLook(const ShaderLook& look) {
    if (look.blend == BlendMode::Opaque) {
      glDisable(GL_BLEND);
    } else {
      glEnable(GL_BLEND);
      switch (look.blend) {
        case BlendMode::Alpha: glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA); break;
        case BlendMode::Additive: glBlendFunc(GL_SRC_ALPHA, GL_ONE); break;
        case BlendMode::Multiply: glBlendFunc(GL_DST_COLOR, GL_ZERO); break;
        case BlendMode::Opaque: break;
      }
    }
    glDepthMask(look.depthWrite ? GL_TRUE : GL_FALSE);
    if (look.doubleSided) glDisable(GL_CULL_FACE);
    else glEnable(GL_CULL_FACE);
  }

  // GLES 3.0 has no base instance for draws, so the batch's range is chosen by shifting the
  // pointers: with 96-byte instances, first = 10 starts at byte 960. The pointers go into the
  // bound vertex array and capture the bound buffer, so the mesh's vertex array must be bound
  // before this call.
  void SetInstanceAttribs(uint32_t first) {
    glBindBuffer(GL_ARRAY_BUFFER, instances.id);
    size_t base = first * sizeof(MeshInstance);
    for (GLuint k = 0; k < 4; ++k)
      glVertexAttribPointer(4 + k, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
                            reinterpret_cast<const void*>(base + offsetof(MeshInstance, model) + k * 16));
    glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance), reinterpret_cast<const void*>(base + offsetof(MeshInstance, color)));
    glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
                          reinterpret_cast<const void*>(base + offsetof(MeshInstance, uvScaleOffset)));
  }

  // The casters of the main light's shadow: opaque lit meshes whose shader casts.
  void DrawShadowCasters(const CameraView& view, const DrawList& list) {
    // Reads the instance ranges of the normal batches, so DrawScene must have filled the instance
    // buffer already. Casters are drawn without binding their textures or applying their looks.
    shadow.Begin(view.shadowViewProjection);
    for (const DrawBatch& b : list.batches) {
      if (!b.count || b.kind != DrawKind::Mesh || !b.look.lit || !b.look.castsShadows || b.look.blend != BlendMode::Opaque)
        continue;
      if (!b.mesh || b.mesh->indices().empty()) continue;
      GpuMesh& g = Upload(b.mesh);
      glBindVertexArray(g.vao);
      SetInstanceAttribs(b.first);
      glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(b.count));
    }
    glBindVertexArray(0);
    shadow.End();
  }

  void DrawScene(const CameraView& view, const DrawList& list) {
    // Comes before the shadow pass because casters and visible meshes share this buffer.
    instances.Upload(GL_ARRAY_BUFFER, list.instances.data(), list.instances.size() * sizeof(MeshInstance));
    glFrontFace(GL_CW);  // clockwise front faces, as the meshes are built
    if (view.shadows) DrawShadowCasters(view, list);
    shadow.Bind();
    // Set again after the shadow pass, so the scene covers the whole target whatever size that
    // pass drew at.
    glViewport(0, 0, width, height);
    // glClear obeys the depth mask; with writes still off from a transparent batch, the depth
    // buffer would keep its old content.
    glDepthMask(GL_TRUE);
    if (view.clearColor) {
      glClearColor(view.background.r, view.background.g, view.background.b, view.background.a);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else {
      // Keeps the picture drawn so far and lets this camera draw over it, with depth starting
      // afresh.
      glClear(GL_DEPTH_BUFFER_BIT);
    }
    glEnable(GL_DEPTH_TEST);
    // Less-or-equal lets a surface drawn a second time at the same depth pass, which later passes
    // over the same mesh need.
    glDepthFunc(GL_LEQUAL);
    glCullFace(GL_BACK);
    if (!list.vertices.empty()) {
      if (!dynVao) {
        glGenVertexArrays(1, &dynVao);
      }
      // Must be bound before dynIdx.Upload, so that the index buffer binding is recorded in it for
      // DrawDynamicBatch.
      glBindVertexArray(dynVao);
      dynVerts.Upload(GL_ARRAY_BUFFER, list.vertices.data(), list.vertices.size() * sizeof(DynamicVertex));
      dynIdx.Upload(GL_ELEMENT_ARRAY_BUFFER, list.indices.data(), list.indices.size() * sizeof(uint32_t));
      glEnableVertexAttribArray(0);
      glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(DynamicVertex), reinterpret_cast<const void*>(offsetof(DynamicVertex, position)));
      glEnableVertexAttribArray(2);
      glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(DynamicVertex), reinterpret_cast<const void*>(offsetof(DynamicVertex, uv)));
      glEnableVertexAttribArray(3);
      glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(DynamicVertex), reinterpret_cast<const void*>(offsetof(DynamicVertex, color)));
      glBindVertexArray(0);
    }
    for (const DrawBatch& b : list.batches) {
      if (!b.count) continue;
      // Runs before the draw functions because DrawDecalBatch overrides some of this state.
      ApplyLook(b.look);
      switch (b.kind) {
        case DrawKind::Mesh: DrawMeshBatch(view, b); break;
        case DrawKind::Decal: DrawDecalBatch(view, list, b); break;
        case DrawKind::Dynamic: DrawDynamicBatch(view, b); break;
      }
    }
    glBindVertexArray(0);
    // Leaves depth writes on for whatever clears or draws next, even if the last batch turned them
    // off.
    glDepthMask(GL_TRUE);
    glDisable(GL_POLYGON_OFFSET_FILL);
  }

  // Sets every uniform for each batch, since look, texture and sweep centre can differ between
  // neighbours. A batch without a mesh or indices is skipped.
  void DrawMeshBatch(const CameraView& view, const DrawBatch& b) {
    if (!b.mesh || b.mesh->indices().empty()) return;
    glUseProgram(mesh.id);
    glUniformMatrix4fv(mesh.viewProj, 1, GL_FALSE, view.viewProjection.m);
    glUniform1i(mesh.tex, 0);
    glUniform1i(mesh.lit, b.look.lit ? 1 : 0);
    glUniform1i(mesh.distort, b.distort ? 1 : 0);
    glUniform1i(mesh.materialize, b.look.materialize ? 1 : 0);
    glUniform4f(mesh.center, b.sweepCenter.x, b.sweepCenter.y, b.sweepCenter.z, b.sweepCenter.w);
    glUniform1f(mesh.time, view.time);
    // The shader takes the dot product with this vector and does not normalise it, so its length
    // would otherwise scale the brightness.
    Vec3 l = view.lightDirection.Normalized();
    glUniform3f(mesh.lightDir, l.x, l.y, l.z);
    glUniform3f(mesh.lightColor, view.lightColor.r, view.lightColor.g, view.lightColor.b);
    glUniform3f(mesh.ambient, view.ambient.r, view.ambient.g, view.ambient.b);
    // Set even when shadows are off. At its default of 0 the sampler would share a unit with uTex,
    // and GL rejects a draw in which samplers of different types do so.
    glUniform1i(mesh.shadowMap, static_cast<GLint>(GlShadowMap::kShadowUnit));
    glUniform1i(mesh.shadows, view.shadows && b.look.lit ? 1 : 0);
    glUniform1f(mesh.shadowStrength, view.shadowStrength);
    glUniformMatrix4fv(mesh.shadowVP, 1, GL_FALSE, view.shadowViewProjection.m);
    BindTexture(b.texture);
    GpuMesh& g = Upload(b.mesh);
    glBindVertexArray(g.vao);
    SetInstanceAttribs(b.first);
    glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(b.count));
  }

  void DrawDecalBatch(const CameraView& view, const DrawList& list, const DrawBatch& b) {
    // Caps the count at what the local arrays and the shader's uniform arrays hold.
    int n = std::min(b.decalCount, kMaxDecalsPerBatch);
    // A range that runs past the list drops the whole batch: decal 5 with 28 decals needs 33
    // entries, so a list of 30 draws nothing.
    if (!b.mesh || b.decal < 0 || n <= 0 || b.decal + n > static_cast<int>(list.decals.size())) return;
    // The batch's decals side by side, as the shader's arrays want them.
    float vp[kMaxDecalsPerBatch * 16], color[kMaxDecalsPerBatch * 4], st[kMaxDecalsPerBatch * 4], dir[kMaxDecalsPerBatch * 3];
    for (int i = 0; i < n; ++i) {
      const DecalInfo& d = list.decals[static_cast<size_t>(b.decal + i)];
      std::copy(d.viewProjection.m, d.viewProjection.m + 16, vp + i * 16);
      const float c[4] = {d.color.r, d.color.g, d.color.b, d.color.a};
      std::copy(c, c + 4, color + i * 4);
      const float s4[4] = {d.uvScaleOffset.x, d.uvScaleOffset.y, d.uvScaleOffset.z, d.uvScaleOffset.w};
      std::copy(s4, s4 + 4, st + i * 4);
      const float d3[3] = {d.direction.x, d.direction.y, d.direction.z};
      std::copy(d3, d3 + 3, dir + i * 3);
    }
    glUseProgram(decal.id);
    glUniformMatrix4fv(decal.viewProj, 1, GL_FALSE, view.viewProjection.m);
    glUniformMatrix4fv(decal.decalVP, n, GL_FALSE, vp);
    glUniform4fv(decal.decalColor, n, color);
    glUniform4fv(decal.decalST, n, st);
    glUniform3fv(decal.decalDir, n, dir);
    glUniform1i(decal.tex, 0);
    BindTexture(b.texture);
    // Drawn over the receiver's own surface: pull it slightly towards the camera.
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Negative values move the depth nearer. Without them, rounding could make the decal flicker
    // against the surface it lies on. The offset is switched off after the draw so that later
    // batches are not shifted too.
    glPolygonOffset(-1.0f, -2.0f);
    glDepthMask(GL_FALSE);
    // An opaque look would write the picture's transparent parts as solid colour, so such decals
    // are blended by alpha instead.
    if (b.look.blend == BlendMode::Opaque) {
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    GpuMesh& g = Upload(b.mesh);
    glBindVertexArray(g.vao);
    SetInstanceAttribs(b.first);
    glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(b.count));
    glDisable(GL_POLYGON_OFFSET_FILL);
  }

  // Relies on DrawScene having filled dynVao and its buffers for this list.
  void DrawDynamicBatch(const CameraView& view, const DrawBatch& b) {
    glUseProgram(dynamic.id);
    glUniformMatrix4fv(dynamic.viewProj, 1, GL_FALSE, view.viewProjection.m);
    glUniform1i(dynamic.tex, 0);
    glUniform1i(dynamic.distort, b.distort ? 1 : 0);
    glUniform1f(dynamic.time, view.time);
    BindTexture(b.texture);
    glBindVertexArray(dynVao);
    // With an index buffer bound, the pointer argument is a byte offset: first = 6 starts at byte
    // 24.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.count), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(static_cast<size_t>(b.first) * sizeof(uint32_t)));
  }

  // Later batches cover earlier ones, since depth testing is off and painting order alone decides.
  // Culling is off too, so the winding of the shapes does not matter.
  void Draw2D(const Screen& screen, const Painter2D& p) {
    if (p.batches().empty()) return;
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(flat.id);
    // At least 1 in each direction, because the shader divides by it.
    glUniform2f(flat.screen, static_cast<float>(std::max(1, screen.width)), static_cast<float>(std::max(1, screen.height)));
    glUniform1i(flat.tex, 0);
    if (!vao2D) glGenVertexArrays(1, &vao2D);
    glBindVertexArray(vao2D);
    // Both uploads need vao2D bound, as it records the index buffer.
    verts2D.Upload(GL_ARRAY_BUFFER, p.vertices().data(), p.vertices().size_bytes());
    idx2D.Upload(GL_ELEMENT_ARRAY_BUFFER, p.indices().data(), p.indices().size_bytes());
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), reinterpret_cast<const void*>(offsetof(Vertex2D, position)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), reinterpret_cast<const void*>(offsetof(Vertex2D, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), reinterpret_cast<const void*>(offsetof(Vertex2D, color)));
    for (const Painter2D::Batch& b : p.batches()) {
      if (!b.indexCount) continue;
      BindTexture(b.texture);
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT,
                     reinterpret_cast<const void*>(static_cast<size_t>(b.firstIndex) * sizeof(uint32_t)));
    }
    glBindVertexArray(0);
    glEnable(GL_DEPTH_TEST);
  }
};

GlesBackend::GlesBackend() : impl_(std::make_unique<Impl>()) {}
// Defined here, where Impl is complete, because unique_ptr needs the full type to delete it.
GlesBackend::~GlesBackend() = default;

// Returns null with the reason in error if a shader fails to build; the half-built backend then
// frees what it had made.
std::unique_ptr<GlesBackend> GlesBackend::Create(std::string& error) {
  std::unique_ptr<GlesBackend> b(new GlesBackend());
  IgnoreLibraryLeaks shaderCompiler;
  if (!b->impl_->Build(error)) return nullptr;
  return b;
}

std::string GlesBackend::rendererName() const {
  // glGetString gives null on failure, for instance without a current context, and a string must
  // not be built from null.
  const auto* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return r ? r : "";
}

// Clears the whole target to black, so areas that no camera covers do not show an old frame. A
// minimised window of size 0 counts as 1 by 1.
void GlesBackend::BeginFrame(const Screen& screen) {
  impl_->width = std::max(1, screen.width);
  impl_->height = std::max(1, screen.height);
  // The sweep walks both maps, so it runs only every 600 frames; a dead mesh's GPU copy may linger
  // until then.
  if (++impl_->frame % 600 == 0) impl_->Purge();
  glViewport(0, 0, impl_->width, impl_->height);
  glDepthMask(GL_TRUE);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// The driver compiles state variants lazily on the first draws that need them.
void GlesBackend::DrawScene(const CameraView& view, const DrawList& list) {
  IgnoreLibraryLeaks driverVariants;
  impl_->DrawScene(view, list);
}

void GlesBackend::Draw2D(const Screen& screen, const Painter2D& painter) {
  IgnoreLibraryLeaks driverVariants;
  impl_->Draw2D(screen, painter);
}

// The error is read, and thereby cleared, even after the limit of five warnings is reached.
void GlesBackend::EndFrame() {
  // A fault that repeats every frame is reported a few times, not sixty times a second.
  if (GLenum e = glGetError(); e != GL_NO_ERROR && impl_->errorsReported < 5) {
    ++impl_->errorsReported;
    Log::Warning("GL error 0x", std::hex, e, " this frame");
  }
}

// Reads from the lower left corner of the framebuffer bound for reading. Returns false for an
// empty size without touching out; after a failed read, out has already been resized.
bool GlesBackend::ReadPixels(int width, int height, std::vector<Rgba8>& out) {
  if (width <= 0 || height <= 0) return false;
  out.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
  if (glGetError() != GL_NO_ERROR) {
    Log::Error("Screenshot: reading the picture back failed");
    return false;
  }
  // GL reads bottom row first; pictures go top row first.
  for (int y = 0; y < height / 2; ++y)
    std::swap_ranges(out.begin() + y * width, out.begin() + (y + 1) * width, out.begin() + (height - 1 - y) * width);
  return true;
}

}  // namespace engine
