// The menu's stage: a warm studio floor and wall around the target's stand, the camera with its
// spots for the main menu and each item type, and the stand decorations of the parts browser.
#include "content/charselect_parts.h"
#include "content/game_parts.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"

namespace content::charselect {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Transform;
using engine::Vec3;
using engine::World;
using game_scene::AddVisual;
using game_scene::Dress;
using game_scene::MakeLook;

// The camera keeps one rotation; only its position moves between the spots.
constexpr Vec3 kCameraEuler{8, 0, 0};

// Builds static scenery only and reports nothing back in StageBuild, so no other code here holds a
// pointer to these objects.
void FloorAndWall(World& world) {
  auto& floor = world.CreateObject("floor");
  auto look = MakeLook(engine::Mesh::Plane(30.0f, 1), Color::White());
  look.material->SetMainTexture(engine::Texture::Checker(256, 16, Color{0.36f, 0.3f, 0.52f, 1}, Color{0.33f, 0.27f, 0.48f, 1}));
  look.material->SetMainTextureScale({4, 4});
  Dress(floor, look);
  // The box is 1 thick and centred 0.5 below the origin, so its top face lies at y = 0, level with
  // the visible plane and with the feet of everything placed on the stand.
  auto& slab = floor.AddComponent<engine::BoxCollider>();
  slab.SetSize({30, 1, 30});
  slab.SetCenter({0, -0.5f, 0});

  auto& back = world.CreateObject("backdrop");
  auto wall = MakeLook(engine::Mesh::Box({30, 12, 0.5f}), Color::White());
  wall.material->SetMainTexture(engine::Texture::Gradient(8, 64, Color{0.98f, 0.62f, 0.4f, 1}, Color{0.55f, 0.36f, 0.7f, 1}));
  // Twelve high and centred at y = 5, the wall runs from -1 to 11; the part below the floor hides
  // the seam between the two.
  AddVisual(world, back.transform(), "back wall", wall, {0, 5, 6});
  // A spot of light on the wall behind the character.
  auto halo = MakeLook(engine::Mesh::Cylinder(1.25f, 0.05f), Color{1, 0.86f, 0.55f, 1}, "Unlit/Color");
  // Turned 90 degrees about x, the flat disc faces the camera. The wall's front face is at z =
  // 5.75 and the disc spans 5.675 to 5.725, so the two surfaces never coincide and flicker.
  AddVisual(world, back.transform(), "halo", halo, {0, 1.9f, 5.7f}, {90, 0, 0});
  auto ring = MakeLook(engine::Mesh::Cylinder(0.95f, 0.04f), Color{0.62f, 0.42f, 0.78f, 1});
  // Spans y = -0.015 to 0.025: slightly sunk, with its top clear of the floor plane.
  AddVisual(world, back.transform(), "rug", ring, {0, 0.005f, 0});
}

void LightAndCamera(World& world, StageBuild& out) {
  auto& sun = world.CreateObject("sun");
  sun.transform().SetEulerAngles({40, -35, 0});
  auto& light = sun.AddComponent<engine::Light>();
  light.SetAmbientColor(Color{0.5f, 0.46f, 0.55f, 1});

  auto& cam = world.CreateObject("Main Camera");
  cam.SetTag("MainCamera");
  auto& camera = cam.AddComponent<engine::Camera>();
  camera.SetFieldOfView(45);
  camera.SetBackgroundColor(Color{0.3f, 0.22f, 0.42f, 1});
  cam.transform().SetEulerAngles(kCameraEuler);
  // BuildStage positions the camera through this pointer, so this function has to run before that
  // step.
  out.camera = &cam;
}

// An empty object that marks a camera position. It carries the camera's own rotation, so moving
// the camera onto a spot needs no turn.
Transform& Spot(World& world, std::string name, Vec3 at) {
  auto& spot = world.CreateObject(std::move(name));
  spot.transform().SetPosition(at);
  spot.transform().SetEulerAngles(kCameraEuler);
  return spot.transform();
}

// The stand decorations, one per part: shown when owned or while browsed.
void Decorations(World& world, StageBuild& out) {
  auto& trophy = world.CreateObject("trophy");
  trophy.transform().SetPosition({-0.95f, 0, 0.35f});
  auto gold = MakeLook(engine::Mesh::Cylinder(0.16f, 0.3f), Color{1, 0.78f, 0.2f, 1});
  // The pieces stack without gaps: base from 0 to 0.1, stem from 0.1 to 0.3, cup from 0.3 to 0.6.
  // Changing one height means moving the pieces above it.
  AddVisual(world, trophy.transform(), "cup", gold, {0, 0.45f, 0});
  AddVisual(world, trophy.transform(), "stem", MakeLook(engine::Mesh::Cylinder(0.04f, 0.2f), Color{0.9f, 0.7f, 0.2f, 1}), {0, 0.2f, 0});
  AddVisual(world, trophy.transform(), "base", MakeLook(engine::Mesh::Box({0.3f, 0.1f, 0.3f}), Color{0.3f, 0.2f, 0.15f, 1}), {0, 0.05f, 0});

  auto& balloon = world.CreateObject("balloon");
  balloon.transform().SetPosition({0.95f, 0, 0.4f});
  // The stretched ball reaches down to 1.9 - 0.22 * 1.2 = 1.636, while the string ends at 1.675,
  // so the knot is hidden inside the ball.
  AddVisual(world, balloon.transform(), "ball", MakeLook(engine::Mesh::Sphere(0.22f), Color{0.95f, 0.25f, 0.35f, 1}),
            {0, 1.9f, 0}, {}, {1, 1.2f, 1});
  AddVisual(world, balloon.transform(), "string", MakeLook(engine::Mesh::Cylinder(0.008f, 1.65f), Color{0.95f, 0.95f, 0.95f, 1}),
            {0, 0.85f, 0});

  auto& plant = world.CreateObject("plant");
  plant.transform().SetPosition({-0.85f, 0, -0.55f});
  AddVisual(world, plant.transform(), "pot", MakeLook(engine::Mesh::Cylinder(0.14f, 0.24f), Color{0.75f, 0.38f, 0.22f, 1}), {0, 0.12f, 0});
  AddVisual(world, plant.transform(), "leaves", MakeLook(engine::Mesh::Sphere(0.2f), Color{0.3f, 0.8f, 0.35f, 1}), {0, 0.38f, 0});

  for (GameObject* part : {&trophy, &balloon, &plant}) {
    part->SetActive(false);  // shown once bought, or while browsed
    out.parts.push_back(part);
  }
  // Matched to out.parts by index: trophy 300, balloon 600, plant 1200. Reorder both lists
  // together.
  out.partPrices = {300, 600, 1200};
}

}  // namespace

StageBuild BuildStage(World& world) {
  StageBuild out;
  FloorAndWall(world);
  LightAndCamera(world, out);
  // The menu spot stands left of the character, which leaves the left of the picture to the main
  // menu's buttons. The other spots stand to the right, which leaves room for the shop board on
  // the right edge.
  out.menuSpot = &Spot(world, "MenuCamera", {-1.35f, 1.75f, -4.9f});
  out.defaultSpot = &Spot(world, "DefaultCamera", {1.3f, 1.6f, -4.3f});
  out.glassesSpot = &Spot(world, "GlassesCamera", {0.75f, 2.15f, -2.5f});
  out.colarsSpot = &Spot(world, "ColarsCamera", {0.85f, 1.95f, -2.8f});
  out.flagsSpot = &Spot(world, "FlagsCamera", {1.35f, 2.0f, -3.1f});
  // Needs both out.camera and out.menuSpot set above; the scene then opens on the main menu's view
  // without a camera move.
  out.camera->transform().SetPosition(out.menuSpot->position());
  Decorations(world, out);
  return out;
}

}  // namespace content::charselect
