#pragma once
// The ribbons and glows of the effect weapons and trails: a beam's line, a soft glow for muzzles,
// halos and bolts, and a trail's tapering line. Impacts and scorches play sprite sheets instead
// (effect_sheets.h).
#include <string>

#include "engine/core/world.h"

namespace content::fx {

// A beam line (two points, world space) with its BeamPositionSetter.
engine::GameObject& BeamLineTemplate(engine::World& world, std::string name, engine::Color core, float width);
// A soft glow that always faces the camera, `size` across; flickers a little.
engine::GameObject& GlowTemplate(engine::World& world, std::string name, engine::Color color, float size);
// The line of a trail: thick and bright at its newest point, thin and clear at its oldest.
engine::GameObject& TrailLineTemplate(engine::World& world, std::string name, engine::Color head, engine::Color tail,
                                      float width);

}  // namespace content::fx
