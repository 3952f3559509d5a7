#pragma once
// Internal: the walk over the interface trees in drawing order, shared by drawing, hit tests and
// the lookup of controls by name.
#include <typeinfo>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/content_size_fitter.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"

namespace engine::ui_detail {

// The walks run for every control every frame; a dynamic_cast per component made them slow, so
// the engine's own types are recognised by their exact type first.
template <class T>
T* FindExact(const GameObject& go) {
  for (const auto& c : go.components()) {
    const Component& component = *c;  // typeid of a plain reference: no call inside typeid
    if (typeid(component) == typeid(T)) return static_cast<T*>(c.get());
  }
  return nullptr;
}

inline const Graphic* AsGraphic(const Component* c) {
  const std::type_info& t = typeid(*c);
  if (t == typeid(Image)) return static_cast<const Image*>(c);
  if (t == typeid(Text)) return static_cast<const Text*>(c);
  if (t == typeid(RectTransform) || t == typeid(Button) || t == typeid(Slider) || t == typeid(ScrollRect) ||
      t == typeid(RectMask2D) || t == typeid(Canvas) || t == typeid(CanvasScaler) || t == typeid(ContentSizeFitter))
    return nullptr;
  return dynamic_cast<const Graphic*>(c);  // a Graphic of someone else's
}

// Enabled, active root canvases of `world`, in drawing order (sortingOrder, then creation).
void RootCanvases(World& world, std::vector<Canvas*>& out);
UiPlacement RootPlacement(const Canvas& canvas);
void RegisterCanvas(Canvas& canvas);
void UnregisterCanvas(Canvas& canvas);

// Calls visit(GameObject&, const UiPlacement&, const UiRect& clip) for `t` and every active
// object below it, parents before children, children in sibling order.
template <class Visit>
void WalkTree(Transform& t, const UiPlacement& placement, UiRect clip, Visit& visit) {
  GameObject& go = t.gameObject();
  if (!go.activeInHierarchy()) return;
  visit(go, placement, static_cast<const UiRect&>(clip));
  if (auto* mask = FindExact<RectMask2D>(go); mask && mask->enabled())
    clip = clip.Intersect(placement.screenRect());
  const auto& children = t.children();
  for (size_t i = 0; i < children.size(); ++i) {
    Transform* child = children[i];
    if (!child->gameObject().activeInHierarchy()) continue;
    WalkTree(*child, RectTransform::PlaceChild(*child, placement), clip, visit);
  }
}

// Every root canvas of the world in drawing order. Reuses `scratch`.
template <class Visit>
void WalkWorld(World& world, std::vector<Canvas*>& scratch, Visit& visit) {
  RootCanvases(world, scratch);
  for (Canvas* canvas : scratch) {
    UiPlacement root = RootPlacement(*canvas);
    Vec2 screen = canvas->screenSize();
    WalkTree(canvas->transform(), root, UiRect{0, 0, screen.x, screen.y}, visit);
  }
}

}  // namespace engine::ui_detail
