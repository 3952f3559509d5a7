// The effect guns: bullets that carry an effect-projectile script (a glowing particle body with
// trails, a muzzle flash, an impact), and the shelf of "Destructible" cans and bottles behind the
// target that such a bullet knocks out of the scene.
#include "content/effect_kit.h"
#include "content/game_parts.h"
#include "content/sounds_breaking.h"
#include "engine/physics/physics.h"
#include "game/weapons/DorvatProjectileScript.h"
#include "game/weapons/KeswinProjectileScript.h"
#include "game/weapons/VardelProjectileScript.h"
#include "game/weapons/bullet.h"

namespace content::game_scene {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec3;
using engine::World;

struct EffectColours {
  Color core, glow, trail, spark;
  std::string trailName;  // the trail the script leaves behind by name
};

// The particle body that rides on the bullet: a glowing core, a named trail left behind on
// impact, an ember trail that the Keswin and Dorvat scripts sweep up, and sparks round the core.
GameObject& ParticleBody(World& world, const std::string& name, const EffectColours& c) {
  auto& body = world.CreateTemplate(name + " orb");
  LoopingEffect(world, body.transform(), "core", {c.core, c.glow, 60, 0.42f, 0.2f, false});
  LoopingEffect(world, body.transform(), c.trailName, {c.glow, c.trail, 90, 0.3f, 0.5f});
  LoopingEffect(world, body.transform(), "EmberTrail", {c.spark, c.trail, 30, 0.12f, 0.8f});
  LoopingEffect(world, body.transform(), "sparks", {c.spark, c.core, 24, 0.08f, 0.25f, false});
  return body;
}

struct EffectGun {
  LauncherTraits traits;
  EffectColours colours;
};

template <class Script>
GameObject& EffectBullet(World& world, const EffectGun& g, GameObject& charge) {
  auto& shot = world.CreateTemplate(g.traits.name + " shot");
  FastProjectileBody(shot, 0.1f);
  shot.AddComponent<engine::SphereCollider>().SetRadius(0.08f);
  Dress(shot, MakeLook(engine::Mesh::Sphere(0.06f, 10, 8), g.colours.core, "Unlit/Color"));
  auto& b = shot.AddComponent<game::bullet>();
  b.forceCount = g.traits.forceCount;
  GameObject& orb = ParticleBody(world, g.traits.name, g.colours);
  auto& s = shot.AddComponent<Script>();
  s.projectileParticle = orb;
  s.muzzleParticle = charge;
  s.impactParticle = BurstTemplate(world, g.traits.name + " impact", {g.colours.glow, g.colours.core, 70, 1.8f, 0.55f, 0.9f, 0.1f},
                                   sounds::EnergyImpact(), 0);
  s.trailParticles.emplace_back(orb.transform().Find(g.colours.trailName)->gameObject());
  if constexpr (requires { s.impactNormal; }) s.impactNormal = Vec3::Up();
  return shot;
}

void Add(World& world, ArsenalBuild& out, const LauncherTraits& traits, GameObject& projectile, GameObject& flash) {
  out.atkObj.push_back(&BuildLauncherTemplate(world, traits, LauncherKind::Gun, projectile, flash));
  out.prices.push_back(traits.price);
  out.icons.push_back(WeaponIcon(static_cast<int>(LauncherKind::Gun), traits.category, traits.color));
}

template <class Script>
void AddEffectGun(World& world, ArsenalBuild& out, const EffectGun& g) {
  // The gun's own muzzle effect at every shot; the script's flash shows at most every 1.5 s.
  auto& charge = BurstTemplate(world, g.traits.name + " charge", {g.colours.core, g.colours.glow, 10, 2, 0.12f, 0.2f, 0},
                               sounds::MagicZap(), 1);
  auto& flash = BurstTemplate(world, g.traits.name + " flash", {g.colours.glow, g.colours.core, 30, 3, 0.3f, 0.45f, 0},
                              nullptr, 0);
  Add(world, out, g.traits, EffectBullet<Script>(world, g, flash), charge);
}

}  // namespace

void AddEffectGuns(World& world, ArsenalBuild& out) {
  using C = game::WeaponCategory;
  AddEffectGun<game::VardelProjectileScript>(
      world, out, {{"frost caster", C::Gun, 1400, 0.4f, 140, 3, 20, Color{0.45f, 0.75f, 1, 1}, 0.3f},
                   {Color{0.55f, 0.85f, 1, 1}, Color{0.1f, 0.4f, 1, 1}, Color{0.05f, 0.2f, 0.85f, 0.9f}, Color{0.75f, 0.95f, 1, 1}, "FrostTrail"}});
  AddEffectGun<game::KeswinProjectileScript>(
      world, out, {{"comet gun", C::Gun, 1600, 0.45f, 140, 3, 25, Color{1, 0.55f, 0.2f, 1}, 0.34f},
                   {Color{1, 0.9f, 0.4f, 1}, Color{1, 0.35f, 0.05f, 1}, Color{0.85f, 0.1f, 0.02f, 0.9f}, Color{1, 0.8f, 0.2f, 1}, "CometTrail"}});
  AddEffectGun<game::DorvatProjectileScript>(
      world, out, {{"venom gun", C::Gun, 1800, 0.5f, 140, 3, 30, Color{0.45f, 0.9f, 0.3f, 1}, 0.3f},
                   {Color{0.7f, 1, 0.3f, 1}, Color{0.3f, 0.85f, 0.05f, 1}, Color{0.1f, 0.5f, 0.05f, 0.9f}, Color{0.85f, 1, 0.2f, 1}, "VenomTrail"}});
}

void BuildShootingShelf(World& world) {
  // Behind the target, above the line from the back auto-fire point to the target's head: only
  // shots that pass the target from the front reach it.
  auto& shelf = world.CreateObject("shooting shelf");
  shelf.transform().SetPosition({0, 0, 1.3f});
  auto wood = MakeLook(engine::Mesh::Box({3.2f, 0.08f, 0.35f}), Color{0.55f, 0.38f, 0.22f, 1});
  GameObject& board = AddVisual(world, shelf.transform(), "board", wood, {0, 1.51f, 0});
  board.AddComponent<engine::BoxCollider>().SetSize({3.2f, 0.08f, 0.35f});
  const Color leg{0.45f, 0.3f, 0.18f, 1};
  AddPart(world, shelf.transform(), "leg", Shape::Box, {0.08f, 1.5f, 0.08f}, leg, {-1.55f, 0.75f, 0});
  AddPart(world, shelf.transform(), "leg", Shape::Box, {0.08f, 1.5f, 0.08f}, leg, {1.55f, 0.75f, 0});

  const auto canMesh = engine::Mesh::Cylinder(0.07f, 0.2f);  // cans and tins draw in one call
  auto can = MakeLook(canMesh, Color{0.85f, 0.15f, 0.15f, 1});
  auto tin = MakeLook(canMesh, Color{0.75f, 0.78f, 0.82f, 1});
  auto glass = MakeLook(engine::Mesh::Cylinder(0.05f, 0.3f), Color{0.25f, 0.55f, 0.3f, 1});
  const float xs[] = {-1.35f, -1.05f, -0.75f, -0.45f, 0.45f, 0.75f, 1.05f, 1.35f};
  int i = 0;
  for (float x : xs) {
    const bool tall = i % 3 == 2;
    const Look& look = tall ? glass : (i % 2 ? tin : can);
    const float h = tall ? 0.3f : 0.2f;
    GameObject& item = AddVisual(world, shelf.transform(), tall ? "bottle" : "can", look, {x, 1.55f + h / 2, 0});
    item.SetTag("Destructible");
    auto& c = item.AddComponent<engine::CapsuleCollider>();
    c.SetRadius(tall ? 0.05f : 0.07f);
    c.SetHeight(h);
    ++i;
  }
}

}  // namespace content::game_scene
