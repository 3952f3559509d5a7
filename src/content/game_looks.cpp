/*
 * Turns meshes, colours and placements into drawn objects. A Look pairs a mesh with a material;
 * Dress hangs both on an object, and AddVisual makes a child in its parent's frame, places it and
 * dresses it. AddPart takes the same path, with a mesh from UnitMesh and the wanted size passed as
 * the child's scale. The unit meshes are function statics that live until the program ends, while
 * each AddPart call asks for a material of its own.
 */
#include <algorithm>

#include "content/game_parts.h"
#include "engine/render/renderer.h"

namespace content::game_scene {

Look MakeLook(std::shared_ptr<engine::Mesh> mesh, engine::Color color, std::string_view shader) {
  return Look{std::move(mesh), engine::Material::Create(shader, color)};
}

void Dress(engine::GameObject& obj, const Look& look) {
  obj.AddComponent<engine::MeshFilter>(look.mesh);
  obj.AddComponent<engine::MeshRenderer>(look.material);
}

engine::GameObject& AddVisual(engine::World& world, engine::Transform& parent, std::string name, const Look& look,
                              engine::Vec3 localPosition, engine::Vec3 localEuler, engine::Vec3 localScale) {
  auto& obj = world.CreateObject(std::move(name), &parent);
  obj.transform().SetLocalPosition(localPosition);
  obj.transform().SetLocalEulerAngles(localEuler);
  obj.transform().SetLocalScale(localScale);
  Dress(obj, look);
  return obj;
}

// A channel may leave the range, so each is clamped: 0.8 at f = 1.5 gives 1.2 and ends as 1. The
// clamped channel then loses its ratio to the others, which shifts the hue.
engine::Color Shade(engine::Color c, float f) {
  auto clamp = [](float v) { return std::clamp(v, 0.0f, 1.0f); };
  return {clamp(c.r * f), clamp(c.g * f), clamp(c.b * f), c.a};
}

}  // namespace content::game_scene

namespace content::game_scene {

std::shared_ptr<engine::Mesh> UnitMesh(Shape shape) {
  // One mesh of each shape for every part that uses it: parts of any size share it through their
  // scale, so the renderer draws all parts of a shape in one call.
  static const std::shared_ptr<engine::Mesh> box = engine::Mesh::Box({1, 1, 1});
  // Radius 0.5 means a diameter of 1, so scale equals size: {1.1, 0.06, 1.1} gives a disc 1.1 wide
  // and 0.06 high.
  static const std::shared_ptr<engine::Mesh> cylinder = engine::Mesh::Cylinder(0.5f, 1.0f, 16);
  static const std::shared_ptr<engine::Mesh> sphere = engine::Mesh::Sphere(0.5f, 14, 10);
  static const std::shared_ptr<engine::Mesh> cone = engine::Mesh::Cone(0.5f, 1.0f, 16);
  switch (shape) {
    case Shape::Box: return box;
    case Shape::Cylinder: return cylinder;
    case Shape::Sphere: return sphere;
    case Shape::Cone: return cone;
  }
  // Reached only by a value outside the enum.
  return box;
}

engine::GameObject& AddPart(engine::World& world, engine::Transform& parent, std::string name, Shape shape,
                            engine::Vec3 size, engine::Color color, engine::Vec3 localPosition, engine::Vec3 localEuler) {
  return AddVisual(world, parent, std::move(name), MakeLook(UnitMesh(shape), color), localPosition, localEuler, size);
}

}  // namespace content::game_scene
