#include "engine/platform/debug_overlay.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/world.h"
#include "engine/render/painter2d.h"
#include "engine/render/render_system.h"

namespace engine {

namespace {
// Weight of the newest sample in the shown averages: steady numbers that still follow changes.
constexpr double kSmoothing = 0.1;

double Smooth(double old, double sample) { return old <= 0 ? sample : old + (sample - old) * kSmoothing; }
}  // namespace

void DebugOverlay::RecordFrame(double frameMs) {
  if (frameMs >= 0) frameMs_ = Smooth(frameMs_, frameMs);
}

void DebugOverlay::RecordPhysicsStep(double ms) {
  if (ms >= 0) physicsMs_ = Smooth(physicsMs_, ms);
}

std::string DebugOverlay::Text(const World& world, const RenderStats& stats) const {
  char buf[256];
  std::snprintf(buf, sizeof buf,
                "fps %.1f\nframe %.2f ms\nphysics %.3f ms/step\ndraw calls %d (3D %d, 2D %d)\nobjects %zu",
                fps(), frameMs(), physicsStepMs(), stats.drawCalls, stats.drawCalls3D, stats.drawCalls2D,
                world.liveObjectCount());
  return buf;
}

void DebugOverlay::Paint(const World& world, const RenderStats& stats, Painter2D& painter) const {
  if (!visible_) return;
  TextStyle style;
  style.pixelSize = 16;
  style.wrap = false;
  std::string text = Text(world, stats);
  Vec2 size = FontAtlas::Get().Measure(text, style.pixelSize);
  // In the lower right corner, where games keep the least of their interface (counters and
  // menus sit along the top).
  const Screen& screen = world.screen();
  Vec2 box = size + Vec2{16, 12};
  Vec2 origin{std::max(8.0f, static_cast<float>(screen.width) - box.x - 8), std::max(8.0f, static_cast<float>(screen.height) - box.y - 8)};
  painter.Rect(origin, origin + size + Vec2{16, 12}, {0, 0, 0, 0.6f});
  painter.Text(text, origin + Vec2{8, 6}, origin + size + Vec2{8, 6} + Vec2{4, 4}, style, {0.6f, 1.0f, 0.6f, 1});
}

}  // namespace engine
