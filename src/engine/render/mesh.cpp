/*
 * Builds triangle geometry for primitives and merged meshes, keeps mesh data consistent, and tests
 * boxes for overlap. The primitive generators fill a vertex and an index list and hand them to
 * Finish, which fixes the winding and constructs the Mesh. The constructor runs SetGeometry, which
 * filters the indices, recomputes the bounds and bumps the version. Merge skips Finish and handles
 * winding itself, because its parts are meshes already.
 */
#include "engine/render/mesh.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/core/log.h"

namespace engine {

namespace {

// Puts every triangle's winding in the engine's front-face order (clockwise seen from the
// outside, which in our left-handed axes means Cross(b - a, c - a) points along the normals)
// and drops triangles with no area. Generators then only have to get normals right.
void OrientTriangles(const std::vector<Vertex>& v, std::vector<uint32_t>& idx) {
  // Kept triangles are packed to the front of the same list. `out` never passes `i`, so no index
  // is overwritten before it is read.
  size_t out = 0;
  for (size_t i = 0; i + 2 < idx.size(); i += 3) {
    uint32_t a = idx[i], b = idx[i + 1], c = idx[i + 2];
    Vec3 face = Cross(v[b].position - v[a].position, v[c].position - v[a].position);
    // The cross product is twice the triangle's area long, so this drops areas below about 5e-8.
    // Lathe relies on it at poles and tips, where one triangle of each quad collapses.
    if (face.SqrLength() < 1e-14f) continue;
    // Only the sign of the dot product matters, so the sum needs no normalizing.
    Vec3 n = v[a].normal + v[b].normal + v[c].normal;
    if (Dot(face, n) < 0) std::swap(b, c);
    idx[out++] = a;
    idx[out++] = b;
    idx[out++] = c;
  }
  idx.resize(out);
}

// Revolves a profile (radius, height, normal in the radius/height plane, v coordinate) round
// the y axis.
struct ProfilePoint {
  float radius, y;
  // The radial part is split into x and z by the angle round the axis; normalY goes through
  // unchanged until the whole is normalized.
  float normalRadial, normalY;
  float v;
};

// Appends one row of segments + 1 vertices per profile point and joins neighbouring rows with
// quads. The first and last column share a position but have u = 0 and u = 1, so a texture wraps
// without running backwards in the last quad.
void Lathe(std::span<const ProfilePoint> profile, int segments, std::vector<Vertex>& verts, std::vector<uint32_t>& idx) {
  segments = std::max(3, segments);
  auto base = static_cast<uint32_t>(verts.size());
  for (const ProfilePoint& p : profile)
    for (int j = 0; j <= segments; ++j) {
      float u = static_cast<float>(j) / static_cast<float>(segments);
      float a = u * 2.0f * kPi;
      float c = std::cos(a), s = std::sin(a);
      Vec3 n = Vec3{p.normalRadial * c, p.normalY, p.normalRadial * s}.Normalized();
      verts.push_back({{p.radius * c, p.y, p.radius * s}, n, {u, p.v}});
    }
  auto row = static_cast<uint32_t>(segments + 1);
  for (size_t i = 0; i + 1 < profile.size(); ++i)
    for (uint32_t j = 0; j < static_cast<uint32_t>(segments); ++j) {
      // With 3 segments a row is 4 long, so i = 1, j = 2 gives a = base + 6, b = 7, c = 10 and d =
      // 11 past the same base. The winding may be wrong here, as Finish corrects it.
      uint32_t a = base + static_cast<uint32_t>(i) * row + j, b = a + 1, c = a + row, d = c + 1;
      idx.insert(idx.end(), {a, c, b, b, c, d});
    }
}

// A flat disc at height y facing up (+1) or down (-1).
void Disc(float radius, float y, float facing, int segments, std::vector<Vertex>& verts, std::vector<uint32_t>& idx) {
  // Same minimum as in Lathe, so a cap's rim meets a side made with the same segment count.
  segments = std::max(3, segments);
  auto centre = static_cast<uint32_t>(verts.size());
  Vec3 n{0, facing, 0};
  verts.push_back({{0, y, 0}, n, {0.5f, 0.5f}});
  for (int j = 0; j <= segments; ++j) {
    float a = static_cast<float>(j) / static_cast<float>(segments) * 2.0f * kPi;
    float c = std::cos(a), s = std::sin(a);
    verts.push_back({{radius * c, y, radius * s}, n, {0.5f + 0.5f * c, 0.5f + 0.5f * s}});
  }
  // The rim holds segments + 1 points, the last repeating the first, so the fan closes without a
  // modulo: with 3 segments the last triangle is centre, centre + 3, centre + 4.
  for (uint32_t j = 0; j < static_cast<uint32_t>(segments); ++j) idx.insert(idx.end(), {centre, centre + 1 + j, centre + 2 + j});
}

std::shared_ptr<Mesh> Finish(std::vector<Vertex> verts, std::vector<uint32_t> idx, const char* name) {
  OrientTriangles(verts, idx);
  return std::make_shared<Mesh>(std::move(verts), std::move(idx), name);
}

// Hemisphere rings from the equator (t = 0) to the pole (t = 1), centred at `centreY`, `sign`
// +1 for the upper half.
void HemisphereProfile(float radius, float centreY, float sign, int rings, float v0, float v1, std::vector<ProfilePoint>& out) {
  // `rings` must be at least 1, since it divides below; rings + 1 points are added.
  for (int i = 0; i <= rings; ++i) {
    float t = static_cast<float>(i) / static_cast<float>(rings);
    float a = t * kPi * 0.5f;
    float c = std::cos(a), s = std::sin(a);
    out.push_back({radius * c, centreY + sign * radius * s, c, sign * s, v0 + (v1 - v0) * t});
  }
}

// The translation part of the matrix only reaches r.w, which is dropped, so directions turn but do
// not move.
Vec3 TransformDirection(const Mat4& normalMatrix, Vec3 n) {
  Vec4 r = normalMatrix * Vec4{n.x, n.y, n.z, 0};
  return Vec3{r.x, r.y, r.z}.Normalized();
}

// The transposed inverse keeps normals perpendicular under uneven scale. Scaling x by 2 turns the
// normal (1, 1, 0) into (0.5, 1, 0), still at right angles to the surface direction (1, -1, 0),
// which became (2, -1, 0).
Mat4 NormalMatrix(const Mat4& m) {
  Mat4 inv = m.Inverse();
  Mat4 t;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) t.at(r, c) = inv.at(c, r);
  return t;
}

}  // namespace

OrientedBox OrientedBox::Of(const Bounds& local, const Mat4& m) {
  const Vec3 c = local.center(), e = local.size() * 0.5f;
  // w = 1 lets the translation move the centre; the half-edges below read only the first three
  // columns, so they stay free of it.
  Vec4 centre = m * Vec4{c.x, c.y, c.z, 1};
  OrientedBox box;
  box.center = {centre.x, centre.y, centre.z};
  const float extent[3] = {e.x, e.y, e.z};
  // Column i is where `m` sends axis i. With an identity matrix, a box of size (2, 4, 6) gets
  // half-edges of length 1, 2 and 3.
  for (int i = 0; i < 3; ++i) box.half[i] = Vec3{m.at(0, i), m.at(1, i), m.at(2, i)} * extent[i];
  return box;
}

namespace {

// How far a box reaches along `axis` from its centre.
float Reach(const OrientedBox& b, Vec3 axis) {
  return std::fabs(Dot(b.half[0], axis)) + std::fabs(Dot(b.half[1], axis)) + std::fabs(Dot(b.half[2], axis));
}

}  // namespace

bool OrientedBox::Overlaps(const OrientedBox& o) const {
  // Candidate planes: the faces of either box and each pair of edges, one from each. Axes that
  // vanish (flat boxes, parallel edges) are skipped: fewer axes only ever say "overlap".
  Vec3 axes[15];
  int n = 0;
  // A face normal is the cross product of the two edges spanning it. The third half-edge would not
  // do, because in a sheared box it need not be perpendicular to the face.
  for (const OrientedBox* b : {this, &o})
    for (int i = 0; i < 3; ++i) axes[n++] = Cross(b->half[(i + 1) % 3], b->half[(i + 2) % 3]);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) axes[n++] = Cross(half[i], o.half[j]);
  const Vec3 between = o.center - center;
  for (Vec3 axis : axes) {
    const float length = axis.Length();
    if (length < 1e-9f) continue;
    // With a unit axis the projections are real distances, so the slack below means the same for
    // every box size.
    axis = axis * (1.0f / length);
    // A hair of slack, so that boxes that just touch count as overlapping.
    if (std::fabs(Dot(between, axis)) > Reach(*this, axis) + Reach(o, axis) + 1e-5f) return false;
  }
  return true;
}

Bounds Bounds::Transformed(const Mat4& m) const {
  Bounds out;
  // The first corner seeds the result; starting from the default zero box would pull the origin
  // into it.
  bool first = true;
  for (int i = 0; i < 8; ++i) {
    // Each bit of `i` picks min or max on one axis: i = 5 gives max.x, min.y, max.z.
    Vec3 corner{(i & 1) ? max.x : min.x, (i & 2) ? max.y : min.y, (i & 4) ? max.z : min.z};
    Vec4 p = m * Vec4{corner.x, corner.y, corner.z, 1};
    Vec3 q{p.x, p.y, p.z};
    if (first) {
      out.min = out.max = q;
      first = false;
    } else {
      out.min = {std::min(out.min.x, q.x), std::min(out.min.y, q.y), std::min(out.min.z, q.z)};
      out.max = {std::max(out.max.x, q.x), std::max(out.max.y, q.y), std::max(out.max.z, q.z)};
    }
  }
  return out;
}

uint64_t Mesh::NextSerial() {
  // The atomic counter gives distinct numbers even when meshes are made on several threads. It
  // starts at 1, so 0 is not handed out first.
  static std::atomic<uint64_t> next{1};
  return next++;
}

// The name is set before SetGeometry because the warnings print it. SetGeometry also bumps the
// version, so a mesh built this way starts at 2 and a default one at 1.
Mesh::Mesh(std::vector<Vertex> vertices, std::vector<uint32_t> indices, std::string name) : name_(std::move(name)) {
  SetGeometry(std::move(vertices), std::move(indices));
}

void Mesh::SetGeometry(std::vector<Vertex> vertices, std::vector<uint32_t> indices) {
  size_t kept = 0, dropped = 0;
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    // One bad index drops the whole triangle, so the list stays in threes. With 4 vertices, {0, 1,
    // 2, 0, 2, 9} keeps only the first triangle.
    if (indices[i] >= vertices.size() || indices[i + 1] >= vertices.size() || indices[i + 2] >= vertices.size()) {
      ++dropped;
      continue;
    }
    for (int k = 0; k < 3; ++k) indices[kept++] = indices[i + static_cast<size_t>(k)];
  }
  // Must run before the resize, which would hide the original count.
  if (indices.size() % 3 != 0) Log::Warning("Mesh ", name_, ": ", indices.size() % 3, " trailing indices dropped");
  if (dropped) Log::Warning("Mesh ", name_, ": ", dropped, " triangles with out-of-range indices dropped");
  indices.resize(kept);
  vertices_ = std::move(vertices);
  indices_ = std::move(indices);
  RecalculateBounds();
  ++version_;
}

// An empty mesh gets a zero box at the origin. Vertices that no triangle uses still count.
void Mesh::RecalculateBounds() {
  if (vertices_.empty()) {
    bounds_ = {};
    return;
  }
  bounds_.min = bounds_.max = vertices_[0].position;
  for (const Vertex& v : vertices_) {
    bounds_.min = {std::min(bounds_.min.x, v.position.x), std::min(bounds_.min.y, v.position.y), std::min(bounds_.min.z, v.position.z)};
    bounds_.max = {std::max(bounds_.max.x, v.position.x), std::max(bounds_.max.y, v.position.y), std::max(bounds_.max.z, v.position.z)};
  }
}

// Adds each triangle's cross product to its three corners, then normalizes. Only vertices shared
// by index are smoothed together; duplicates at one position keep separate normals. The winding
// decides which side the normals point to, and indices must be in range, as SetGeometry ensures.
void Mesh::RecalculateNormals() {
  for (Vertex& v : vertices_) v.normal = {};
  for (size_t i = 0; i + 2 < indices_.size(); i += 3) {
    Vertex &a = vertices_[indices_[i]], &b = vertices_[indices_[i + 1]], &c = vertices_[indices_[i + 2]];
    Vec3 n = Cross(b.position - a.position, c.position - a.position);  // area-weighted
    a.normal += n;
    b.normal += n;
    c.normal += n;
  }
  for (Vertex& v : vertices_) v.normal = v.normal.Normalized();
  ++version_;
}

std::shared_ptr<Mesh> Mesh::Box(Vec3 size) {
  std::vector<Vertex> v;
  std::vector<uint32_t> idx;
  Vec3 h = size * 0.5f;
  // Each face: its normal and two in-plane axes.
  const Vec3 faces[6][3] = {{{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
                            {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
                            {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}}};
  // Four vertices per face, 24 in all, so that each face keeps its own flat normal and full
  // texture.
  for (const auto& f : faces) {
    auto base = static_cast<uint32_t>(v.size());
    for (int k = 0; k < 4; ++k) {
      float su = (k == 1 || k == 2) ? 1.0f : -1.0f, sv = (k >= 2) ? 1.0f : -1.0f;
      // The corner lies on a cube from -1 to 1 and is then scaled by the half size: for size (2,
      // 4, 6), k = 0 on the +x face gives (1, -1, -1), scaled to (1, -2, -3).
      Vec3 p = f[0] + f[1] * su + f[2] * sv;
      v.push_back({Scale(p, h), f[0], {(su + 1) * 0.5f, (1 - sv) * 0.5f}});  // v down, like pictures
    }
    idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
  return Finish(std::move(v), std::move(idx), "Box");
}

// One profile from pole to pole, turned by Lathe. At least 2 rings are needed, as a single one
// would join the two poles directly and leave no surface.
std::shared_ptr<Mesh> Mesh::Sphere(float radius, int segments, int rings) {
  rings = std::max(2, rings);
  std::vector<ProfilePoint> profile;
  for (int i = 0; i <= rings; ++i) {
    float t = static_cast<float>(i) / static_cast<float>(rings);
    float a = kPi * (0.5f - t);  // from the north pole down
    float c = std::cos(a), s = std::sin(a);
    profile.push_back({radius * c, radius * s, c, s, t});
  }
  std::vector<Vertex> v;
  std::vector<uint32_t> idx;
  Lathe(profile, segments, v, idx);
  return Finish(std::move(v), std::move(idx), "Sphere");
}

std::shared_ptr<Mesh> Mesh::Capsule(float radius, float height, int segments) {
  // The defaults give 1 - 0.5 = 0.5. A height below twice the radius clamps to 0 and yields a
  // sphere of that radius, taller than asked.
  float half = std::max(height * 0.5f - radius, 0.0f);  // half the straight part
  int capRings = std::max(2, segments / 4);
  std::vector<ProfilePoint> top, profile;
  HemisphereProfile(radius, half, 1.0f, capRings, 0.25f, 0.0f, top);
  // Lathe joins neighbouring points, so the profile must run steadily from the top pole to the
  // bottom one. The two equator rings end up side by side, and the quads between them form the
  // straight part, with v from 0.25 to 0.75.
  std::reverse(top.begin(), top.end());  // pole first
  profile = top;
  std::vector<ProfilePoint> bottom;
  HemisphereProfile(radius, -half, -1.0f, capRings, 0.75f, 1.0f, bottom);
  profile.insert(profile.end(), bottom.begin(), bottom.end());
  std::vector<Vertex> v;
  std::vector<uint32_t> idx;
  Lathe(profile, segments, v, idx);
  return Finish(std::move(v), std::move(idx), "Capsule");
}

std::shared_ptr<Mesh> Mesh::Cylinder(float radius, float height, int segments) {
  float h = height * 0.5f;
  const ProfilePoint side[] = {{radius, h, 1, 0, 0}, {radius, -h, 1, 0, 1}};
  std::vector<Vertex> v;
  std::vector<uint32_t> idx;
  // Side and caps have their own rim vertices, which keeps the edge between them sharp.
  Lathe(side, segments, v, idx);
  Disc(radius, h, 1, segments, v, idx);
  Disc(radius, -h, -1, segments, v, idx);
  return Finish(std::move(v), std::move(idx), "Cylinder");
}

std::shared_ptr<Mesh> Mesh::Cone(float radius, float height, int segments) {
  // The side's normal leans up by the slope.
  Vec3 n = Vec3{height, radius, 0}.Normalized();
  // The tip is a full row of points at radius 0, each with the normal of its own angle, so shading
  // runs smoothly round the side. The default size gives a normal of about (0.894, 0.447).
  const ProfilePoint side[] = {{0, height, n.x, n.y, 0}, {radius, 0, n.x, n.y, 1}};
  std::vector<Vertex> v;
  std::vector<uint32_t> idx;
  Lathe(side, segments, v, idx);
  Disc(radius, 0, -1, segments, v, idx);
  return Finish(std::move(v), std::move(idx), "Cone");
}

std::shared_ptr<Mesh> Mesh::Plane(float size, int subdivisions) {
  int n = std::max(1, subdivisions);
  std::vector<Vertex> v;
  std::vector<uint32_t> idx;
  for (int z = 0; z <= n; ++z)
    for (int x = 0; x <= n; ++x) {
      float u = static_cast<float>(x) / static_cast<float>(n), w = static_cast<float>(z) / static_cast<float>(n);
      v.push_back({{(u - 0.5f) * size, 0, (w - 0.5f) * size}, {0, 1, 0}, {u, w}});
    }
  auto row = static_cast<uint32_t>(n + 1);
  for (uint32_t z = 0; z < static_cast<uint32_t>(n); ++z)
    for (uint32_t x = 0; x < static_cast<uint32_t>(n); ++x) {
      // With n = 2 a row is 3 long, so the last cell has a = 4, b = 5, c = 7, d = 8.
      uint32_t a = z * row + x, b = a + 1, c = a + row, d = c + 1;
      idx.insert(idx.end(), {a, c, b, b, c, d});
    }
  return Finish(std::move(v), std::move(idx), "Plane");
}

std::shared_ptr<Mesh> Mesh::Quad() {
  Vec3 n{0, 0, -1};
  std::vector<Vertex> v = {{{-0.5f, -0.5f, 0}, n, {0, 1}}, {{0.5f, -0.5f, 0}, n, {1, 1}},
                           {{0.5f, 0.5f, 0}, n, {1, 0}},   {{-0.5f, 0.5f, 0}, n, {0, 0}}};
  // As listed, the triangles face +z, against the normal, so OrientTriangles swaps their last two
  // indices.
  return Finish(std::move(v), {0, 1, 2, 0, 2, 3}, "Quad");
}

// Builds a new mesh on each call, unlike Shared; a value outside the enum gives a box.
std::shared_ptr<Mesh> Mesh::Primitive(PrimitiveType type) {
  switch (type) {
    case PrimitiveType::Box: return Box();
    case PrimitiveType::Sphere: return Sphere();
    case PrimitiveType::Capsule: return Capsule();
    case PrimitiveType::Cylinder: return Cylinder();
    case PrimitiveType::Cone: return Cone();
    case PrimitiveType::Plane: return Plane();
    case PrimitiveType::Quad: return Quad();
  }
  return Box();
}

const std::shared_ptr<Mesh>& Mesh::Shared(PrimitiveType type) {
  // The list must follow the order of PrimitiveType, whose value is the index, with no range
  // check. All the meshes are built on the first call, and a change to one shows for everyone
  // holding it.
  static const std::shared_ptr<Mesh> shared[] = {Box(), Sphere(), Capsule(), Cylinder(), Cone(), Plane(), Quad()};
  return shared[static_cast<int>(type)];
}

std::shared_ptr<Mesh> Mesh::Merge(std::span<const Part> parts, std::string name) {
  std::vector<Vertex> v;
  std::vector<uint32_t> idx;
  for (const Part& part : parts) {
    if (!part.mesh) continue;
    // Part indices count from 0, so they are shifted by the number of vertices already merged.
    auto base = static_cast<uint32_t>(v.size());
    Mat4 normalMatrix = NormalMatrix(part.transform);
    // A mirroring transform turns the winding inside out; swap it back.
    Vec3 ax{part.transform.at(0, 0), part.transform.at(1, 0), part.transform.at(2, 0)};
    Vec3 ay{part.transform.at(0, 1), part.transform.at(1, 1), part.transform.at(2, 1)};
    Vec3 az{part.transform.at(0, 2), part.transform.at(1, 2), part.transform.at(2, 2)};
    // The sign of the determinant: a scale of (-1, 1, 1) gives -1, so the last two indices of each
    // triangle are swapped.
    bool mirrored = Dot(Cross(ax, ay), az) < 0;
    for (const Vertex& src : part.mesh->vertices()) {
      Vertex out = src;
      Vec4 p = part.transform * Vec4{src.position.x, src.position.y, src.position.z, 1};
      out.position = {p.x, p.y, p.z};
      out.normal = TransformDirection(normalMatrix, src.normal);
      out.color = src.color * part.color;
      v.push_back(out);
    }
    auto tri = part.mesh->indices();
    for (size_t i = 0; i + 2 < tri.size(); i += 3) {
      idx.push_back(base + tri[i]);
      idx.push_back(base + (mirrored ? tri[i + 2] : tri[i + 1]));
      idx.push_back(base + (mirrored ? tri[i + 1] : tri[i + 2]));
    }
  }
  return std::make_shared<Mesh>(std::move(v), std::move(idx), std::move(name));
}

}  // namespace engine
