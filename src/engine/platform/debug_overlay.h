#pragma once
// The F3 overlay: frames per second, ms per frame, ms per physics step, draw calls, live objects.
#include <cstdint>
#include <functional>
#include <string>

namespace engine {

class World;
class Painter2D;
struct RenderStats;

class DebugOverlay {
 public:
  bool visible() const { return visible_; }
  void SetVisible(bool on) { visible_ = on; }
  void Toggle() { visible_ = !visible_; }

  // Wall-clock length of the last frame, in milliseconds (smoothed for display).
  void RecordFrame(double frameMs);
  // Milliseconds spent in physics during the last fixed step.
  void RecordPhysicsStep(double ms);
  // Where the physics time comes from when the physics system measures it itself.
  void SetPhysicsStepSource(std::function<double()> source) { physicsSource_ = std::move(source); }

  double fps() const { return frameMs_ > 0 ? 1000.0 / frameMs_ : 0; }
  double frameMs() const { return frameMs_; }
  double physicsStepMs() const { return physicsSource_ ? physicsSource_() : physicsMs_; }

  // The overlay's lines, as shown.
  std::string Text(const World& world, const RenderStats& stats) const;
  void Paint(const World& world, const RenderStats& stats, Painter2D& painter) const;

 private:
  bool visible_ = false;
  double frameMs_ = 0;
  double physicsMs_ = 0;
  std::function<double()> physicsSource_;
};

}  // namespace engine
