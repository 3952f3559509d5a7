// The arena itself: floor, backdrop, light, camera and the marker points the behaviours look for.
#include "content/game_parts.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/texture.h"
#include "game/weapons/Rotatefan.h"
#include "game/weapons/Test.h"
#include "game/weapons/cameraJump.h"
#include "game/weapons/camera_rest.h"

namespace content::game_scene {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec3;
using engine::World;

void Floor(World& world) {
  auto& floor = world.CreateObject("floor");
  floor.SetTag("groud");
  auto look = MakeLook(engine::Mesh::Plane(30.0f, 1), Color{1, 1, 1, 1});
  look.material->SetMainTexture(GrassFloorTexture());
  look.material->SetMainTextureScale({6, 6});
  Dress(floor, look);
  // A thick slab, so that fast projectiles do not tunnel through the floor.
  auto& slab = floor.AddComponent<engine::BoxCollider>();
  slab.SetSize({30, 1, 30});
  slab.SetCenter({0, -0.5f, 0});
}

void Backdrop(World& world) {
  auto& back = world.CreateObject("backdrop");
  // Wide and tall enough to fill the view behind the arena from 21:9 to portrait.
  auto wall = MakeLook(engine::Mesh::Box({48, 24, 0.5f}), Color{0.55f, 0.75f, 0.95f, 1});
  wall.material->SetMainTexture(engine::Texture::Gradient(8, 64, Color{0.45f, 0.68f, 0.98f, 1}, Color{0.85f, 0.93f, 1, 1}));
  AddVisual(world, back.transform(), "back wall", wall, {0, 12, 9});
  auto side = MakeLook(engine::Mesh::Box({0.5f, 3, 20}), Color{1, 1, 1, 1});
  side.material->SetMainTexture(BrickWallTexture(Color{0.74f, 0.5f, 0.38f, 1}));
  side.material->SetMainTextureScale({6, 1});
  AddVisual(world, back.transform(), "left wall", side, {-10, 1.5f, 0});
  AddVisual(world, back.transform(), "right wall", side, {10, 1.5f, 0});
  // Crates, barrel, fan and pads on the shared part meshes: they draw with the weapons' parts.
  const Color crate{0.8f, 0.58f, 0.32f, 1};
  AddPart(world, back.transform(), "crate", Shape::Box, {1, 1, 1}, crate, {-6, 0.5f, 6}, {0, 20, 0});
  AddPart(world, back.transform(), "crate", Shape::Box, {1, 1, 1}, crate, {-5.2f, 0.5f, 6.6f}, {0, -10, 0});
  AddPart(world, back.transform(), "crate", Shape::Box, {1, 1, 1}, crate, {-5.6f, 1.5f, 6.3f}, {0, 35, 0});
  AddPart(world, back.transform(), "barrel", Shape::Cylinder, {0.9f, 1.2f, 0.9f}, Color{0.75f, 0.2f, 0.15f, 1}, {6, 0.6f, 6});

  // A fan on the back wall, turning a fixed step per frame.
  auto& fan = world.CreateObject("fan", &back.transform());
  fan.transform().SetLocalPosition({4.5f, 4.8f, 8.6f});
  const Color blade{0.9f, 0.9f, 0.92f, 1};
  AddPart(world, fan.transform(), "blade", Shape::Box, {1.8f, 0.25f, 0.05f}, blade, {0, 0, 0});
  AddPart(world, fan.transform(), "blade", Shape::Box, {1.8f, 0.25f, 0.05f}, blade, {0, 0, 0}, {0, 0, 90});
  AddPart(world, fan.transform(), "hub", Shape::Sphere, {0.36f, 0.36f, 0.36f}, Color{0.3f, 0.3f, 0.35f, 1}, {0, 0, -0.05f});
  fan.AddComponent<game::Rotatefan>().speed = 3;
}

void LightAndCamera(World& world) {
  auto& sun = world.CreateObject("sun");
  sun.transform().SetEulerAngles({50, -50, 0});
  // The one light that casts shadows, over the part of the arena where things stand.
  auto& light = sun.AddComponent<engine::Light>();
  light.SetShadows(true);
  light.SetShadowCenter({0, 0, 0.5f});
  light.SetShadowExtent(8);
  light.SetShadowStrength(0.75f);

  auto& cam = world.CreateObject("Main Camera");
  cam.SetTag("MainCamera");
  cam.transform().SetPosition({0, 3.1f, -7.6f});
  cam.transform().LookAt({0, 1.25f, 0});
  auto& camera = cam.AddComponent<engine::Camera>();
  camera.SetFieldOfView(50);
  // Screens narrower than 16:9 (tablets, portrait phones) keep the arena's width in view.
  camera.SetWidthReferenceAspect(16.0f / 9.0f);
  camera.SetBackgroundColor(Color{0.62f, 0.8f, 0.98f, 1});
  auto& shake = cam.AddComponent<game::cameraJump>();
  shake.strength = 0.06f;  // a jolt, not a quake: the target stays readable
  shake.jumpLength = 0.25f;
  cam.AddComponent<game::CameraRest>();
  cam.AddComponent<game::Test>();
}

}  // namespace

ArenaBuild BuildArena(World& world) {
  Floor(world);
  Backdrop(world);
  LightAndCamera(world);

  ArenaBuild out;
  // Auto-fire points stand on the floor around the target, each with its weapon in the camera's
  // sight on every screen shape from 4:3 to 21:9 and in portrait: beside the target (never
  // behind it, where the body hides the weapon), clear of the interface's corners, of the open
  // selector along the left edge (a quarter of the width at most) and of the open floor at the
  // bottom centre. A taken point (inactive) hides its pad.
  const Vec3 spots[] = {{-2.1f, 0, -1.2f}, {3.6f, 0, -1.2f}, {2.6f, 0, 2.9f}};
  for (int i = 0; i < 3; ++i) {
    auto& point = world.CreateObject("autoFirePoint " + std::to_string(i));
    point.transform().SetPosition(spots[i]);
    AddPart(world, point.transform(), "pad", Shape::Cylinder, {0.9f, 0.04f, 0.9f}, Color{1, 0.85f, 0.2f, 1}, {0, 0.02f, 0});
    out.autoFirePoints.push_back(&point.transform());
  }

  auto& tank = world.CreateObject("tankPoint");
  tank.SetTag("tankPoint");
  tank.transform().SetPosition({-12, 0, 1.5f});
  tank.transform().SetEulerAngles({0, 90, 0});  // forward along world +x

  // Coins fly up to the counter's corner of the view; the interface's counter moves the point
  // (CoinPointAnchor, wired with the scene's manager).
  auto& coinPoint = world.CreateObject("coinPoint");
  coinPoint.SetTag("coinPoint");
  coinPoint.transform().SetPosition({-3.6f, 4.4f, -2.5f});
  out.coinPoint = &coinPoint;
  return out;
}

}  // namespace content::game_scene
