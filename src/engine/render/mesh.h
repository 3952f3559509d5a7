#pragma once
// Triangle meshes made by code. Winding is clockwise seen from the outside (front faces), as
// the left-handed convention of the engine expects.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {

// Texture coordinates run down the picture: v = 0 is a texture's top pixel row.
struct Vertex {
  Vec3 position;
  Vec3 normal;
  Vec2 uv;
  Color color = Color::White();
};

struct Bounds {
  Vec3 min{0, 0, 0};
  Vec3 max{0, 0, 0};
  Vec3 center() const { return (min + max) * 0.5f; }
  Vec3 size() const { return max - min; }
  bool Intersects(const Bounds& o) const {
    return min.x <= o.max.x && max.x >= o.min.x && min.y <= o.max.y && max.y >= o.min.y &&
           min.z <= o.max.z && max.z >= o.min.z;
  }
  // Bounds of this box after `m` (all eight corners).
  Bounds Transformed(const Mat4& m) const;
};

// A box turned, stretched (and, under a parent's uneven scale, sheared) in space: its centre
// and its three half-edges. Tighter than the upright Bounds around it when it is turned.
struct OrientedBox {
  Vec3 center;
  Vec3 half[3];
  // `local` carried by `m`.
  static OrientedBox Of(const Bounds& local, const Mat4& m);
  // Separating-axis test: false only when some plane keeps the two apart.
  bool Overlaps(const OrientedBox& o) const;
};

enum class PrimitiveType { Box, Sphere, Capsule, Cylinder, Cone, Plane, Quad };

class Mesh {
 public:
  Mesh() = default;
  Mesh(std::vector<Vertex> vertices, std::vector<uint32_t> indices, std::string name = "Mesh");

  // Unit-sized primitives centred on the origin unless said otherwise.
  static std::shared_ptr<Mesh> Box(Vec3 size = {1, 1, 1});
  static std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int segments = 24, int rings = 16);
  // Along y, total height `height` including the two caps.
  static std::shared_ptr<Mesh> Capsule(float radius = 0.5f, float height = 2.0f, int segments = 20);
  static std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 2.0f, int segments = 24);
  // Base at y = 0, tip at y = height.
  static std::shared_ptr<Mesh> Cone(float radius = 0.5f, float height = 1.0f, int segments = 24);
  // On the xz plane facing +y, `size` x `size`, uv 0..1 across.
  static std::shared_ptr<Mesh> Plane(float size = 10.0f, int subdivisions = 1);
  // On the xy plane facing -z (towards a camera looking down +z), 1 x 1.
  static std::shared_ptr<Mesh> Quad();
  static std::shared_ptr<Mesh> Primitive(PrimitiveType type);
  // One primitive shared by the whole process (what CreatePrimitive uses).
  static const std::shared_ptr<Mesh>& Shared(PrimitiveType type);

  struct Part {
    std::shared_ptr<const Mesh> mesh;
    Mat4 transform;
    Color color = Color::White();  // multiplied into the vertex colours
  };
  // Several meshes placed by their transforms, as one mesh (one draw call).
  static std::shared_ptr<Mesh> Merge(std::span<const Part> parts, std::string name = "Merged");

  const std::string& name() const { return name_; }
  void SetName(std::string n) { name_ = std::move(n); }
  std::span<const Vertex> vertices() const { return vertices_; }
  std::span<const uint32_t> indices() const { return indices_; }
  size_t vertexCount() const { return vertices_.size(); }
  size_t triangleCount() const { return indices_.size() / 3; }
  const Bounds& bounds() const { return bounds_; }

  // Replaces the geometry; indices out of range are dropped with a log line.
  void SetGeometry(std::vector<Vertex> vertices, std::vector<uint32_t> indices);
  // Smooth normals from the triangles.
  void RecalculateNormals();

  uint32_t version() const { return version_; }
  uint64_t serial() const { return serial_; }

 private:
  void RecalculateBounds();
  std::string name_ = "Mesh";
  std::vector<Vertex> vertices_;
  std::vector<uint32_t> indices_;
  Bounds bounds_;
  uint32_t version_ = 1;
  uint64_t serial_ = NextSerial();
  static uint64_t NextSerial();
};

}  // namespace engine
