#pragma once
// The two rectangles every interface of the scenes is laid out with.
#include <string>

#include "engine/core/math.h"

namespace engine {
class GameObject;
class Transform;
class World;
}  // namespace engine

namespace content {

// A rectangle at `pos` from its anchor point, of `size`, pivot on the anchor.
engine::GameObject& Box(engine::World& world, engine::Transform& parent, std::string name, engine::Vec2 anchor,
                        engine::Vec2 pos, engine::Vec2 size);

// A rectangle that fills its parent, inset by `inset` on every side.
engine::GameObject& Fill(engine::World& world, engine::Transform& parent, std::string name, float inset = 0);

}  // namespace content
