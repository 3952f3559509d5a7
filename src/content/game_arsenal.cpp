// The attack objects of the weapon bar and everything they fire: launcher templates, projectile
// templates, muzzle and hit effects, and the flying coin resource "FX/coin".
#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "content/fx_ribbons.h"
#include "content/game_parts.h"
#include "content/sounds.h"
#include "engine/anim/animator.h"
#include "engine/anim/particle_system.h"
#include "engine/audio/audio_source.h"
#include "engine/physics/physics.h"
#include "engine/render/texture.h"
#include "game/arena/WeaponItem.h"
#include "game/controls/autoFireCD.h"
#include "game/trails/MoveableLineRenderer.h"
#include "game/weapons/Ball.h"
#include "game/weapons/arrow.h"
#include "game/weapons/atkTank.h"
#include "game/weapons/atkTankGun.h"
#include "game/weapons/bow.h"
#include "game/weapons/bullet.h"
#include "game/weapons/bullet_fire.h"
#include "game/weapons/bullet_light.h"
#include "game/weapons/camera_rest.h"
#include "game/weapons/coinMove.h"
#include "game/weapons/existTime.h"
#include "game/weapons/flame_puff.h"
#include "game/weapons/gun.h"
#include "game/weapons/knife.h"
#include "game/weapons/prop.h"
#include "game/weapons/stay_level.h"

namespace content::game_scene {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Ref;
using engine::Vec3;
using engine::World;
using game::WeaponCategory;

// Weapons and projectiles keep out of the touch ray, so that dragging a held weapon over the
// floor still finds the floor under the finger.
constexpr int kIgnoreRaycastLayer = engine::kIgnoreRaycastLayer;

// ----- effects -----

struct SparkLook {
  Color from, to;
  int count;
  float speed;
  float size;
  float lifetime;
};

GameObject& Burst(World& world, std::string name, const SparkLook& look, engine::AudioClipPtr sound, float life) {
  auto& fx = world.CreateTemplate(std::move(name));
  auto& ps = fx.AddComponent<engine::ParticleSystem>();
  ps.SetLooping(false);
  ps.SetDuration(0.2f);
  ps.SetRateOverTime(0);
  ps.AddBurst(0, look.count);
  ps.SetShape(engine::EmitShape::Sphere);
  ps.SetRadius(0.05f);
  ps.SetStartLifetime({look.lifetime * 0.6f, look.lifetime});
  ps.SetStartSpeed({look.speed * 0.5f, look.speed});
  ps.SetStartSize({look.size * 0.7f, look.size});
  ps.SetStartColor({look.from, look.to});
  ps.SetSizeOverLifetime(1, 0.2f);
  ps.SetColorOverLifetime(Color{1, 1, 1, 1}, Color{1, 1, 1, 0});
  ps.SetGravityModifier(0.6f);
  ps.SetSimulationSpace(engine::SimulationSpace::World);
  ps.SetMaxParticles(look.count);
  if (sound) {
    auto& voice = fx.AddComponent<engine::AudioSource>();
    voice.SetClip(std::move(sound));
    voice.SetPlayOnAwake(true);
    voice.SetVolume(0.7f);
  }
  fx.AddComponent<game::existTime>().eTime = life;
  return fx;
}

GameObject& MuzzleFlash(World& world, std::string name, Color color, engine::AudioClipPtr sound) {
  auto& fx = Burst(world, std::move(name), SparkLook{color, Color{1, 1, 0.8f, 1}, 8, 4, 0.09f, 0.12f}, std::move(sound), 1.0f);
  auto* ps = fx.GetComponent<engine::ParticleSystem>();
  ps->SetShape(engine::EmitShape::Cone);
  ps->SetConeAngle(18);
  ps->SetGravityModifier(0);
  return fx;
}

// A looping trail that travels with its projectile.
void Trail(World& world, GameObject& on, Color from, Color to, float size) {
  auto& trail = world.CreateObject("trail", &on.transform());
  auto& ps = trail.AddComponent<engine::ParticleSystem>();
  ps.SetLooping(true);
  ps.SetRateOverTime(40);
  ps.SetShape(engine::EmitShape::Sphere);
  ps.SetRadius(size * 0.4f);
  ps.SetStartLifetime({0.2f, 0.35f});
  ps.SetStartSpeed({0.1f, 0.4f});
  ps.SetStartSize({size * 0.6f, size});
  ps.SetStartColor({from, to});
  ps.SetSizeOverLifetime(1, 0.1f);
  ps.SetColorOverLifetime(Color{1, 1, 1, 1}, Color{1, 1, 1, 0});
  ps.SetSimulationSpace(engine::SimulationSpace::World);
  ps.SetMaxParticles(24);
}

struct Effects {
  GameObject* spark = nullptr;
  GameObject* flame = nullptr;
  GameObject* zap = nullptr;
  GameObject* splat = nullptr;
  GameObject* bowFlash = nullptr;
  GameObject* pistolFlash = nullptr;
  GameObject* rifleFlash = nullptr;
  GameObject* heavyFlash = nullptr;  // heavy shots: the camera jolts
  GameObject* cannonFlash = nullptr;
  GameObject* shotgunFlash = nullptr;
  GameObject* fireFlash = nullptr;
  GameObject* zapFlash = nullptr;
  GameObject* popFlash = nullptr;
  GameObject* knifeHit = nullptr;
  ScorchKit scorch;  // the floor scorch every impact's ember leaves
};

// Flipbooks on every flash and impact; the bullet, fire and lightning impacts also drop an ember
// that scorches the floor under the target.
void AddSheetLooks(World& world, const Effects& fx) {
  for (GameObject* flash : {fx.bowFlash, fx.pistolFlash, fx.rifleFlash, fx.shotgunFlash, fx.popFlash})
    AddSheetLook(world, *flash, SheetKind::Spark, Color{1, 0.85f, 0.55f, 1}, 0.45f);
  AddSheetLook(world, *fx.fireFlash, SheetKind::Flame, Color{1, 0.8f, 0.5f, 1}, 0.5f);
  AddSheetLook(world, *fx.zapFlash, SheetKind::Spark, Color{0.6f, 0.85f, 1, 1}, 0.5f);
  AddSheetLook(world, *fx.spark, SheetKind::Spark, Color{1, 0.9f, 0.6f, 1}, 0.5f);
  AddSheetLook(world, *fx.flame, SheetKind::Explosion, Color{1, 0.85f, 0.6f, 1}, 0.8f);
  AddSheetLook(world, *fx.zap, SheetKind::Spark, Color{0.6f, 0.85f, 1, 1}, 0.6f);
  AddSheetLook(world, *fx.knifeHit, SheetKind::Spark, Color{0.85f, 0.9f, 1, 1}, 0.3f);
  for (GameObject* impact : {fx.spark, fx.flame, fx.zap}) AddFloorScorch(world, *impact, fx.scorch);
}

Effects BuildEffects(World& world) {
  Effects fx;
  // Big enough to read on a phone across the arena: a hit is a burst of a dozen and a half sparks
  // some fifteen pixels each at the target's distance.
  fx.spark = &Burst(world, "fx hit", SparkLook{Color{1, 0.97f, 0.6f, 1}, Color{1, 0.5f, 0.1f, 1}, 18, 4.5f, 0.16f, 0.35f}, nullptr, 1);
  fx.flame = &Burst(world, "fx fire hit", SparkLook{Color{1, 0.6f, 0.1f, 1}, Color{1, 0.15f, 0.05f, 1}, 20, 2.5f, 0.18f, 0.5f},
                    content::sounds::FireWhoosh(), 1.5f);
  fx.zap = &Burst(world, "fx zap hit", SparkLook{Color{0.6f, 0.95f, 1, 1}, Color{0.3f, 0.5f, 1, 1}, 16, 5, 0.07f, 0.3f},
                  content::sounds::LightningCrack(), 1.5f);
  fx.splat = &Burst(world, "fx splat", SparkLook{Color{0.95f, 0.2f, 0.15f, 1}, Color{0.7f, 0.05f, 0.05f, 1}, 12, 2, 0.1f, 0.5f}, nullptr, 1);
  fx.bowFlash = &MuzzleFlash(world, "fx bow", Color{0.9f, 0.85f, 0.7f, 1}, content::sounds::BowTwang());
  fx.pistolFlash = &MuzzleFlash(world, "fx pistol", Color{1, 0.8f, 0.3f, 1}, content::sounds::PistolShot());
  fx.rifleFlash = &MuzzleFlash(world, "fx rifle", Color{1, 0.7f, 0.2f, 1}, content::sounds::RifleShot());
  fx.heavyFlash = &MuzzleFlash(world, "fx heavy", Color{1, 0.75f, 0.3f, 1}, content::sounds::RifleShot());
  fx.heavyFlash->AddComponent<game::HeavyShotShake>();
  fx.cannonFlash = &MuzzleFlash(world, "fx cannon", Color{1, 1, 1, 1}, content::sounds::PistolShot());
  fx.cannonFlash->AddComponent<game::HeavyShotShake>();
  fx.shotgunFlash = &MuzzleFlash(world, "fx shotgun", Color{1, 0.6f, 0.2f, 1}, content::sounds::ShotgunShot());
  fx.fireFlash = &MuzzleFlash(world, "fx flame", Color{1, 0.45f, 0.1f, 1}, content::sounds::FireWhoosh());
  fx.zapFlash = &MuzzleFlash(world, "fx zap", Color{0.5f, 0.85f, 1, 1}, content::sounds::LightningCrack());
  fx.popFlash = &MuzzleFlash(world, "fx pop", Color{1, 1, 1, 1}, content::sounds::PistolShot());
  fx.knifeHit = &Burst(world, "fx knife hit", SparkLook{Color{0.9f, 0.92f, 1, 1}, Color{0.6f, 0.62f, 0.7f, 1}, 10, 2.5f, 0.05f, 0.3f},
                       nullptr, 1);
  fx.scorch = MakeScorchKit(world);
  AddSheetLooks(world, fx);
  return fx;
}

// ----- projectiles: a body and a collider on the root, forward along +z -----

// `solid`: the projectile's collider on its root touches what it hits. A solid shot covers several
// times its own size in one physics step (a fresh bullet is pushed twice on its first shot), so
// it is swept and cannot pass through a thin arm between two steps. A trigger projectile (fire,
// lightning) has no solid shape to sweep: its zone is tested where it stands at each step.
engine::Rigidbody& ProjectileBody(GameObject& p, float mass, bool solid = true) {
  p.SetLayer(kIgnoreRaycastLayer);
  auto& body = p.AddComponent<engine::Rigidbody>();
  body.SetMass(mass);
  body.SetUseGravity(false);  // the pool's reset switches gravity off too, so every flight is alike
  if (solid) body.SetCollisionDetectionMode(engine::CollisionDetectionMode::Continuous);
  return body;
}

GameObject& Arrow(World& world, const Effects& fx, std::string name, Color shaft, float length) {
  auto& a = world.CreateTemplate(std::move(name));
  ProjectileBody(a, 0.1f);
  auto& box = a.AddComponent<engine::BoxCollider>();
  box.SetSize({0.06f, 0.06f, length});
  AddVisual(world, a.transform(), "shaft", MakeLook(engine::Mesh::Cylinder(0.018f, length), shaft), {}, {90, 0, 0});
  AddVisual(world, a.transform(), "tip", MakeLook(engine::Mesh::Cone(0.04f, 0.12f), Color{0.7f, 0.72f, 0.75f, 1}),
            {0, 0, length * 0.5f}, {90, 0, 0});
  AddVisual(world, a.transform(), "fletching", MakeLook(engine::Mesh::Box({0.1f, 0.01f, 0.12f}), Color{0.95f, 0.2f, 0.2f, 1}),
            {0, 0, -length * 0.45f});
  a.AddComponent<game::arrow>().fxHit = Ref<GameObject>(*fx.spark);
  return a;
}

GameObject& Bullet(World& world, const Effects& fx, std::string name, float radius, Color color, float force) {
  auto& b = world.CreateTemplate(std::move(name));
  ProjectileBody(b, 0.1f);
  b.AddComponent<engine::SphereCollider>().SetRadius(radius);
  Dress(b, MakeLook(engine::Mesh::Sphere(radius, 10, 8), color));
  auto& shot = b.AddComponent<game::bullet>();
  shot.forceCount = force;
  shot.fxHit = Ref<GameObject>(*fx.spark);
  return b;
}

// A ball that sticks where it lands (a thrown prop).
GameObject& StickyBall(World& world, const Effects& fx, std::string name, float radius, Color color) {
  auto& b = world.CreateTemplate(std::move(name));
  ProjectileBody(b, 0.2f);
  b.AddComponent<engine::SphereCollider>().SetRadius(radius);
  Dress(b, MakeLook(engine::Mesh::Sphere(radius, 14, 10), color));
  b.AddComponent<game::arrow>().fxHit = Ref<GameObject>(*fx.splat);
  b.AddComponent<game::Ball>();
  return b;
}

// Coins per hit of the guns whose projectile pays through a trigger part. A gun hands its coins
// to the `bullet` part that it launches, never to the trigger part that pays, so those parts are
// set to the gun's own figure here.
constexpr int kFireGunPays = 15;
constexpr int kLightningGunPays = 20;

// A burning ball: a trigger that pays `pays` on entering a body part. `driven` adds a `bullet` so
// that a gun, which pushes only bullets, can launch it. Bows and props set the pay themselves.
GameObject& Fireball(World& world, const Effects& fx, std::string name, bool driven, int pays = 10) {
  auto& f = world.CreateTemplate(std::move(name));
  ProjectileBody(f, 0.2f, false);
  auto& zone = f.AddComponent<engine::SphereCollider>();
  zone.SetRadius(0.22f);
  zone.SetIsTrigger(true);
  Dress(f, MakeLook(engine::Mesh::Sphere(0.14f, 12, 8), Color{1, 0.55f, 0.1f, 1}, "Unlit/Color"));
  Trail(world, f, Color{1, 0.7f, 0.1f, 1}, Color{1, 0.2f, 0.05f, 1}, 0.25f);
  AddSheetLook(world, f, SheetKind::Flame, Color{1, 0.75f, 0.45f, 1}, 0.55f, true);
  if (driven) {
    auto& push = f.AddComponent<game::bullet>();
    push.forceCount = 100;
    push.fxHit = Ref<GameObject>(*fx.flame);
  }
  f.AddComponent<game::bullet_fire>().scoreAtk = pays;
  return f;
}

// A flame thrower's puff: a burning trigger that swells, slows and dies out in the air
// (FlamePuff), its visible flame on a child so that the trigger keeps its size.
GameObject& FlamePuffTemplate(World& world, std::string name) {
  auto& f = world.CreateTemplate(std::move(name));
  ProjectileBody(f, 0.2f, false);
  auto& zone = f.AddComponent<engine::SphereCollider>();
  zone.SetRadius(0.24f);
  zone.SetIsTrigger(true);
  auto& fire = AddVisual(world, f.transform(), "fire", MakeLook(UnitMesh(Shape::Sphere), Color{1, 0.8f, 0.3f, 0.9f}, "Particles/Additive"),
                         {}, {}, {0.26f, 0.26f, 0.26f});
  Trail(world, f, Color{1, 0.75f, 0.2f, 1}, Color{0.9f, 0.2f, 0.05f, 1}, 0.22f);
  f.AddComponent<game::bullet_fire>().scoreAtk = 10;
  f.AddComponent<game::FlamePuff>().fire = Ref<engine::Transform>(fire.transform());
  return f;
}

// A lightning bolt: a trigger that stretches along its flight and pays `pays` on entering a body
// part (see Fireball for `driven`).
GameObject& Bolt(World& world, const Effects& fx, std::string name, bool driven, int pays = 10) {
  auto& z = world.CreateTemplate(std::move(name));
  ProjectileBody(z, 0.1f, false);
  auto& zone = z.AddComponent<engine::BoxCollider>();
  zone.SetSize({0.12f, 0.12f, 0.5f});
  zone.SetIsTrigger(true);
  Dress(z, MakeLook(engine::Mesh::Box({0.06f, 0.06f, 0.5f}), Color{0.65f, 0.9f, 1, 1}, "Unlit/Color"));
  auto& tip = world.CreateObject("hitPoint", &z.transform());
  tip.transform().SetLocalPosition({0, 0, 0.25f});
  if (driven) {
    auto& push = z.AddComponent<game::bullet>();
    push.forceCount = 150;
    push.fxHit = Ref<GameObject>(*fx.zap);
  }
  // A jagged, quickly fading line behind the bolt.
  auto& trail = z.AddComponent<game::MoveableLineRenderer>();
  trail.LineRendererPrefab =
      content::fx::TrailLineTemplate(world, z.name() + " trail", Color{0.75f, 0.95f, 1, 1}, Color{0.3f, 0.5f, 1, 0}, 0.09f);
  trail.MinVertexDistance = 0.15f;
  trail.LifeTime = 0.25f;
  trail.Height = 0.05f;
  trail.Speed = 6;
  auto& bolt = z.AddComponent<game::bullet_light>();
  bolt.scaleSpeed = 0.04f;
  bolt.fxHit = Ref<GameObject>(*fx.zap);
  bolt.scoreAtk = pays;
  return z;
}

// ----- launchers -----

// The part common to every launcher: kinematic body, collider, base, muzzle. The launcher turns
// about its root on the floor to face the target, so the muzzle sits low on that axis: a shot
// leaves along the line from the root to the target and meets it.
constexpr float kAxisHeight = 0.15f;

GameObject& LauncherBase(World& world, const LauncherTraits& traits, engine::Transform*& muzzle) {
  auto& root = world.CreateTemplate(traits.name);
  root.SetLayer(kIgnoreRaycastLayer);
  root.AddComponent<game::WeaponItem>().Category = traits.category;
  auto& body = root.AddComponent<engine::Rigidbody>();
  body.SetMass(1);
  body.SetIsKinematic(true);  // dynamic only once it is dropped
  // Behind the muzzle, so that a projectile leaving it never starts inside its own launcher.
  auto& box = root.AddComponent<engine::BoxCollider>();
  box.SetSize({0.3f, 0.26f, 0.3f});
  box.SetCenter({0, 0.13f, -0.1f});
  // The foot stays flat on the floor while the launcher aims up.
  auto& foot = AddPart(world, root.transform(), "base", Shape::Cylinder, {0.4f, 0.06f, 0.4f}, Color{0.25f, 0.25f, 0.27f, 1},
                       {0, 0.03f, -0.1f});
  foot.AddComponent<game::StayLevel>();
  auto& fire = world.CreateObject("firePoint", &root.transform());
  fire.transform().SetLocalPosition({0, kAxisHeight, std::max(0.45f, 0.3f + traits.barrel)});
  muzzle = &fire.transform();
  return root;
}

constexpr Color kWood{0.5f, 0.32f, 0.17f, 1};
constexpr Color kBlack{0.1f, 0.1f, 0.12f, 1};

// A bow from the side: two limbs swept forward, the string, the stock; a crossbow lies flat on
// a long stock, a thunder bow carries glowing tips.
void BowShape(World& world, GameObject& root, const LauncherTraits& traits) {
  engine::Transform& t = root.transform();
  const Color wood = traits.color;
  const bool crossbow = traits.name == "crossbow";
  const float spread = crossbow ? 0.36f : 0.42f;
  for (float side : {-1.0f, 1.0f})
    AddPart(world, t, side < 0 ? "left limb" : "right limb", Shape::Box, {spread, 0.05f, 0.05f}, wood,
            {0.19f * side, kAxisHeight, 0.22f}, {0, -25 * side, 0});
  AddPart(world, t, "string", Shape::Box, {0.74f, 0.012f, 0.012f}, Color{0.95f, 0.95f, 0.9f, 1}, {0, kAxisHeight, 0.08f});
  AddPart(world, t, "stock", Shape::Box, {0.07f, 0.07f, crossbow ? 0.7f : 0.5f}, Shade(wood, 0.6f), {0, kAxisHeight, 0.05f});
  if (crossbow) AddPart(world, t, "trigger", Shape::Box, {0.05f, 0.12f, 0.06f}, kBlack, {0, kAxisHeight - 0.08f, -0.15f});
  if (traits.name == "thunder bow")
    for (float side : {-1.0f, 1.0f})
      AddPart(world, t, "tip", Shape::Sphere, {0.09f, 0.09f, 0.09f}, Color{0.6f, 0.9f, 1, 1}, {0.37f * side, kAxisHeight, 0.3f});
}

// What sets one gun's outline apart: seen from the playing camera, a gun reads by its barrel's
// length and thickness, by what hangs under it (magazine, drum, fuel tank) and what sits on it
// (scope, coils), and by its stock.
struct GunStyle {
  float body = 0.36f;           // length of the receiver
  float barrelWidth = 0.07f;
  int barrels = 1;              // 2 side by side (shotgun), 6 in a ring (minigun)
  bool stock = false, magazine = false, scope = false, drum = false;
  bool nozzle = false, tank = false, coils = false, pump = false;
};

GunStyle StyleOf(std::string_view name) {
  GunStyle s;
  if (name == "pistol" || name == "pea shooter") s.body = 0.26f;
  if (name == "pea shooter") s.barrelWidth = 0.13f;
  if (name == "revolver" || name == "magnum") s = {0.26f, name == "magnum" ? 0.09f : 0.06f, 1, false, false, false, true};
  if (name == "rifle" || name == "carbine") s = {name == "rifle" ? 0.5f : 0.4f, 0.06f, 1, true, true};
  if (name == "smg") s = {0.32f, 0.06f, 1, false, true};
  if (name == "shotgun" || name == "breaker") {
    s = {0.44f, 0.07f, 2, true};
    s.pump = true;
  }
  if (name == "sniper") s = {0.5f, 0.05f, 1, true, true, true};
  if (name == "heavy rifle") s = {0.56f, 0.1f, 1, true, true, true};
  if (name == "minigun") s = {0.42f, 0.045f, 6, false, false, false, true};
  if (name == "fire gun" || name == "comet gun") {
    s.nozzle = true;
    s.tank = true;
  }
  if (name == "lightning gun" || name == "blaster" || name == "frost caster") s.coils = true;
  if (name == "venom gun") {
    s.tank = true;
    s.coils = true;
  }
  return s;
}

void GunShape(World& world, GameObject& root, const LauncherTraits& traits) {
  engine::Transform& t = root.transform();
  const GunStyle st = StyleOf(traits.name);
  const Color color = traits.color;
  const float barrel = traits.barrel;
  const float front = st.body * 0.5f;
  const float y = kAxisHeight;
  AddPart(world, t, "body", Shape::Box, {0.14f, 0.16f, st.body}, color, {0, y, 0});
  AddPart(world, t, "grip", Shape::Box, {0.09f, 0.14f, 0.08f}, Shade(color, 0.4f), {0, y - 0.11f, -front * 0.55f}, {-15, 0, 0});
  // The barrel(s) leave the front of the body and end at the muzzle.
  const float barrelZ = front + barrel * 0.5f;
  if (st.barrels == 6) {
    for (int i = 0; i < 6; ++i) {
      float a = static_cast<float>(i) * 60 * engine::kDeg2Rad;
      AddPart(world, t, "barrel", Shape::Cylinder, {st.barrelWidth, barrel, st.barrelWidth}, Shade(color, 0.5f),
              {0.045f * std::cos(a), y + 0.02f + 0.045f * std::sin(a), barrelZ}, {90, 0, 0});
    }
    AddPart(world, t, "barrel ring", Shape::Cylinder, {0.16f, 0.04f, 0.16f}, kBlack, {0, y + 0.02f, front + barrel * 0.85f}, {90, 0, 0});
  } else {
    for (int i = 0; i < st.barrels; ++i) {
      float x = st.barrels == 2 ? (i == 0 ? -0.04f : 0.04f) : 0.0f;
      AddPart(world, t, "barrel", Shape::Cylinder, {st.barrelWidth, barrel, st.barrelWidth}, Shade(color, 0.5f),
              {x, y + 0.02f, barrelZ}, {90, 0, 0});
    }
  }
  if (st.stock)
    AddPart(world, t, "stock", Shape::Box, {0.08f, 0.13f, 0.26f}, kWood, {0, y - 0.03f, -front - 0.12f}, {-8, 0, 0});
  if (st.magazine)
    AddPart(world, t, "magazine", Shape::Box, {0.06f, 0.2f, 0.08f}, kBlack, {0, y - 0.15f, front * 0.35f}, {12, 0, 0});
  if (st.scope) {
    AddPart(world, t, "scope", Shape::Cylinder, {0.07f, 0.3f, 0.07f}, kBlack, {0, y + 0.15f, 0.02f}, {90, 0, 0});
    AddPart(world, t, "scope lens", Shape::Cylinder, {0.09f, 0.03f, 0.09f}, Color{0.3f, 0.7f, 1, 1}, {0, y + 0.15f, 0.17f}, {90, 0, 0});
  }
  if (st.drum)
    AddPart(world, t, "drum", Shape::Cylinder, {0.17f, 0.11f, 0.17f}, Shade(color, 0.75f), {0, y + 0.01f, front - 0.02f}, {90, 0, 0});
  if (st.pump)
    AddPart(world, t, "pump", Shape::Box, {0.09f, 0.07f, 0.16f}, kWood, {0, y - 0.05f, front + barrel * 0.45f});
  if (st.nozzle)
    AddPart(world, t, "nozzle", Shape::Cone, {0.16f, 0.12f, 0.16f}, Color{0.25f, 0.22f, 0.2f, 1},
            {0, y + 0.02f, front + barrel - 0.02f}, {-90, 0, 0});
  if (st.tank)
    AddPart(world, t, "tank", Shape::Cylinder, {0.12f, 0.3f, 0.12f}, Shade(color, 1.3f), {0, y - 0.14f, 0.02f}, {90, 0, 0});
  if (st.coils)
    for (int i = 0; i < 3; ++i)
      AddPart(world, t, "coil", Shape::Cylinder, {0.13f, 0.03f, 0.13f}, Shade(color, 1.5f),
              {0, y + 0.02f, front + barrel * (0.25f + 0.25f * static_cast<float>(i))}, {90, 0, 0});
}

// Prop launchers: a tube on its foot. Cannons are short and fat, the bottle thrower long and
// thin, the crate launcher square, the flame thrower a thin pipe with a flared nozzle and its
// fuel tank.
void TubeShape(World& world, GameObject& root, const LauncherTraits& traits) {
  engine::Transform& t = root.transform();
  const Color color = traits.color;
  const float barrel = traits.barrel;
  const float y = kAxisHeight;
  const std::string_view name = traits.name;
  const bool flame = name == "flame thrower";
  const float width = flame ? 0.1f : name == "bottle thrower" ? 0.16f : name == "ball launcher" ? 0.22f : 0.28f;
  const float length = barrel + 0.3f;
  const float z = 0.05f + barrel * 0.5f;
  if (name == "crate launcher")
    AddPart(world, t, "tube", Shape::Box, {width, width, length}, color, {0, y, z});
  else
    AddPart(world, t, "tube", Shape::Cylinder, {width, length, width}, color, {0, y, z}, {90, 0, 0});
  AddPart(world, t, "ring", Shape::Cylinder, {width + 0.07f, 0.05f, width + 0.07f}, Shade(color, 0.5f), {0, y, 0.2f + barrel},
          {90, 0, 0});
  if (flame) {
    AddPart(world, t, "nozzle", Shape::Cone, {0.2f, 0.14f, 0.2f}, Color{0.2f, 0.18f, 0.16f, 1}, {0, y, 0.22f + barrel}, {-90, 0, 0});
    for (float side : {-1.0f, 1.0f})
      AddPart(world, t, "fuel tank", Shape::Cylinder, {0.12f, 0.34f, 0.12f}, Color{0.9f, 0.75f, 0.15f, 1},
              {0.09f * side, y + 0.02f, -0.12f}, {90, 0, 0});
  } else {
    AddPart(world, t, "breech", Shape::Sphere, {width + 0.04f, width + 0.04f, width + 0.04f}, Shade(color, 0.7f),
            {0, y, z - length * 0.5f});
  }
}

template <class Launcher>
void Arm(GameObject& root, const LauncherTraits& traits, GameObject& projectile, GameObject& flash, engine::Transform& muzzle) {
  auto& l = root.AddComponent<Launcher>();
  l.atkCD = traits.atkCD;
  l.bullet = Ref<GameObject>(projectile);
  l.firePoint = Ref<engine::Transform>(muzzle);
  l.forceCount = traits.forceCount;
  l.piancha = traits.piancha;
  l.scoreAtk = traits.scoreAtk;
  l.fxFire = Ref<GameObject>(flash);
}

using Kind = LauncherKind;

GameObject& KnifeObject(World& world, const Effects& fx, const LauncherTraits& traits);
GameObject& TankGunObject(World& world, const LauncherTraits& traits);

struct ArsenalEntry {
  LauncherTraits traits;
  Kind kind;
  GameObject* projectile;
  GameObject* flash;
  const Effects* effects = nullptr;  // the knife's hit effect
};

GameObject& BuildLauncher(World& world, const ArsenalEntry& e) {
  engine::Transform* muzzle = nullptr;
  // Stand-ins: neither launches from a base of its own.
  if (e.kind == Kind::Knife) return KnifeObject(world, *e.effects, e.traits);
  if (e.kind == Kind::Tank) return TankGunObject(world, e.traits);
  auto& root = LauncherBase(world, e.traits, muzzle);
  switch (e.kind) {
    case Kind::Bow:
      BowShape(world, root, e.traits);
      Arm<game::bow>(root, e.traits, *e.projectile, *e.flash, *muzzle);
      break;
    case Kind::Gun:
      GunShape(world, root, e.traits);
      Arm<game::gun>(root, e.traits, *e.projectile, *e.flash, *muzzle);
      break;
    case Kind::Prop:
      TubeShape(world, root, e.traits);
      Arm<game::prop>(root, e.traits, *e.projectile, *e.flash, *muzzle);
      break;
    case Kind::Knife:
    case Kind::Tank:
      break;
  }
  // Weapons of the gun category can stand on auto-fire points.
  if (e.traits.category == WeaponCategory::Gun) root.AddComponent<game::autoFireCD>();
  return root;
}

// ----- the knife and the tank -----

// A knife is its own pooled projectile: kinematic with its collider off until thrown, no gravity
// (the pool's reset switches it off anyway). Its blade sits a little above its pivot, so a knife
// held on the floor does not lie in it. The visuals hang under "spin", whose animator turns the
// blade end over end; it runs only in flight.
constexpr float kKnifeLift = 0.2f;

GameObject& KnifeObject(World& world, const Effects& fx, const LauncherTraits& traits) {
  auto& root = world.CreateTemplate(traits.name);
  root.AddComponent<game::WeaponItem>().Category = traits.category;
  auto& body = ProjectileBody(root, 0.1f);
  body.SetIsKinematic(true);
  body.SetCollisionDetectionMode(engine::CollisionDetectionMode::Continuous);  // fast and thin
  // Only the front of the blade touches, so a stuck knife shows its handle. Sizes are twice the
  // knife's size in play: its start-up halves its scale.
  auto& box = root.AddComponent<engine::BoxCollider>();
  box.SetSize({0.12f, 0.12f, 0.4f});
  box.SetCenter({0, kKnifeLift, 0.35f});
  box.SetEnabled(false);
  auto& spin = world.CreateObject("spin", &root.transform());
  spin.transform().SetLocalPosition({0, kKnifeLift, 0});
  AddPart(world, spin.transform(), "blade", Shape::Box, {0.1f, 0.025f, 0.7f}, Color{0.86f, 0.88f, 0.93f, 1}, {0, 0, 0.2f});
  AddPart(world, spin.transform(), "guard", Shape::Box, {0.26f, 0.05f, 0.05f}, Color{0.35f, 0.3f, 0.25f, 1}, {0, 0, -0.17f});
  AddPart(world, spin.transform(), "handle", Shape::Box, {0.08f, 0.08f, 0.36f}, traits.color, {0, 0, -0.37f});
  engine::AnimationClip turn("knife spin");
  turn.KeyRotation(0, {0, 0, 0}).KeyRotation(0.25f, {360, 0, 0});
  turn.SetEnd(engine::ClipEnd::Loop);
  spin.AddComponent<engine::Animator>().SetIdleClip(std::move(turn));
  auto& k = root.AddComponent<game::knife>();
  k.forceCount = traits.forceCount;
  k.scoreAtk = traits.scoreAtk;
  k.fxHit = Ref<GameObject>(*fx.knifeHit);
  return root;
}

// The tank attack object placed by touch: a marker on the floor that calls the tank in.
GameObject& TankGunObject(World& world, const LauncherTraits& traits) {
  auto& root = world.CreateTemplate(traits.name);
  root.SetLayer(kIgnoreRaycastLayer);
  root.AddComponent<game::WeaponItem>().Category = traits.category;
  root.AddComponent<game::atkTankGun>();
  AddPart(world, root.transform(), "pad", Shape::Cylinder, {0.6f, 0.03f, 0.6f}, Shade(traits.color, 0.7f), {0, 0.015f, 0});
  AddPart(world, root.transform(), "pole", Shape::Cylinder, {0.04f, 0.8f, 0.04f}, Color{0.85f, 0.85f, 0.85f, 1}, {0, 0.4f, 0});
  AddPart(world, root.transform(), "flag", Shape::Box, {0.3f, 0.18f, 0.01f}, Color{0.95f, 0.2f, 0.15f, 1}, {0.15f, 0.7f, 0});
  return root;
}

// The tank's numbers: it drives in from "tankPoint" to the stop line, fires its volley at the
// target's head and drives back.
struct TankTraits {
  float speed = 3;
  float posXstop = -4;
  float atkCD = 1.5f;  // long enough for the turret to settle on the head before each shot
  float forceCount = 220;
  int scoreAtk = 25;
  int atkNumMax = 5;
};

// A template that lives as long as the resource that uses it, across scene loads.
GameObject& Lasting(GameObject& tpl) {
  tpl.DontDestroyOnLoad();
  return tpl;
}

// The resource "atkTank": the root tagged "atkTank" with the tank behaviour, the hull, and the
// turret "head" carrying the barrel and the muzzle "firePoint". Forward is +z.
void BuildTank(World& w, GameObject& root) {
  const TankTraits traits;
  const Color olive{0.38f, 0.46f, 0.26f, 1};
  root.SetName("atkTank");
  root.SetTag("atkTank");
  root.SetLayer(kIgnoreRaycastLayer);
  auto& hull = w.CreateObject("hull", &root.transform());
  AddPart(w, hull.transform(), "body", Shape::Box, {1.0f, 0.42f, 1.6f}, olive, {0, 0.45f, 0});
  for (float side : {-1.0f, 1.0f})
    AddPart(w, hull.transform(), side < 0 ? "left track" : "right track", Shape::Box, {0.26f, 0.34f, 1.75f},
            Color{0.18f, 0.18f, 0.2f, 1}, {0.58f * side, 0.17f, 0});
  auto& head = w.CreateObject("head", &root.transform());
  head.transform().SetLocalPosition({0, 0.82f, -0.1f});
  AddPart(w, head.transform(), "turret", Shape::Box, {0.72f, 0.3f, 0.8f}, Shade(olive, 1.15f), {});
  AddPart(w, head.transform(), "barrel", Shape::Cylinder, {0.12f, 0.9f, 0.12f}, Shade(olive, 0.6f), {0, 0.02f, 0.8f}, {90, 0, 0});
  auto& muzzle = w.CreateObject("firePoint", &head.transform());
  muzzle.transform().SetLocalPosition({0, 0.02f, 1.3f});

  GameObject& flash = Lasting(Burst(w, "fx tank", SparkLook{Color{1, 0.95f, 0.6f, 1}, Color{1, 0.6f, 0.15f, 1}, 36, 3, 0.45f, 0.35f},
                                    content::sounds::Explosion(), 1.0f));
  auto* ps = flash.GetComponent<engine::ParticleSystem>();
  ps->SetShape(engine::EmitShape::Cone);
  ps->SetConeAngle(25);
  ps->SetGravityModifier(0);
  GameObject& blast = Lasting(Burst(w, "fx shell hit", SparkLook{Color{1, 0.8f, 0.3f, 1}, Color{0.5f, 0.45f, 0.4f, 1}, 18, 3, 0.12f, 0.5f},
                                    nullptr, 1));
  AddSheetLook(w, flash, SheetKind::Explosion, Color{1, 0.9f, 0.7f, 1}, 1.1f);
  AddSheetLook(w, blast, SheetKind::Explosion, Color{1, 0.85f, 0.6f, 1}, 0.9f);
  Effects shellFx;
  shellFx.spark = &blast;
  GameObject& shell = Lasting(Bullet(w, shellFx, "tank shell", 0.09f, Color{1, 0.8f, 0.35f, 1}, traits.forceCount));
  Trail(w, shell, Color{1, 0.85f, 0.4f, 1}, Color{0.6f, 0.55f, 0.5f, 1}, 0.2f);
  shell.GetComponent<engine::Rigidbody>()->SetCollisionDetectionMode(engine::CollisionDetectionMode::Continuous);

  auto& tank = root.AddComponent<game::atkTank>();
  tank.speed = traits.speed;
  tank.posXstop = traits.posXstop;
  tank.atkCD = traits.atkCD;
  tank.firePoint = Ref<engine::Transform>(muzzle.transform());
  tank.forceCount = traits.forceCount;
  tank.scoreAtk = traits.scoreAtk;
  tank.fxFire = Ref<GameObject>(flash);
  tank.bullet = Ref<GameObject>(shell);
  tank.atkNumMax = traits.atkNumMax;
}

}  // namespace

GameObject& BuildLauncherTemplate(World& world, const LauncherTraits& traits, LauncherKind kind, GameObject& projectile,
                                  GameObject& flash) {
  return BuildLauncher(world, ArsenalEntry{traits, kind, &projectile, &flash});
}

ArsenalBuild BuildArsenal(World& world) {
  Effects fx = BuildEffects(world);
  auto& arrow = Arrow(world, fx, "arrow", Color{0.55f, 0.38f, 0.2f, 1}, 0.7f);
  auto& bolt = Arrow(world, fx, "crossbow bolt", Color{0.3f, 0.3f, 0.32f, 1}, 0.45f);
  auto& bullet = Bullet(world, fx, "bullet", 0.05f, Color{1, 0.85f, 0.3f, 1}, 150);
  auto& heavy = Bullet(world, fx, "heavy bullet", 0.08f, Color{0.9f, 0.6f, 0.2f, 1}, 220);
  auto& pellet = Bullet(world, fx, "pellet", 0.04f, Color{0.7f, 0.7f, 0.75f, 1}, 130);
  auto& plasma = Bullet(world, fx, "plasma", 0.07f, Color{0.4f, 1, 0.5f, 1}, 160);
  auto& fireball = Fireball(world, fx, "fireball", true, kFireGunPays);
  auto& flame = FlamePuffTemplate(world, "flame");
  auto& lightning = Bolt(world, fx, "lightning", true, kLightningGunPays);
  auto& spark = Bolt(world, fx, "thunder arrow", false);
  auto& ball = StickyBall(world, fx, "sticky ball", 0.12f, Color{0.2f, 0.6f, 1, 1});
  auto& tomato = StickyBall(world, fx, "tomato", 0.14f, Color{0.9f, 0.15f, 0.1f, 1});

  using C = WeaponCategory;
  // Force is applied over one physics step: speed = force / mass / 60 at 60 steps a second.
  const std::array<ArsenalEntry, 21> table{{
      {{"bow", C::Weapon, 0, 0.6f, 150, 1, 10, Color{0.6f, 0.4f, 0.2f, 1}, 0}, Kind::Bow, &arrow, fx.bowFlash},
      {{"pistol", C::Gun, 100, 0.45f, 150, 1.5f, 10, Color{0.35f, 0.35f, 0.4f, 1}, 0.18f}, Kind::Gun, &bullet, fx.pistolFlash},
      {{"rifle", C::Gun, 300, 0.2f, 180, 1, 10, Color{0.3f, 0.4f, 0.25f, 1}, 0.4f}, Kind::Gun, &bullet, fx.rifleFlash},
      {{"shotgun", C::Gun, 500, 0.12f, 130, 7, 10, Color{0.45f, 0.3f, 0.2f, 1}, 0.32f}, Kind::Gun, &pellet, fx.shotgunFlash},
      {{"fire gun", C::Gun, 800, 0.3f, 100, 2, kFireGunPays, Color{0.8f, 0.25f, 0.1f, 1}, 0.25f}, Kind::Gun, &fireball, fx.fireFlash},
      // The tank: the stand-in a touch places; the tank itself is the resource "atkTank".
      {{"tank", C::Special, 3000, 0, 0, 0, 0, Color{0.38f, 0.46f, 0.26f, 1}, 0}, Kind::Tank, nullptr, nullptr},
      {{"lightning gun", C::Gun, 1200, 0.35f, 150, 1, kLightningGunPays, Color{0.2f, 0.5f, 0.9f, 1}, 0.3f}, Kind::Gun, &lightning, fx.zapFlash},
      {{"crossbow", C::Weapon, 250, 0.4f, 200, 0.5f, 15, Color{0.35f, 0.3f, 0.3f, 1}, 0}, Kind::Bow, &bolt, fx.bowFlash},
      {{"smg", C::Gun, 600, 0.1f, 150, 3, 10, Color{0.25f, 0.25f, 0.3f, 1}, 0.2f}, Kind::Gun, &bullet, fx.pistolFlash},
      {{"magnum", C::Gun, 900, 0.6f, 220, 0.5f, 25, Color{0.6f, 0.6f, 0.65f, 1}, 0.26f}, Kind::Gun, &heavy, fx.heavyFlash},
      {{"minigun", C::Gun, 1500, 0.06f, 160, 4, 10, Color{0.4f, 0.4f, 0.45f, 1}, 0.45f}, Kind::Gun, &bullet, fx.rifleFlash},
      {{"sniper", C::Gun, 1100, 1.0f, 260, 0, 40, Color{0.2f, 0.3f, 0.2f, 1}, 0.6f}, Kind::Gun, &heavy, fx.heavyFlash},
      {{"revolver", C::Gun, 350, 0.5f, 180, 1, 15, Color{0.55f, 0.45f, 0.35f, 1}, 0.22f}, Kind::Gun, &bullet, fx.pistolFlash},
      {{"carbine", C::Gun, 700, 0.18f, 170, 1.5f, 10, Color{0.35f, 0.3f, 0.25f, 1}, 0.35f}, Kind::Gun, &bullet, fx.rifleFlash},
      {{"blaster", C::Gun, 1300, 0.25f, 160, 1, 20, Color{0.3f, 0.8f, 0.4f, 1}, 0.3f}, Kind::Gun, &plasma, fx.zapFlash},
      {{"pea shooter", C::Gun, 150, 0.3f, 130, 2, 5, Color{0.4f, 0.75f, 0.3f, 1}, 0.25f}, Kind::Gun, &pellet, fx.popFlash},
      {{"heavy rifle", C::Gun, 1700, 0.3f, 240, 1, 30, Color{0.3f, 0.28f, 0.22f, 1}, 0.5f}, Kind::Gun, &heavy, fx.heavyFlash},
      {{"tomato cannon", C::Item, 650, 0.45f, 340, 4, 15, Color{0.85f, 0.2f, 0.15f, 1}, 0.25f}, Kind::Prop, &tomato, fx.cannonFlash},
      {{"thunder bow", C::Special, 2000, 0.5f, 150, 1, 30, Color{0.3f, 0.45f, 0.9f, 1}, 0}, Kind::Bow, &spark, fx.zapFlash},
      // 130 over one step on a 0.2 kg puff is 13 m/s; slowing as it does, a puff carries about
      // 7.6 m in its second, past the target from the farthest floor a touch can reach (a
      // portrait screen's near edge is 5.4 to 6.4 m from it).
      {{"flame thrower", C::Special, 2500, 0.12f, 130, 6, 10, Color{0.85f, 0.4f, 0.1f, 1}, 0.3f}, Kind::Prop, &flame, fx.fireFlash},
      // Thrown from the finger: 120 over one step on 0.1 kg is 20 m/s.
      {{"knife", C::Weapon, 200, 0, 120, 0, 15, Color{0.3f, 0.2f, 0.12f, 1}, 0}, Kind::Knife, nullptr, nullptr, &fx},
  }};
  // The ball launcher stood where the tank stands now; it comes last.
  const ArsenalEntry ballLauncher{{"ball launcher", C::Item, 400, 0.5f, 300, 3, 10, Color{0.2f, 0.5f, 0.9f, 1}, 0.2f},
                                  Kind::Prop, &ball, fx.popFlash};

  ArsenalBuild out;
  auto append = [&](const ArsenalEntry& e) {
    out.atkObj.push_back(&BuildLauncher(world, e));
    out.prices.push_back(e.traits.price);
    out.icons.push_back(WeaponIcon(static_cast<int>(e.kind), e.traits.category, e.traits.color));
  };
  for (const auto& e : table) append(e);
  AddBreakableProps(world, out);
  AddEffectGuns(world, out);
  append(ballLauncher);
  AddBeamWeapons(world, out, fx.scorch);
  return out;
}

void RegisterTankResource(World& world) { world.RegisterResource("atkTank", BuildTank); }

void RegisterCoinResource(World& world) {
  world.RegisterResource("FX/coin", [](World& w, GameObject& root) {
    root.SetName("coin effect");
    root.SetTag("coinFly");  // the coins' target point takes it in when it lands
    root.AddComponent<game::coinMove>();
    // The disc stands upright in its own mesh, so spinning about its up axis flips it.
    engine::Mesh::Part disc{engine::Mesh::Cylinder(0.16f, 0.03f),
                            engine::Mat4::TRS({}, engine::Quat::Euler(90, 0, 0), {1, 1, 1})};
    // Lit, but no shadow: a stream of coins would litter the floor with dark spots.
    Look face{engine::Mesh::Merge(std::span(&disc, 1), "coin"),
              engine::Material::Create("Standard/No Shadow", Color{1, 0.85f, 0.3f, 1})};
    face.material->SetMainTexture(engine::Texture::Coin(64));
    AddVisual(w, root.transform(), "coin", face, {});
  });
}

}  // namespace content::game_scene
