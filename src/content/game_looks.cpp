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

engine::Color Shade(engine::Color c, float f) {
  auto clamp = [](float v) { return std::clamp(v, 0.0f, 1.0f); };
  return {clamp(c.r * f), clamp(c.g * f), clamp(c.b * f), c.a};
}

}  // namespace content::game_scene
