// The two operations the host can start in a scene: a rain of coins and lucky bags over the
// screen, and a few props that drop into the scene around a point.
#include "content/game_parts.h"
#include "content/publisher_parts.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/ui.h"
#include "game/publisher/ZOperateFunction.h"
#include "game/publisher/operation_shows.h"

namespace content {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec3;
using engine::World;

constexpr int kRainPieces = 28;
constexpr int kProps = 5;

// A red lucky bag with a gold tie, drawn by code.
std::shared_ptr<engine::Texture> LuckyBag(int size) {
  std::vector<engine::Rgba8> pixels(static_cast<size_t>(size) * static_cast<size_t>(size));
  const float s = static_cast<float>(size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float fx = (static_cast<float>(x) + 0.5f) / s - 0.5f, fy = (static_cast<float>(y) + 0.5f) / s;
      Color c{0, 0, 0, 0};
      const float body = (fx * fx) / 0.16f + ((fy - 0.62f) * (fy - 0.62f)) / 0.12f;  // round sack
      const bool neck = fy > 0.2f && fy < 0.34f && std::abs(fx) < 0.1f + (0.34f - fy) * 0.8f;
      if (body < 1 || neck) c = Color{0.86f, 0.12f, 0.12f, 1};
      if (std::abs(fy - 0.34f) < 0.035f && std::abs(fx) < 0.17f) c = Color{1, 0.8f, 0.2f, 1};  // the tie
      if (body < 1 && std::abs(fx) < 0.09f && std::abs(fy - 0.64f) < 0.09f) c = Color{1, 0.82f, 0.25f, 1};  // a gold mark
      pixels[static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)] = engine::ToRgba8(c);
    }
  return engine::Texture::FromPixels(size, size, std::move(pixels), "lucky bag");
}

GameObject& LuckyBagRain(World& world) {
  auto& root = world.CreateTemplate("Lucky bag rain");
  root.AddComponent<engine::RectTransform>();
  root.AddComponent<engine::Canvas>().sortingOrder = 40;
  auto& scaler = root.AddComponent<engine::CanvasScaler>();
  scaler.referenceResolution = {1920, 1080};
  scaler.matchWidthOrHeight = 0.5f;
  root.AddComponent<game::PieceRain>();
  const auto coin = engine::Texture::Coin(64);
  const auto bag = LuckyBag(96);
  for (int i = 0; i < kRainPieces; ++i) {
    const bool isBag = i % 3 == 0;
    auto& piece = world.CreateObject(isBag ? "bag" : "coin", &root.transform());
    auto& rect = piece.AddComponent<engine::RectTransform>();
    rect.SetAnchors({0.5f, 1}, {0.5f, 1});
    rect.SetSizeDelta(isBag ? engine::Vec2{130, 130} : engine::Vec2{80, 80});
    auto& image = piece.AddComponent<engine::Image>();
    image.sprite.texture = isBag ? bag : coin;
    image.raycastTarget = false;  // the rain never takes a press from the game
  }
  return root;
}

GameObject& RandomProps(World& world) {
  using namespace game_scene;
  auto& root = world.CreateTemplate("Random props");
  root.AddComponent<game::PropScatter>();
  const Look crate = MakeLook(engine::Mesh::Box({0.5f, 0.5f, 0.5f}), Color{0.78f, 0.56f, 0.3f, 1});
  const Look ball = MakeLook(engine::Mesh::Sphere(0.25f, 16, 12), Color{0.25f, 0.6f, 0.95f, 1});
  const Look gift = MakeLook(engine::Mesh::Box({0.4f, 0.4f, 0.4f}), Color{0.9f, 0.25f, 0.4f, 1});
  for (int i = 0; i < kProps; ++i) {
    const int kind = i % 3;
    auto& prop = world.CreateObject(kind == 0 ? "crate" : kind == 1 ? "ball" : "gift", &root.transform());
    prop.SetLayer(engine::kIgnoreRaycastLayer);  // a prop on the floor never takes a touch meant for it
    Dress(prop, kind == 0 ? crate : kind == 1 ? ball : gift);
    prop.AddComponent<engine::Rigidbody>().SetMass(1);
    if (kind == 1)
      prop.AddComponent<engine::SphereCollider>().SetRadius(0.25f);
    else
      prop.AddComponent<engine::BoxCollider>().SetSize(kind == 0 ? Vec3{0.5f, 0.5f, 0.5f} : Vec3{0.4f, 0.4f, 0.4f});
  }
  return root;
}

}  // namespace

void AddOperations(World& world, Vec3 dropPoint) {
  auto& obj = world.CreateObject("ZOperateFunction");
  obj.transform().SetPosition(dropPoint);
  auto& operations = obj.AddComponent<game::ZOperateFunction>();
  operations.LBR = &LuckyBagRain(world);
  operations.RP = &RandomProps(world);
}

}  // namespace content
