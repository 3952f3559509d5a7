#pragma once
// What one camera draws in one frame, already batched: the backend turns every batch into one
// draw call. Built without any GPU, so draw calls can be counted headless.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/mesh.h"
#include "engine/render/shader.h"
#include "engine/render/text.h"
#include "engine/render/texture.h"

namespace engine {

class World;
class Camera;
class Material;
class MeshRenderer;
class ParticleSystem;
class LineRenderer;
class TextMesh;
class Projector;
class RenderRegistry;

struct CameraView {
  Mat4 view, projection, viewProjection;
  Vec3 position, forward, right, up;
  Color background;
  bool clearColor = true;
  Vec3 lightDirection{0.3f, -1.0f, 0.4f};  // direction the light travels
  Color lightColor{0, 0, 0, 1};
  Color ambient{0.5f, 0.5f, 0.5f, 1};
  float time = 0;
  // The main light's shadow: world to the shadow map's clip space (see shadow_map.h).
  bool shadows = false;
  float shadowStrength = 0;
  Mat4 shadowViewProjection;
};

// One mesh copy: its model matrix, colour and "_MainTex" offset (zw) / scale (xy).
struct MeshInstance {
  Mat4 model;
  Color color;
  Vec4 uvScaleOffset{1, 1, 0, 0};
};

// Vertex of geometry built per frame (particles, lines, 3D text), already in world space.
struct DynamicVertex {
  Vec3 position;
  Vec2 uv;
  Color color;
};

enum class DrawKind { Mesh, Dynamic, Decal };

struct DrawBatch {
  DrawKind kind = DrawKind::Mesh;
  ShaderLook look;
  bool distort = false;                     // the wobbling variant is on for this draw
  std::shared_ptr<const Mesh> mesh;         // Mesh, Decal
  std::shared_ptr<Texture> texture;         // never null (white when the material has none)
  uint32_t first = 0, count = 0;            // instances (Mesh, Decal) or indices (Dynamic)
  int decal = -1;                           // Decal: first of its decals in DrawList::decals
  int decalCount = 0;                       // Decal: how many; an instance's uvScaleOffset.x picks one
  Vec4 sweepCenter{};                       // "_Center" of a materialising material
};

struct DecalInfo {
  Mat4 viewProjection;  // world to projector clip space
  Color color;
  Vec4 uvScaleOffset{1, 1, 0, 0};
  Vec3 direction;       // projection axis, to skip surfaces facing away
};

// Decals of one look and texture on one receiver mesh share a draw call, this many at a time
// (as many as the GLES 3 decal shader's uniforms hold).
inline constexpr int kMaxDecalsPerBatch = 28;

struct DrawList {
  std::vector<DrawBatch> batches;  // in drawing order
  std::vector<MeshInstance> instances;
  std::vector<DynamicVertex> vertices;
  std::vector<uint32_t> indices;
  std::vector<DecalInfo> decals;
  int instanceCount = 0;
  int triangleCount = 0;
  void Clear();
};

// Gathers the visible renderers of a world for one camera from its RenderRegistry. Keeps its
// scratch memory between frames, so steady-state frames do not allocate.
class DrawListBuilder {
 public:
  void Build(World& world, const Camera& camera, DrawList& out);
  CameraView MakeView(World& world, const Camera& camera) const;

 private:
  struct Item {
    uint64_t key = 0;  // groups equal look, texture and mesh next to each other
    float depth = 0;
    int order = 0;
    uint32_t seq = 0;  // gathering order: ties keep it, without a stable sort's scratch memory
    DrawKind kind = DrawKind::Mesh;
    ShaderLook look;
    bool distort = false;
    std::shared_ptr<const Mesh> mesh;
    std::shared_ptr<Texture> texture;
    MeshInstance instance;                 // Mesh
    Vec4 sweepCenter{};                    // Mesh with a materialising look
    uint32_t firstIndex = 0, indexCount = 0;  // Dynamic: range of scratchIndices_
  };
  void GatherMeshes(const CameraView& view);
  void GatherDynamic(World& world, const CameraView& view, DrawList& out);
  void GatherDecals(DrawList& out);
  void EmitBatches(std::vector<Item>& items, DrawList& out);
  void AddParticles(const ParticleSystem& ps, const CameraView& view, DrawList& out);
  void AddLine(const LineRenderer& line, const CameraView& view, DrawList& out);
  void AddText(const TextMesh& text, const CameraView& view, DrawList& out);
  Item& NewDynamicItem(const Material& material, const std::shared_ptr<Texture>& texture, uint32_t firstIndex,
                       int order, float depth);

  std::vector<Item> opaque_, transparent_;
  std::vector<uint32_t> scratchIndices_;
  // What draws in the world being built, listed as it is enabled and disabled.
  const RenderRegistry* drawn_ = nullptr;
  // One receiver inside one projector's volume.
  struct DecalHit {
    const Texture* texture;
    uint64_t look;
    const Mesh* mesh;
    int projector;  // index into decalSources_
    std::shared_ptr<const Mesh> meshRef;
    Mat4 model;
  };
  struct DecalSource {
    DecalInfo info;
    ShaderLook look;
    std::shared_ptr<Texture> texture;
  };
  std::vector<DecalHit> decalHits_;
  std::vector<DecalSource> decalSources_;
  TextLayout textLayout_;
};

}  // namespace engine
