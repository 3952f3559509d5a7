/*
 * Checks meshes by their geometry: bounds, winding and normals. The parameterised tests run for
 * each primitive in the table below them, which pairs a mesh with the corners it should reach. The
 * plain tests cover merging, bad indices, recomputed normals and transformed bounds on shapes
 * small enough to work out by hand.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/render/mesh.h"

using namespace engine;

namespace {

struct PrimitiveCase {
  const char* label;
  std::shared_ptr<Mesh> mesh;
  Vec3 min, max;
};

class Primitives : public ::testing::TestWithParam<PrimitiveCase> {};

void ExpectNear(Vec3 a, Vec3 b, const char* label) {
  EXPECT_NEAR(a.x, b.x, 1e-3f) << label;
  EXPECT_NEAR(a.y, b.y, 1e-3f) << label;
  EXPECT_NEAR(a.z, b.z, 1e-3f) << label;
}

TEST_P(Primitives, BoundsMatchTheRequestedSize) {
  const PrimitiveCase& c = GetParam();
  ExpectNear(c.mesh->bounds().min, c.min, c.label);
  ExpectNear(c.mesh->bounds().max, c.max, c.label);
}

// Front faces wind clockwise seen from outside: the triangle's cross product points the way its
// normals point, and the normals point away from the inside.
TEST_P(Primitives, TrianglesFaceOutwardsWithUnitNormals) {
  const PrimitiveCase& c = GetParam();
  auto v = c.mesh->vertices();
  auto idx = c.mesh->indices();
  // An empty list would pass the loop unseen, and a partial triangle would make idx[i + 2] read
  // past the end.
  ASSERT_GT(idx.size(), 0u);
  ASSERT_EQ(idx.size() % 3, 0u);
  Vec3 centre = c.mesh->bounds().center();
  for (const Vertex& vert : v) EXPECT_NEAR(vert.normal.Length(), 1.0f, 1e-3f) << c.label;
  for (size_t i = 0; i < idx.size(); i += 3) {
    const Vertex &a = v[idx[i]], &b = v[idx[i + 1]], &d = v[idx[i + 2]];
    Vec3 face = Cross(b.position - a.position, d.position - a.position);
    Vec3 n = a.normal + b.normal + d.normal;
    // Only the sign matters, so neither vector is normalised. Zero fails too, which catches
    // triangles without area.
    ASSERT_GT(Dot(face, n), 0.0f) << c.label << " triangle " << i / 3;
    Vec3 mid = (a.position + b.position + d.position) / 3.0f;
    // The quad is flat too but has height in y, so it is checked: its dot product is 0, which the
    // tolerance lets pass.
    if (c.mesh->bounds().size().y > 1e-4f) {  // closed solids only; the plane has no inside
      EXPECT_GE(Dot(n, mid - centre), -1e-4f) << c.label << " triangle " << i / 3;
    }
  }
}

// A capsule's height includes its caps: radius 0.5 and height 2 span y from -1 to 1. The cone
// stands on y = 0; the other shapes are centred on the origin. Labels become test names, so they
// must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Meshes, Primitives,
    ::testing::Values(PrimitiveCase{"box", Mesh::Box({2, 1, 4}), {-1, -0.5f, -2}, {1, 0.5f, 2}},
                      PrimitiveCase{"sphere", Mesh::Sphere(0.5f), {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
                      PrimitiveCase{"capsule", Mesh::Capsule(0.5f, 2), {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
                      PrimitiveCase{"cylinder", Mesh::Cylinder(0.5f, 2), {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
                      PrimitiveCase{"cone", Mesh::Cone(0.5f, 1), {-0.5f, 0, -0.5f}, {0.5f, 1, 0.5f}},
                      PrimitiveCase{"plane", Mesh::Plane(10, 4), {-5, 0, -5}, {5, 0, 5}},
                      PrimitiveCase{"quad", Mesh::Quad(), {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(Mesh, PlaneAndQuadFaceTheirDocumentedWays) {
  auto plane = Mesh::Plane(), quad = Mesh::Quad();
  for (const Vertex& v : plane->vertices()) EXPECT_EQ(v.normal, (Vec3{0, 1, 0}));
  for (const Vertex& v : quad->vertices()) EXPECT_EQ(v.normal, (Vec3{0, 0, -1}));
}

TEST(Mesh, MergePlacesPartsAndKeepsThemFacingOut) {
  auto box = Mesh::Box();
  const Mesh::Part parts[] = {
      {box, Mat4::TRS({3, 0, 0}, Quat::Identity(), {1, 1, 1}), {1, 0, 0, 1}},
      {box, Mat4::TRS({-3, 0, 0}, Quat::Euler(0, 90, 0), {1, 2, 1}), {0, 1, 0, 1}},
      {box, Mat4::TRS({0, 0, 0}, Quat::Identity(), {-1, 1, 1}), Color::White()},  // mirrored
  };
  auto merged = Mesh::Merge(parts);
  EXPECT_EQ(merged->vertexCount(), box->vertexCount() * 3);
  EXPECT_EQ(merged->triangleCount(), box->triangleCount() * 3);
  // The outer boxes reach 3 + 0.5 = 3.5 in x, and the y scale of 2 gives 0.5 * 2 = 1.
  ExpectNear(merged->bounds().min, {-3.5f, -1, -0.5f}, "merged");
  ExpectNear(merged->bounds().max, {3.5f, 1, 0.5f}, "merged");
  EXPECT_EQ(merged->vertices()[0].color, (Color{1, 0, 0, 1}));
  auto v = merged->vertices();
  auto idx = merged->indices();
  // A scale of -1 on x reverses the winding, so Merge has to turn the mirrored part's triangles
  // back for this to hold.
  for (size_t i = 0; i < idx.size(); i += 3) {
    Vec3 face = Cross(v[idx[i + 1]].position - v[idx[i]].position, v[idx[i + 2]].position - v[idx[i]].position);
    EXPECT_GT(Dot(face, v[idx[i]].normal), 0.0f) << "triangle " << i / 3;
  }
}

TEST(Mesh, OutOfRangeIndicesAreDroppedWithALogLine) {
  LogCapture log;
  std::vector<Vertex> v(3);
  v[1].position = {1, 0, 0};
  v[2].position = {0, 1, 0};
  // Index 7 has no vertex among the three, so the second triangle goes whole and the first stays.
  Mesh m(v, {0, 1, 2, 0, 1, 7});
  EXPECT_EQ(m.triangleCount(), 1u);
  EXPECT_TRUE(log.Contains("out-of-range"));
}

TEST(Mesh, RecalculateNormalsFollowsTheWinding) {
  std::vector<Vertex> v(3);
  v[1].position = {0, 1, 0};
  v[2].position = {1, 0, 0};
  Mesh m(v, {0, 1, 2});
  // (0, 1, 0) x (1, 0, 0) = (0, 0, -1), so this order faces -z.
  m.RecalculateNormals();
  EXPECT_NEAR(m.vertices()[0].normal.z, -1.0f, 1e-5f);
}

TEST(Bounds, TransformedCoversTheRotatedBox) {
  Bounds b{{-1, -1, -1}, {1, 1, 1}};
  Bounds r = b.Transformed(Mat4::TRS({10, 0, 0}, Quat::Euler(0, 45, 0), {1, 1, 1}));
  // Turned by 45 degrees, an edge of the box lands on the x axis at sqrt(2) from the centre, so
  // max.x is about 11.414; y is unchanged.
  EXPECT_NEAR(r.max.x - 10, std::sqrt(2.0f), 1e-4f);
  EXPECT_NEAR(r.min.y, -1, 1e-4f);
}

}  // namespace
