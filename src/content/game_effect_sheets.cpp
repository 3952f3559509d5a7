// The play scene's effects in sprite sheets: flipbooks on the muzzle flashes, impacts and
// fireballs, and the scorch that an impact leaves on the floor below it.
#include "content/effect_sheets.h"
#include "content/game_parts.h"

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

void AddFloorScorch(World& world, GameObject& impact, const ScorchKit& kit) {
  if (!kit.decal) return;
  // Impacts are made unturned and the camera looks along +z: the ember drops off the front of the
  // target, so that its scorch lands on the floor before the stand where the player sees it.
  AddFallingEmber(world, impact.transform(), {.offset = {0, 0, -0.7f}}, *kit.decal, kit.puff, kScorchLife);
}

}  // namespace content::game_scene
