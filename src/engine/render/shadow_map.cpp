#include "engine/render/shadow_map.h"

#include "engine/core/transform.h"
#include "engine/render/light.h"

namespace engine {

Mat4 ShadowViewProjection(const Light& light) {
  const float extent = light.shadowExtent() > 0 ? light.shadowExtent() : 1.0f;
  const Quat facing = light.transform().rotation();
  const Vec3 along = facing * Vec3::Forward();
  // Back far enough along the light that everything in the area is in front of the map.
  const float back = 2.0f * extent;
  const Vec3 eye = light.shadowCenter() - along * back;
  return Mat4::Orthographic(extent, 1.0f, 0.1f, back + 2.0f * extent) * Mat4::View(eye, facing);
}

}  // namespace engine
