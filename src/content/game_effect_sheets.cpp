// The play scene's effects in sprite sheets: flipbooks on the muzzle flashes, impacts and
// fireballs, and the scorch that an impact leaves on the floor below it.
#include "content/effect_sheets.h"
#include "content/game_parts.h"
#include "game/effects/EffectsSequence.h"
#include "game/effects/SequencePart.h"

namespace content::game_scene {
namespace {

using engine::Color;
using engine::GameObject;
using engine::World;

std::shared_ptr<engine::Texture> SheetOf(SheetKind kind) {
  switch (kind) {
    case SheetKind::Spark: return SparkSheet();
    case SheetKind::Explosion: return ExplosionSheet();
    case SheetKind::Flame: return FlameSheet();
  }
  return SparkSheet();
}

constexpr float kScorchLife = 2.5f;
constexpr float kEmberLife = 1.5f;  // as long as an ember falls before it goes

}  // namespace

void AddSheetLook(World& world, GameObject& effect, SheetKind kind, Color tint, float size, bool loop) {
  AddFlipbook(world, effect.transform(), "sheet", {.sheet = SheetOf(kind), .tint = tint, .size = size, .fps = loop ? 24.0f : 40.0f, .loop = loop});
}

ScorchKit MakeScorchKit(World& world) {
  ScorchKit kit;
  kit.decal = &DecalTemplate(world, "fx scorch", {.sheet = ScorchSheet(), .tint = Color::White(), .size = 0.9f, .life = kScorchLife});
  kit.puff = &FlipbookTemplate(world, "fx scorch puff",
                               {.sheet = ExplosionSheet(), .tint = Color{1, 0.8f, 0.55f, 0.9f}, .size = 0.35f, .fps = 36, .life = 0.5f});
  return kit;
}

void AddFloorScorch(World& world, GameObject& impact, const ScorchKit& kit, engine::Vec3 dropFrom) {
  if (!kit.decal) return;
  // By default the impact is unturned and the camera looks along +z: the ember drops off the
  // front of the target, so that its scorch lands on the floor before the stand where the player sees it.
  AddFallingEmber(world, impact.transform(), {.offset = dropFrom}, *kit.decal, kit.puff, kScorchLife);
}

GameObject& SheetBeamImpactTemplate(World& world, std::string name, Color tint, const ScorchKit& kit) {
  auto& impact = world.CreateTemplate(name);
  AddFlipbook(world, impact.transform(), "sparks", {.sheet = SparkSheet(), .tint = tint, .size = 0.55f, .fps = 30, .loop = true});
  AddFlipbook(world, impact.transform(), "flame",
              {.sheet = FlameSheet(), .tint = Color{1, 0.85f, 0.6f, 1}, .size = 0.3f, .fps = 24, .loop = true}, {0, 0.08f, 0});
  if (!kit.decal) return impact;
  // The drip: an ember every 0.6 s for as long as the beam burns there.
  // Dropped well in front of what the beam strikes: the scorch lands clear of the target's stand.
  auto& drop = world.CreateTemplate(name + " ember");
  AddFloorScorch(world, drop, kit, {0, 0, -1.0f});
  auto& part = impact.AddComponent<game::SequencePart>();
  part.EffectPrefab = drop;
  part.LifeTime = kEmberLife;
  part.CallNextDelay = 0.6f;
  auto& drip = impact.AddComponent<game::EffectsSequence>();
  drip.EffectParts.emplace_back(part);
  drip.IsLoopBack = true;
  return impact;
}

GameObject& SurfaceScorchTemplate(World& world, std::string name, float size) {
  return DecalTemplate(world, std::move(name),
                       {.sheet = ScorchSheet(), .tint = Color{1, 0.9f, 0.8f, 1}, .size = size, .life = 3, .alongForward = true});
}

void AddBoltImpactLook(World& world, GameObject& impact, Color tint, const ScorchKit& kit) {
  AddFlipbook(world, impact.transform(), "sparks", {.sheet = SparkSheet(), .tint = tint, .size = 0.4f, .fps = 40});
  AddFloorScorch(world, impact, kit, {0, 0, 0.35f});
}

}  // namespace content::game_scene
