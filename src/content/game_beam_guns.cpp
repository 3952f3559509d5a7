// The effect weapons of the weapon bar: a beam that burns a line to the target and a blaster that
// fires glowing bolts with trails; their impacts play sprite sheets and scorch the floor. Neither
// pays coins nor draws from the pool: a stand with an fxCarrier faces the target and goes when the
// finger is lifted, the weapon on its muzzle shoots.
#include "content/effect_kit.h"
#include "content/fx_ribbons.h"
#include "content/game_parts.h"
#include "engine/physics/physics.h"
#include "game/arena/WeaponItem.h"
#include "game/beams/BeamWeapon.h"
#include "game/beams/BlasterBullet.h"
#include "game/beams/BlasterWeapon.h"
#include "game/beams/fx_carrier.h"
#include "game/controls/autoFireCD.h"
#include "game/trails/MoveableLineRenderer.h"

namespace content::game_scene {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Ref;
using engine::Vec3;
using engine::World;

// Height of the muzzle above the stand's foot, as the launchers have it.
constexpr float kMuzzleHeight = 0.15f;

struct EffectStand {
  std::string name;
  game::WeaponCategory category;
  int price;
  Color color;
};

// The stand on the floor: held weapons' layer (out of the touch ray and of the beam), a body
// behind the muzzle, and the muzzle "firePoint" where the effect weapon sits.
GameObject& Stand(World& world, const EffectStand& s, engine::Transform*& muzzle) {
  auto& root = world.CreateTemplate(s.name);
  root.SetLayer(engine::kIgnoreRaycastLayer);
  root.AddComponent<game::WeaponItem>().Category = s.category;
  root.AddComponent<game::fxCarrier>();
  auto& body = root.AddComponent<engine::Rigidbody>();
  body.SetIsKinematic(true);
  auto& box = root.AddComponent<engine::BoxCollider>();
  box.SetSize({0.3f, 0.26f, 0.4f});
  box.SetCenter({0, 0.13f, -0.05f});
  // Shared part meshes: the stands draw with the launchers' parts.
  AddPart(world, root.transform(), "base", Shape::Cylinder, {0.4f, 0.06f, 0.4f}, Color{0.22f, 0.22f, 0.25f, 1},
          {0, 0.03f, -0.05f});
  AddPart(world, root.transform(), "body", Shape::Box, {0.16f, 0.16f, 0.38f}, s.color, {0, kMuzzleHeight, 0});
  AddPart(world, root.transform(), "emitter", Shape::Cylinder, {0.1f, 0.16f, 0.1f}, Shade(s.color, 0.5f),
          {0, kMuzzleHeight, 0.25f}, {90, 0, 0});
  auto& fire = world.CreateObject("firePoint", &root.transform());
  fire.transform().SetLocalPosition({0, kMuzzleHeight, 0.36f});
  muzzle = &fire.transform();
  return root;
}

GameObject& BeamGun(World& world, const EffectStand& s, const ScorchKit& scorch) {
  engine::Transform* muzzle = nullptr;
  GameObject& root = Stand(world, s, muzzle);
  auto& beam = muzzle->gameObject().AddComponent<game::BeamWeapon>();
  beam.BeamPrefab = fx::BeamLineTemplate(world, s.name + " line", Color{1, 0.35f, 0.3f, 1}, 0.16f);
  beam.MuzzleFlashPrefab = fx::GlowTemplate(world, s.name + " muzzle", Color{1, 0.4f, 0.3f, 1}, 0.22f);
  beam.ImpactEffectPrefab = SheetBeamImpactTemplate(world, s.name + " impact", Color{1, 0.55f, 0.35f, 1}, scorch);
  beam.ImpactEffectDecalPrefab = SurfaceScorchTemplate(world, s.name + " scorch", 0.3f);
  beam.IsUsingAureole = true;
  beam.AureolePrefab = fx::GlowTemplate(world, s.name + " halo", Color{1, 0.6f, 0.5f, 0.8f}, 0.5f);
  beam.InstantiateDelay = 0.35f;
  beam.InstantiateMuzzleFlashDelay = 0.1f;
  beam.MaxDistance = 40;
  // Held weapons and projectiles are out of its reach: it never strikes its own stand.
  beam.LayerMask = engine::kDefaultRaycastLayers;
  return root;
}

GameObject& BlasterBolt(World& world, const std::string& name, Color color, const ScorchKit& scorch) {
  auto& body = fx::GlowTemplate(world, name + " body", color, 0.2f);
  auto& trail = body.AddComponent<game::MoveableLineRenderer>();
  trail.LineRendererPrefab = fx::TrailLineTemplate(world, name + " trail", color, Color{color.r, color.g, color.b, 0}, 0.08f);
  trail.MinVertexDistance = 0.12f;
  trail.LifeTime = 0.2f;
  trail.Height = 0.02f;
  trail.Speed = 3;

  auto& bolt = world.CreateTemplate(name);
  auto& shot = bolt.AddComponent<game::BlasterBullet>();
  shot.BulletEffect = body;
  auto& impact = BurstTemplate(world, name + " impact", {Color{1, 1, 1, 1}, color, 18, 2.2f, 0.08f, 0.3f, 0.4f}, nullptr, 0);
  AddBoltImpactLook(world, impact, color, scorch);
  shot.ImpactEffect = impact;
  return bolt;
}

GameObject& BlasterGun(World& world, const EffectStand& s, const ScorchKit& scorch) {
  engine::Transform* muzzle = nullptr;
  GameObject& root = Stand(world, s, muzzle);
  auto& blaster = muzzle->gameObject().AddComponent<game::BlasterWeapon>();
  blaster.BulletPrefab = BlasterBolt(world, s.name + " bolt", Color{0.35f, 1, 0.55f, 1}, scorch);
  blaster.BulletSpeed = 14;
  blaster.LifeTime = 1.2f;
  blaster.Enabled = true;
  // A gun: it can stand on an auto-fire point, whose timer removes it.
  root.AddComponent<game::autoFireCD>();
  return root;
}

void Add(ArsenalBuild& out, GameObject& tpl, const EffectStand& s) {
  out.atkObj.push_back(&tpl);
  out.prices.push_back(s.price);
  out.icons.push_back(WeaponIcon(static_cast<int>(LauncherKind::Gun), s.category, s.color));
}

}  // namespace

void AddBeamWeapons(World& world, ArsenalBuild& out, const ScorchKit& scorch) {
  const EffectStand beam{"laser beam", game::WeaponCategory::Special, 2200, Color{0.75f, 0.2f, 0.2f, 1}};
  Add(out, BeamGun(world, beam, scorch), beam);
  const EffectStand blaster{"ray blaster", game::WeaponCategory::Gun, 1000, Color{0.2f, 0.65f, 0.4f, 1}};
  Add(out, BlasterGun(world, blaster, scorch), blaster);
}

}  // namespace content::game_scene
