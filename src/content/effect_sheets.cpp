/*
 * Paints sprite sheets pixel by pixel and builds the objects that play them. A painter is a plain
 * function of play time and position; PaintSheet runs it over the cells in the order the sheet
 * animations step through them, and PaintedOnce keeps the result in static slots, so textures are
 * shared between callers while each call makes its own material. ShapeFlipbook shows a sheet on a
 * single particle and DecalTemplate casts one through a projector; both take the grid from
 * kSheetTiles, so a sheet passed in must have that many cells. AddFallingEmber ties a decal
 * template to a falling trigger body.
 */
#include "content/effect_sheets.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/particle_system.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/particle_renderer.h"
#include "engine/render/projector.h"
#include "game/effects/CollisionDetector.h"
#include "game/effects/CollisionSpawner.h"
#include "game/effects/ProjectorTextureAnimation.h"
#include "game/effects/UvAnimation.h"
#include "game/effects/sprite_sheet.h"
#include "game/weapons/existTime.h"

namespace content {
namespace {

using engine::Color;

constexpr float kPi = 3.14159265f;

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
// Smoothstep: 0 up to edge0, 1 from edge1 and an S-curve between, so Smooth(0, 1, 0.25) gives
// 0.0625 * 2.5 = 0.156. The edges must differ, because their difference is the divisor.
float Smooth(float edge0, float edge1, float v) {
  float t = Clamp01((v - edge0) / (edge1 - edge0));
  return t * t * (3 - 2 * t);
}
// A cheap repeatable wobble in -1..1, for ragged edges.
float Wobble(float a, float b) { return std::sin(a * 12.9898f + b * 78.233f) * std::cos(a * 4.1f - b * 2.7f); }

// The top-left pixel of the cell that `index` shows: the offset's rows wrap, so row r of the
// index lands on pixel row (tiles - r) mod tiles counted from the top of the picture.
void CellOrigin(int index, int tiles, int cellSize, int& px, int& py) {
  engine::Vec2 o = game::SheetCellOffset(index, tiles, tiles);
  // The second modulo brings negative cells back into range: with 4 tiles, v = -0.25 gives cell
  // -1, then (-1 + 4) % 4 = 3, which starts at pixel 192 when cells are 64 wide. Rounding first
  // keeps a product such as 2.9999 from being cut down to cell 2.
  auto wrap = [tiles](float v) {
    int cell = static_cast<int>(std::lround(v * static_cast<float>(tiles)));
    return ((cell % tiles) + tiles) % tiles;
  };
  px = wrap(o.x) * cellSize;
  py = wrap(o.y) * cellSize;
}

// Each sheet is painted once per cell size the game asks for (64, the default, and one other).
std::shared_ptr<engine::Texture> PaintedOnce(std::shared_ptr<engine::Texture> (&painted)[2], int cellSize, const SheetPainter& paint,
                                             const char* name) {
  // Slot 0 holds the 64-pixel sheet and slot 1 any other size. The width test repaints slot 1 when
  // the size changes: after a 32-pixel sheet (128 wide), a call for 128 needs 512 and replaces it,
  // while holders of the earlier pointer keep their texture.
  auto& slot = painted[cellSize == 64 ? 0 : 1];
  if (!slot || slot->width() != cellSize * kSheetTiles) slot = PaintSheet(cellSize, kSheetTiles, paint, name);
  return slot;
}

}  // namespace

std::shared_ptr<engine::Texture> PaintSheet(int cellSize, int tiles, const SheetPainter& paint, std::string name) {
  int size = cellSize * tiles;
  std::vector<engine::Rgba8> pixels(static_cast<size_t>(size) * static_cast<size_t>(size));
  int frames = tiles * tiles;
  for (int step = 0; step < frames; ++step) {
    int px = 0, py = 0;
    CellOrigin(game::SheetForwardIndex(step, tiles, tiles), tiles, cellSize, px, py);
    // Dividing by frames - 1 puts the last cell exactly on t = 1; with 16 cells, step 3 has t =
    // 0.2. A one-cell sheet would divide zero by zero, so its t is set to 0.
    float t = frames > 1 ? static_cast<float>(step) / static_cast<float>(frames - 1) : 0;
    for (int y = 0; y < cellSize; ++y)
      for (int x = 0; x < cellSize; ++x) {
        // Samples at pixel centres: in a 64-pixel cell, x = 0 gives -0.984 and x = 63 gives 0.984,
        // so a painter does not get exactly -1 or 1. FlameSheet depends on this at its tip.
        float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(cellSize) * 2 - 1;
        float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(cellSize) * 2 - 1;
        pixels[static_cast<size_t>(py + y) * static_cast<size_t>(size) + static_cast<size_t>(px + x)] = engine::ToRgba8(paint(t, u, v));
      }
  }
  return engine::Texture::FromPixels(size, size, std::move(pixels), std::move(name));
}

std::shared_ptr<engine::Texture> ExplosionSheet(int cellSize) {
  static std::shared_ptr<engine::Texture> painted[2];
  return PaintedOnce(painted, cellSize, [](float t, float x, float y) {
    float r = std::sqrt(x * x + y * y);
    float angle = std::atan2(y, x);
    // The square root makes the ball swell fast and then slow: without the ripples the radius is
    // 0.3 at t = 0, 0.61 at t = 0.25 and 0.92 at t = 1.
    float radius = 0.3f + 0.62f * std::sqrt(t) + 0.07f * std::sin(angle * 7 + t * 5) + 0.04f * Wobble(angle, t);
    float inside = 1 - Smooth(radius - 0.12f, radius, r);
    // Heat falls from the centre to the rim and is gone everywhere from t = 1 / 1.4, about 0.71.
    // The smoke blend below starts at t = 0.45, so the two overlap and the fire darkens gradually.
    float heat = Clamp01(1 - t * 1.4f) * (1 - r / std::max(radius, 0.01f));
    Color fire = Lerp(Color{1, 0.45f, 0.08f, 1}, Color{1, 0.97f, 0.75f, 1}, Clamp01(heat * 1.6f));
    Color smoke{0.25f, 0.2f, 0.18f, 1};
    Color c = Lerp(fire, smoke, Clamp01((t - 0.45f) * 1.8f));
    // Full strength until t = 0.15, then a straight fade that leaves 0.15 on the last cell.
    c.a = inside * Clamp01(1.15f - t);
    return c;
  }, "explosion sheet");
}

std::shared_ptr<engine::Texture> SparkSheet(int cellSize) {
  static std::shared_ptr<engine::Texture> painted[2];
  return PaintedOnce(painted, cellSize, [](float t, float x, float y) {
    float r = std::sqrt(x * x + y * y);
    float angle = std::atan2(y, x);
    constexpr int kRays = 8;
    // Measures the angle in ray spacings of 45 degrees, so whole numbers lie on an axis. The 0.12
    // cut-off below then makes a ray fade out about 5.4 degrees to either side.
    float sector = angle / (2 * kPi) * kRays;
    float across = std::fabs(sector - std::round(sector));  // 0 on a ray's axis
    float reach = 0.25f + 0.7f * t;
    // Three masks multiplied: near an axis, inside the reach, and outside a hollow middle. The
    // hollow grows with the reach, so the streaks seem to travel outwards; at t = 1 they fade in
    // over 0.285 to 0.57 and out over 0.75 to 0.95.
    float ray = (1 - Smooth(0.0f, 0.12f, across)) * (1 - Smooth(reach - 0.2f, reach, r)) * Smooth(reach * 0.3f, reach * 0.6f, r);
    // The core shrinks from 0.32 to 0.02. The added 0.02 keeps the two edges apart at t = 1, where
    // Smooth would otherwise divide by zero.
    float core = (1 - Smooth(0.0f, 0.3f * (1 - t) + 0.02f, r));
    float a = Clamp01(ray + core) * Clamp01(1.2f - t);
    return Color{1, 0.9f + 0.1f * core, 0.55f + 0.45f * core, a};
  }, "spark sheet");
}

std::shared_ptr<engine::Texture> FlameSheet(int cellSize) {
  static std::shared_ptr<engine::Texture> painted[2];
  return PaintedOnce(painted, cellSize, [](float t, float x, float y) {
    float phase = t * 2 * kPi;  // one full flicker per pass: the loop has no jump
    float h = Clamp01((1 - y) * 0.5f);  // 0 at the bottom, 1 at the top
    // The square of the height keeps the foot still while the tip swings. The sines in this
    // painter use whole multiples of phase, which is what brings them back to their start at t =
    // 1.
    float sway = 0.18f * h * h * std::sin(phase + h * 4);
    // Narrows to a point at the top and pinches in at the foot. Because h stays below 1 at pixel
    // centres, the width stays above 0 and the Smooth for the body has two distinct edges.
    float width = 0.55f * std::sqrt(std::max(0.0f, 1 - h)) * (0.85f + 0.15f * std::sin(phase * 2 + h * 9)) * Smooth(0.0f, 0.12f, h + 0.02f);
    float dx = std::fabs(x - sway);
    float body = 1 - Smooth(width * 0.6f, width, dx);
    float top = 1 - Smooth(0.75f, 0.95f + 0.05f * std::sin(phase * 3), h);
    float a = body * top;
    float core = Clamp01(1 - dx / std::max(width, 0.01f)) * (1 - h);
    Color c = Lerp(Color{0.9f, 0.2f, 0.03f, 1}, Color{1, 0.9f, 0.5f, 1}, Clamp01(core * 1.5f));
    c.a = a;
    return c;
  }, "flame sheet");
}

std::shared_ptr<engine::Texture> ScorchSheet(int cellSize) {
  static std::shared_ptr<engine::Texture> painted[2];
  return PaintedOnce(painted, cellSize, [](float t, float x, float y) {
    float r = std::sqrt(x * x + y * y);
    float angle = std::atan2(y, x);
    // A ragged round burn: a few low waves along the rim, no spikes.
    float edge = 0.72f + 0.06f * std::sin(angle * 3 + 1.3f) + 0.035f * std::sin(angle * 7 + 0.7f) + 0.015f * std::sin(angle * 13);
    float mottle = 0.92f + 0.08f * std::sin(x * 5 + 0.4f) * std::sin(y * 6 + 1.1f);
    // The shape does not depend on t, so the burn stays put while its colour cools. The rim
    // reaches at most 0.83 + 0.05 = 0.88, which leaves a clear margin to the neighbouring cells.
    float mark = (1 - Smooth(edge - 0.4f, edge + 0.05f, r)) * mottle;
    // The glow has died by t = 0.625; after that the mark only thins, down to 0.7 of its strength
    // on the last cell.
    float glow = Clamp01(1 - t * 1.6f) * (1 - Smooth(0.0f, 0.55f, r));
    Color burnt{0.05f, 0.04f, 0.035f, 1};
    Color hot{1, 0.55f, 0.15f, 1};
    Color c = Lerp(burnt, hot, glow);
    c.a = std::min(1.0f, mark * (1.0f - 0.3f * t) + glow * 0.15f);
    return c;
  }, "scorch sheet");
}

std::shared_ptr<engine::Material> DecalMaterial(std::shared_ptr<engine::Texture> texture, Color tint) {
  auto material = engine::Material::Create("Projector/Decal", tint);
  material->SetName("decal");
  material->SetMainTexture(std::move(texture));
  return material;
}

namespace {

void ShapeFlipbook(engine::GameObject& obj, const FlipbookLook& look) {
  float cycle = static_cast<float>(kSheetTiles * kSheetTiles) / std::max(look.fps, 1.0f);
  // A looping flipbook without a life of its own shows for as long as its object lives.
  constexpr float kForever = 3600;
  // Life wins over loop, and loop over the length of one pass. A single pass at 30 fps with a 0.1
  // s delay shows for 16 / 30 + 0.1 = 0.63 s; the delay is added so that the last cells are not
  // cut off.
  float shown = look.life > 0 ? look.life : look.loop ? kForever : cycle + look.startDelay;
  auto& ps = obj.AddComponent<engine::ParticleSystem>();
  ps.SetLooping(false);
  ps.SetDuration(std::max(shown, 0.05f));
  ps.SetRateOverTime(0);
  // One particle, born at once with no speed and no spread, serves as the quad; the cells are
  // changed by UvAnimation, not by emission.
  ps.AddBurst(0, 1);
  ps.SetShape(engine::EmitShape::Sphere);
  ps.SetRadius(0);
  ps.SetStartLifetime({shown, shown});
  ps.SetStartSpeed({0, 0});
  ps.SetStartSize({look.size, look.size});
  ps.SetStartColor({look.tint, look.tint});
  ps.SetSizeOverLifetime(1, 1);
  // The exact float comparison works because shown was copied from kForever. An endless flipbook
  // keeps its full alpha, the others sink to 0.6.
  ps.SetColorOverLifetime(Color{1, 1, 1, 1}, Color{1, 1, 1, shown == kForever ? 1.0f : 0.6f});
  ps.SetGravityModifier(0);
  ps.SetSimulationSpace(engine::SimulationSpace::Local);
  ps.SetMaxParticles(1);
  auto& renderer = obj.AddComponent<engine::ParticleSystemRenderer>();
  auto material = engine::Material::Create("Particles/Additive", Color::White());
  material->SetName(obj.name() + " sheet");
  material->SetMainTexture(look.sheet ? look.sheet : ExplosionSheet());
  renderer.SetSharedMaterial(std::move(material));
  renderer.SetSortingOrder(2);
  auto& anim = obj.AddComponent<game::UvAnimation>();
  anim.TilesX = kSheetTiles;
  anim.TilesY = kSheetTiles;
  anim.Fps = look.fps;
  anim.IsLoop = look.loop;
  anim.IsReverse = look.reverse;
  anim.StartDelay = look.startDelay;
}

}  // namespace

engine::GameObject& FlipbookTemplate(engine::World& world, std::string name, const FlipbookLook& look) {
  auto& fx = world.CreateTemplate(std::move(name));
  ShapeFlipbook(fx, look);
  if (look.life > 0) fx.AddComponent<game::existTime>().eTime = look.life;
  return fx;
}

engine::GameObject& AddFlipbook(engine::World& world, engine::Transform& parent, std::string name, const FlipbookLook& look,
                                engine::Vec3 localPosition) {
  // No existTime is added here, so look.life limits how long the quad shows while the object
  // itself stays with its parent.
  auto& fx = world.CreateObject(std::move(name), &parent);
  fx.transform().SetLocalPosition(localPosition);
  ShapeFlipbook(fx, look);
  return fx;
}

engine::GameObject& DecalTemplate(engine::World& world, std::string name, const DecalLook& look) {
  auto& root = world.CreateTemplate(std::move(name));
  // The projector stands off the point and looks through it, so the surface at the point lies
  // inside its volume even where the point sits right on it.
  auto& caster = world.CreateObject("projector", &root.transform());
  caster.transform().SetLocalPosition(look.alongForward ? engine::Vec3{0, 0, 1} : engine::Vec3{0, 1, 0});
  caster.transform().SetLocalEulerAngles(look.alongForward ? engine::Vec3{0, 180, 0} : engine::Vec3{90, 0, 0});
  auto& projector = caster.AddComponent<engine::Projector>();
  projector.SetOrthographic(true);
  projector.SetOrthographicSize(look.size * 0.5f);
  // From 1 unit away, the planes at 0.6 and 1.3 cover 0.4 in front of the point to 0.3 behind it.
  // Moving the caster means moving these planes too.
  projector.SetNearClipPlane(0.6f);
  projector.SetFarClipPlane(1.3f);
  projector.SetMaterial(DecalMaterial(look.sheet ? look.sheet : ScorchSheet(), look.tint));
  auto& anim = caster.AddComponent<game::ProjectorTextureAnimation>();
  anim.TilesX = kSheetTiles;
  anim.TilesY = kSheetTiles;
  // Spreads the 16 cells over the life: 2 seconds give 8 fps. Nothing here removes the copy, so
  // whoever spawns the decal must end it.
  anim.Fps = static_cast<float>(kSheetTiles * kSheetTiles) / std::max(look.life, 0.1f);
  return root;
}

engine::GameObject& AddFallingEmber(engine::World& world, engine::Transform& parent, const EmberLook& look,
                                    engine::GameObject& decal, engine::GameObject* puff, float decalLife) {
  auto& ember = world.CreateObject("ember", &parent);
  ember.transform().SetLocalPosition(look.offset);
  ember.SetLayer(engine::kIgnoreRaycastLayer);  // its own detector ray never sees it
  auto& body = ember.AddComponent<engine::Rigidbody>();
  body.SetMass(0.02f);
  auto& shape = ember.AddComponent<engine::SphereCollider>();
  shape.SetRadius(0.02f);
  shape.SetIsTrigger(true);  // falls through the target, lands on whatever lies below
  auto& glow = ember.AddComponent<engine::ParticleSystem>();
  glow.SetLooping(true);
  // At 30 sparks a second living 0.14 s at most, about 4 exist at once, well under the cap of 12.
  glow.SetRateOverTime(30);
  glow.SetShape(engine::EmitShape::Sphere);
  glow.SetRadius(0.01f);
  glow.SetStartLifetime({0.06f, 0.14f});  // a short spark tail, not a streak down to the floor
  glow.SetStartSpeed({0, 0.1f});
  glow.SetStartSize({0.04f, 0.08f});
  glow.SetStartColor({look.color, Color{1, 0.9f, 0.5f, 1}});
  glow.SetColorOverLifetime(Color{1, 1, 1, 1}, Color{1, 1, 1, 0});
  glow.SetSimulationSpace(engine::SimulationSpace::World);
  glow.SetMaxParticles(12);
  ember.AddComponent<game::CollisionDetector>().CollisionDistance = 0.12f;
  auto& spawner = ember.AddComponent<game::CollisionSpawner>();
  spawner.DecalPrefab = decal;
  // Without a puff the effect prefab stays unset and just the decal is handed to the spawner.
  if (puff) spawner.CollisionEffectPrefab = *puff;
  spawner.LifeTime = decalLife;
  spawner.SpawnDecal = true;
  ember.AddComponent<game::existTime>().eTime = look.life;
  return ember;
}

}  // namespace content
