#pragma once
// Where a directional light's shadow map looks from: an orthographic box along the light's
// direction that holds the light's shadow area (Light::shadowCenter, shadowExtent). Plain math,
// so it works headless; the GLES backend draws the map (gl_shadow_map.h).
#include "engine/core/math.h"

namespace engine {

class Light;

// World space to the shadow map's clip space (x, y, z in -1..1 inside the box).
Mat4 ShadowViewProjection(const Light& light);

}  // namespace engine
