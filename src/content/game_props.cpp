// Breakable thrown props for the prop launchers (a watermelon, a bottle and a crate: each an
// `arrow` with `destruction`, whole-looking parts, chunks with rigid bodies, a break effect and
// sound) and the breaker gun, whose `BulletsDamage` slugs wear breakables down.
#include <array>
#include <cmath>

#include "content/effect_kit.h"
#include "content/game_parts.h"
#include "content/sounds.h"
#include "content/sounds_breaking.h"
#include "engine/audio/audio_source.h"
#include "engine/physics/physics.h"
#include "engine/render/texture.h"
#include "game/weapons/BulletsDamage.h"
#include "game/weapons/arrow.h"
#include "game/weapons/bullet.h"
#include "game/weapons/destruction.h"

namespace content::game_scene {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Ref;
using engine::Transform;
using engine::Vec3;
using engine::World;

constexpr float kChunkMass = 0.05f;

// The root of a breakable prop: body, break sound, and the behaviours of a thrown breakable.
struct BreakableSettings {
  float mass;
  float strength;
  float explosionForce;  // on a chunk of kChunkMass over one step: about force / 3 m/s
  float chunksRotation;
  bool breakByClick;
};

GameObject& BreakableRoot(World& world, std::string name, const BreakableSettings& s, engine::AudioClipPtr sound) {
  auto& root = world.CreateTemplate(std::move(name));
  FastProjectileBody(root, s.mass);
  auto& voice = root.AddComponent<engine::AudioSource>();
  voice.SetClip(std::move(sound));
  voice.SetPlayOnAwake(false);
  voice.SetVolume(0.8f);
  root.AddComponent<game::arrow>();
  auto& breakable = root.AddComponent<game::destruction>();
  breakable.strength = s.strength;
  breakable.ExplosionForce = s.explosionForce;
  breakable.ChunksRotation = s.chunksRotation;
  breakable.BreakByClick = s.breakByClick;
  return root;
}

// A whole-looking part: drawn while the prop is intact.
void Hiding(World& world, GameObject& root, std::string name, const Look& look, Vec3 at, Vec3 euler = {}, Vec3 scale = {1, 1, 1}) {
  GameObject& part = AddVisual(world, root.transform(), std::move(name), look, at, euler, scale);
  root.GetComponent<game::destruction>()->HidingObjs.emplace_back(part);
}

// A piece, inactive while the prop is intact; it faces inwards, so that the break pushes it
// outwards along its backward axis.
void Chunk(World& world, GameObject& root, std::string name, const Look& look, Vec3 outward, Vec3 size) {
  auto& piece = world.CreateObject(std::move(name), &root.transform());
  piece.SetLayer(engine::kIgnoreRaycastLayer);
  const Vec3 dir = outward.Normalized();
  piece.transform().SetLocalPosition(outward);
  piece.transform().SetLocalRotation(engine::Quat::LookRotation(-dir, std::abs(dir.y) > 0.95f ? Vec3::Forward() : Vec3::Up()));
  Dress(piece, look);
  auto& body = piece.AddComponent<engine::Rigidbody>();
  body.SetMass(kChunkMass);
  body.SetDrag(0.4f);
  piece.AddComponent<engine::BoxCollider>().SetSize(size);
  piece.SetActive(false);
  root.GetComponent<game::destruction>()->Chunks.emplace_back(piece);
}

void BreakEffect(World& world, GameObject& root, const SparkBurst& look) {
  root.GetComponent<game::destruction>()->FX = BurstChild(world, root.transform(), "break fx", look);
}

// The eight corners of a cube of half-size h: where the pieces of a round prop start.
std::array<Vec3, 8> Corners(float h) {
  std::array<Vec3, 8> out{};
  for (int i = 0; i < 8; ++i)
    out[static_cast<size_t>(i)] = Vec3{i & 1 ? h : -h, i & 2 ? h : -h, i & 4 ? h : -h};
  return out;
}

GameObject& Watermelon(World& world) {
  auto& melon = BreakableRoot(world, "watermelon", {0.6f, 4, 12, 0.004f, false}, sounds::MelonSplat());
  const float r = 0.14f;  // under the muzzle height, so that it leaves the launcher clear of the floor
  melon.AddComponent<engine::SphereCollider>().SetRadius(r);
  auto rind = MakeLook(engine::Mesh::Sphere(r, 16, 12), Color{0.2f, 0.55f, 0.2f, 1});
  rind.material->SetMainTexture(engine::Texture::Checker(64, 8, Color{0.22f, 0.58f, 0.2f, 1}, Color{0.12f, 0.38f, 0.12f, 1}));
  Dress(melon, rind);  // the root draws the rind; breaking hides it
  Hiding(world, melon, "stripe", MakeLook(engine::Mesh::Sphere(r, 16, 12), Color{0.1f, 0.32f, 0.1f, 1}), {}, {}, {0.25f, 1.03f, 1.03f});
  Hiding(world, melon, "stem", MakeLook(engine::Mesh::Cylinder(0.02f, 0.06f), Color{0.45f, 0.3f, 0.12f, 1}), {0, r + 0.02f, 0});
  auto flesh = MakeLook(engine::Mesh::Box({0.1f, 0.1f, 0.05f}), Color{0.95f, 0.22f, 0.3f, 1});
  auto skin = MakeLook(engine::Mesh::Box({0.11f, 0.11f, 0.04f}), Color{0.18f, 0.5f, 0.18f, 1});
  int i = 0;
  for (Vec3 c : Corners(r * 0.45f)) {
    Chunk(world, melon, "melon piece " + std::to_string(i), i % 2 ? skin : flesh, c, {0.1f, 0.1f, 0.05f});
    ++i;
  }
  BreakEffect(world, melon, {Color{1, 0.25f, 0.35f, 1}, Color{0.8f, 0.05f, 0.15f, 1}, 50, 2.5f, 0.2f, 0.9f, 1.0f});
  return melon;
}

GameObject& Bottle(World& world) {
  auto& bottle = BreakableRoot(world, "bottle", {0.3f, 2, 8, 0.003f, false}, sounds::GlassShatter());
  auto& shape = bottle.AddComponent<engine::CapsuleCollider>();
  shape.SetDirection(2);  // lies along its flight
  shape.SetRadius(0.07f);
  shape.SetHeight(0.42f);
  auto glass = MakeLook(engine::Mesh::Cylinder(0.07f, 0.28f), Color{0.2f, 0.6f, 0.35f, 1});
  Hiding(world, bottle, "belly", glass, {0, 0, -0.05f}, {90, 0, 0});
  Hiding(world, bottle, "neck", MakeLook(engine::Mesh::Cylinder(0.03f, 0.12f), Color{0.18f, 0.55f, 0.32f, 1}), {0, 0, 0.15f}, {90, 0, 0});
  Hiding(world, bottle, "label", MakeLook(engine::Mesh::Cylinder(0.072f, 0.1f), Color{0.95f, 0.9f, 0.7f, 1}), {0, 0, -0.06f}, {90, 0, 0});
  auto shard = MakeLook(engine::Mesh::Box({0.07f, 0.1f, 0.01f}), Color{0.3f, 0.75f, 0.45f, 1});
  const Vec3 out[] = {{0.05f, 0, -0.12f}, {-0.05f, 0, -0.08f}, {0, 0.05f, 0}, {0, -0.05f, 0.04f}, {0.04f, 0.03f, 0.14f}, {-0.03f, -0.04f, 0.16f}};
  int i = 0;
  for (Vec3 o : out) Chunk(world, bottle, "shard " + std::to_string(i++), shard, o, {0.07f, 0.1f, 0.02f});
  BreakEffect(world, bottle, {Color{0.75f, 1, 0.85f, 1}, Color{0.4f, 0.8f, 0.6f, 1}, 36, 3, 0.09f, 0.7f, 1.0f});
  return bottle;
}

GameObject& Crate(World& world) {
  // Sturdy: it takes a hard throw, a press or worn-down health to break it.
  auto& crate = BreakableRoot(world, "crate", {0.8f, 9, 14, 0.005f, true}, sounds::WoodCrack());
  const float s = 0.26f;  // under twice the muzzle height, clear of the floor
  crate.AddComponent<engine::BoxCollider>().SetSize({s, s, s});
  auto wood = MakeLook(engine::Mesh::Box({s, s, s}), Color{0.78f, 0.56f, 0.3f, 1});
  wood.material->SetMainTexture(engine::Texture::Checker(64, 4, Color{0.8f, 0.58f, 0.32f, 1}, Color{0.72f, 0.5f, 0.27f, 1}));
  Dress(crate, wood);
  auto trim = MakeLook(engine::Mesh::Box({s + 0.02f, 0.05f, 0.05f}), Color{0.45f, 0.3f, 0.15f, 1});
  for (float y : {-s / 2, s / 2})
    for (float z : {-s / 2, s / 2}) Hiding(world, crate, "trim", trim, {0, y, z});
  auto plank = MakeLook(engine::Mesh::Box({s * 0.9f, s * 0.9f, 0.04f}), Color{0.75f, 0.52f, 0.28f, 1});
  const Vec3 faces[] = {{s / 2, 0, 0}, {-s / 2, 0, 0}, {0, s / 2, 0}, {0, -s / 2, 0}, {0, 0, s / 2}, {0, 0, -s / 2}};
  int i = 0;
  for (Vec3 f : faces) Chunk(world, crate, "plank " + std::to_string(i++), plank, f, {s * 0.9f, s * 0.9f, 0.04f});
  BreakEffect(world, crate, {Color{0.85f, 0.7f, 0.45f, 1}, Color{0.55f, 0.4f, 0.2f, 1}, 30, 2.5f, 0.14f, 0.9f, 1.0f});
  return crate;
}

// A heavy slug that pays on the target like any bullet and wears a breakable down.
GameObject& BreakerShot(World& world, GameObject& hitFx) {
  auto& slug = world.CreateTemplate("breaker shot");
  FastProjectileBody(slug, 0.1f);
  slug.AddComponent<engine::SphereCollider>().SetRadius(0.06f);
  Dress(slug, MakeLook(engine::Mesh::Sphere(0.06f, 10, 8), Color{0.35f, 0.35f, 0.4f, 1}));
  auto& shot = slug.AddComponent<game::bullet>();
  shot.forceCount = 150;
  shot.fxHit = hitFx;
  slug.AddComponent<game::BulletsDamage>();
  return slug;
}

void Add(World& world, ArsenalBuild& out, const LauncherTraits& traits, LauncherKind kind, GameObject& projectile,
         GameObject& flash) {
  out.atkObj.push_back(&BuildLauncherTemplate(world, traits, kind, projectile, flash));
  out.prices.push_back(traits.price);
  out.icons.push_back(WeaponIcon(static_cast<int>(kind), traits.category, traits.color));
}

}  // namespace

void AddBreakableProps(World& world, ArsenalBuild& out) {
  auto& pop = BurstTemplate(world, "fx prop pop", {Color{1, 1, 0.9f, 1}, Color{0.9f, 0.9f, 0.8f, 1}, 10, 2.5f, 0.1f, 0.25f, 0},
                            sounds::PistolShot(), 1);
  auto& slugFlash = BurstTemplate(world, "fx breaker", {Color{1, 0.8f, 0.4f, 1}, Color{1, 0.5f, 0.2f, 1}, 12, 4, 0.09f, 0.15f, 0},
                                  sounds::ShotgunShot(), 1);
  auto& slugHit = BurstTemplate(world, "fx breaker hit", {Color{0.8f, 0.8f, 0.85f, 1}, Color{0.5f, 0.5f, 0.55f, 1}, 12, 3, 0.07f, 0.35f},
                                nullptr, 1);
  using C = game::WeaponCategory;
  // Speed of a thrown prop: force / mass / 60 at 60 physics steps a second.
  Add(world, out, {"melon cannon", C::Item, 550, 0.7f, 432, 2, 15, Color{0.3f, 0.65f, 0.25f, 1}, 0.3f}, LauncherKind::Prop,
      Watermelon(world), pop);
  Add(world, out, {"bottle thrower", C::Item, 450, 0.5f, 252, 2, 10, Color{0.25f, 0.6f, 0.4f, 1}, 0.2f}, LauncherKind::Prop,
      Bottle(world), pop);
  Add(world, out, {"crate launcher", C::Item, 750, 0.9f, 528, 1.5f, 20, Color{0.7f, 0.5f, 0.28f, 1}, 0.35f}, LauncherKind::Prop,
      Crate(world), pop);
  Add(world, out, {"breaker", C::Gun, 950, 0.35f, 150, 1.5f, 15, Color{0.4f, 0.4f, 0.45f, 1}, 0.38f}, LauncherKind::Gun,
      BreakerShot(world, slugHit), slugFlash);
}

}  // namespace content::game_scene
