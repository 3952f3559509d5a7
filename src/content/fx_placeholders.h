#pragma once
// Stand-in looks for the beam and blaster effects and the trail lines, each made by one small
// function so that a richer look (sprite sheets, projected decals) can take its place alone.
#include <memory>
#include <string>

#include "engine/core/world.h"
#include "engine/render/texture.h"

namespace content::fx {

// A band across the texture's height, white and opaque in the middle, clear at both edges: a
// ribbon drawn with it glows along its centre line.
std::shared_ptr<engine::Texture> BandTexture();

// A beam line (two points, world space) with its BeamPositionSetter.
engine::GameObject& BeamLineTemplate(engine::World& world, std::string name, engine::Color core, float width);
// A soft glow that always faces the camera, `size` across; flickers a little.
engine::GameObject& GlowTemplate(engine::World& world, std::string name, engine::Color color, float size);
// What sits where a beam ends: a glow and a spray of sparks.
engine::GameObject& BeamImpactTemplate(engine::World& world, std::string name, engine::Color color);
// A burn mark left where a beam or a shot struck: a flat glowing spot facing along the decal's
// forward axis, a little in front of the surface.
engine::GameObject& ImpactDecalTemplate(engine::World& world, std::string name, engine::Color color, float size);
// The same mark as a child of an impact effect that looks along the surface normal.
void AddScorch(engine::World& world, engine::GameObject& impact, engine::Color color, float size);
// The line of a trail: thick and bright at its newest point, thin and clear at its oldest.
engine::GameObject& TrailLineTemplate(engine::World& world, std::string name, engine::Color head, engine::Color tail,
                                      float width);

}  // namespace content::fx
