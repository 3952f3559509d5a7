/*
 * Keeps one list of enabled canvases for all worlds and converts screen pixels to canvas units.
 * OnEnable and OnDisable maintain the list, and RootCanvases filters it by world and sorts it.
 * Scale and size are recomputed from the screen on each call, so RootPlacement follows a resize
 * without being told.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/ui_tree.h"

namespace engine {

namespace {
// Enabled canvases of every world; weak, so a world torn down without disable steps is harmless.
std::vector<Ref<Canvas>>& Registry() {
  static std::vector<Ref<Canvas>> canvases;
  return canvases;
}
}  // namespace

float CanvasScaler::ScaleFor(Vec2 screen) const {
  if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1.0f;
  // A zero size would send log2 to infinity, so the scale falls back to 1.
  if (screen.x <= 0 || screen.y <= 0 || referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1.0f;
  float logWidth = std::log2(screen.x / referenceResolution.x);
  float logHeight = std::log2(screen.y / referenceResolution.y);
  float weight = Clamp01(matchWidthOrHeight);
  // Averaging logarithms lets opposite ratios cancel: 2 and 0.5 at weight 0.5 give exp2(0) = 1,
  // not 1.25.
  return std::exp2(Lerp(logWidth, logHeight, weight));
}

Vec2 Canvas::screenSize() const {
  const Screen& s = world().screen();
  return {static_cast<float>(s.width), static_cast<float>(s.height)};
}

float Canvas::scaleFactor() const {
  if (auto* scaler = GetComponent<CanvasScaler>()) return scaler->ScaleFor(screenSize());
  return 1.0f;
}

Vec2 Canvas::size() const { return screenSize() / scaleFactor(); }

bool Canvas::isRootCanvas() const {
  // Starts at the parent, so the canvas's own component does not count.
  for (const Transform* t = transform().parent(); t; t = t->parent())
    if (t->gameObject().GetComponent<Canvas>()) return false;
  return true;
}

void Canvas::OnEnable() { ui_detail::RegisterCanvas(*this); }
void Canvas::OnDisable() { ui_detail::UnregisterCanvas(*this); }

namespace ui_detail {

void RegisterCanvas(Canvas& canvas) {
  auto& reg = Registry();
  // A second registration must not make RootCanvases return the canvas twice.
  for (auto& r : reg)
    if (r.get() == &canvas) return;
  reg.emplace_back(&canvas);
}

void UnregisterCanvas(Canvas& canvas) {
  std::erase_if(Registry(), [&](const Ref<Canvas>& r) { return !r || r.get() == &canvas; });
}

void RootCanvases(World& world, std::vector<Canvas*>& out) {
  out.clear();
  auto& reg = Registry();
  bool dead = false;
  for (auto& r : reg) {
    Canvas* c = r.get();
    if (!c) {
      dead = true;
      continue;
    }
    if (&c->world() == &world && c->isActiveAndEnabled() && c->isRootCanvas()) out.push_back(c);
  }
  // Erasing waits until here because it would invalidate the loop's iterators.
  if (dead) std::erase_if(reg, [](const Ref<Canvas>& r) { return !r; });
  // A total order (creation serials are unique), so the plain sort is deterministic and, unlike
  // stable_sort, needs no buffer.
  std::sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
    if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
    return a->gameObject().creationSerial() < b->gameObject().creationSerial();
  });
}

UiPlacement RootPlacement(const Canvas& canvas) {
  UiPlacement p;
  p.canvas = const_cast<Canvas*>(&canvas);
  float s = canvas.scaleFactor();
  Vec2 screen = canvas.screenSize();
  Vec2 size = screen / s;
  p.rectSize = size;
  // Centres the rectangle on its origin: an 800x600 screen at scale 2 gives size 400x300, rectMin
  // (-200, -150) and origin (400, 300).
  p.rectMin = size * -0.5f;
  p.origin = screen * 0.5f;
  p.scale = {s, s};
  return p;
}

}  // namespace ui_detail
}  // namespace engine
