#pragma once
// Sprite sheets painted by code (4 x 4 cells, painted in the order the sheet animations play
// them), and templates that play them: a camera-facing flipbook for muzzle flashes, impacts and
// fire, a floor decal cast by a projector, and a falling ember that leaves a decal where it lands.
// Any scene can use them: pass the world the templates belong to.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/world.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"

namespace content {

inline constexpr int kSheetTiles = 4;

// Paints a tiles x tiles sheet: `paint(t, x, y)` gives the colour of the frame at play time
// t (0 first frame .. 1 last) at x, y in -1..1 across the cell (y down). Cells are placed so that
// UvAnimation and ProjectorTextureAnimation show frame 0 first.
using SheetPainter = std::function<engine::Color(float t, float x, float y)>;
std::shared_ptr<engine::Texture> PaintSheet(int cellSize, int tiles, const SheetPainter& paint, std::string name);

// Each sheet below is painted once and shared (pictures only: no world owns them).
// A fireball that swells, darkens to smoke and fades.
std::shared_ptr<engine::Texture> ExplosionSheet(int cellSize = 64);
// A star of sparks that flies apart and dies away.
std::shared_ptr<engine::Texture> SparkSheet(int cellSize = 64);
// A tongue of flame that flickers (loops without a jump).
std::shared_ptr<engine::Texture> FlameSheet(int cellSize = 64);
// A scorch on the ground that glows hot at first and cools to a dark burn.
std::shared_ptr<engine::Texture> ScorchSheet(int cellSize = 64);

// The material a projector casts: "Projector/Decal" with `texture` tinted by `tint`.
std::shared_ptr<engine::Material> DecalMaterial(std::shared_ptr<engine::Texture> texture, engine::Color tint = engine::Color::White());

struct FlipbookLook {
  std::shared_ptr<engine::Texture> sheet;
  engine::Color tint = engine::Color::White();
  float size = 0.5f;     // world units across
  float fps = 30;
  bool loop = false;     // false: one pass, then the flipbook holds its last cell until it goes
  bool reverse = false;
  float startDelay = 0;
  float life = 0;        // > 0: each copy goes after that many seconds
};
// A template that shows the sheet as one camera-facing quad (additive) animated by UvAnimation.
engine::GameObject& FlipbookTemplate(engine::World& world, std::string name, const FlipbookLook& look);
// The same flipbook as a child of `parent` (templates included), at `localPosition`.
engine::GameObject& AddFlipbook(engine::World& world, engine::Transform& parent, std::string name, const FlipbookLook& look,
                                engine::Vec3 localPosition = {});

struct DecalLook {
  std::shared_ptr<engine::Texture> sheet;  // a 4 x 4 sheet; null: the scorch sheet
  engine::Color tint = engine::Color::White();
  float size = 0.6f;  // world units across the ground
  float life = 2;     // one pass of the sheet over the lifetime (it loops, the copy goes first)
  // false: cast straight down onto the ground. true: cast back along the decal's forward axis,
  // for a decal that is turned to look out of the surface it marks (a wall, a body).
  bool alongForward = false;
};
// A template pointing a projector at its position from 1 unit away (above it, or in front of it
// along its forward axis), whose material plays the sheet with ProjectorTextureAnimation.
engine::GameObject& DecalTemplate(engine::World& world, std::string name, const DecalLook& look);

struct EmberLook {
  engine::Color color{1, 0.6f, 0.2f, 1};
  engine::Vec3 offset{};  // where it starts, from its parent
  float life = 1.5f;  // seconds the ember lives (it falls through what it does not land on)
};
// A glowing ember, as a child of `parent` (an impact template, say), that falls from where it is
// made; a CollisionDetector below it and a CollisionSpawner leave a copy of `decal` (and of
// `puff`, if any) for `decalLife` seconds on the first surface it reaches.
engine::GameObject& AddFallingEmber(engine::World& world, engine::Transform& parent, const EmberLook& look,
                                    engine::GameObject& decal, engine::GameObject* puff, float decalLife);

}  // namespace content
