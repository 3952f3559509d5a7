/*
 * Creates child objects with a RectTransform already laid out, either at a fixed size or stretched
 * with the parent.
 */
#include "content/ui_rects.h"

#include "engine/core/world.h"
#include "engine/ui/rect_transform.h"

namespace content {

engine::GameObject& Box(engine::World& world, engine::Transform& parent, std::string name, engine::Vec2 anchor,
                        engine::Vec2 pos, engine::Vec2 size) {
  auto& obj = world.CreateObject(std::move(name), &parent);
  auto& rect = obj.AddComponent<engine::RectTransform>();
  rect.SetAnchors(anchor, anchor);
  // With the pivot on the anchor, anchor {1, 1} and pos {-10, -10} put the box 10 units inside the
  // parent's top right corner, whatever its size.
  rect.SetPivot(anchor);
  rect.SetSizeDelta(size);
  rect.SetAnchoredPosition(pos);
  return obj;
}

engine::GameObject& Fill(engine::World& world, engine::Transform& parent, std::string name, float inset) {
  auto& obj = world.CreateObject(std::move(name), &parent);
  auto& rect = obj.AddComponent<engine::RectTransform>();
  rect.SetAnchors({0, 0}, {1, 1});
  rect.SetOffsets({inset, inset}, {-inset, -inset});
  return obj;
}

}  // namespace content
