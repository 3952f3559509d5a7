#pragma once
// A polyline through a list of points, drawn as a camera-facing ribbon.
#include <span>
#include <vector>

#include "engine/render/renderer.h"

namespace engine {

class LineRenderer : public RendererBase<LineRenderer> {
 public:
  LineRenderer();

  int positionCount() const { return static_cast<int>(positions_.size()); }
  // Growing keeps the old points and adds points at the origin.
  void SetPositionCount(int count);
  // Out-of-range indices are ignored (with a log line).
  void SetPosition(int index, Vec3 p);
  Vec3 GetPosition(int index) const;
  // Replaces all points (the count follows).
  void SetPositions(std::span<const Vec3> points);
  std::span<const Vec3> positions() const { return positions_; }

  // Points in world space (default) or in the object's local space.
  bool useWorldSpace() const { return useWorldSpace_; }
  void SetUseWorldSpace(bool on) { useWorldSpace_ = on; }
  float startWidth() const { return startWidth_; }
  float endWidth() const { return endWidth_; }
  void SetStartWidth(float w) { startWidth_ = w; }
  void SetEndWidth(float w) { endWidth_ = w; }
  void SetWidth(float start, float end) { startWidth_ = start; endWidth_ = end; }
  void SetWidth(float w) { SetWidth(w, w); }
  Color startColor() const { return startColor_; }
  Color endColor() const { return endColor_; }
  void SetStartColor(Color c) { startColor_ = c; }
  void SetEndColor(Color c) { endColor_ = c; }
  void SetColor(Color c) { startColor_ = endColor_ = c; }
  bool loop() const { return loop_; }
  void SetLoop(bool on) { loop_ = on; }

  // Point i in world space.
  Vec3 WorldPosition(int index) const;

 private:
  std::vector<Vec3> positions_;
  bool useWorldSpace_ = true;
  bool loop_ = false;
  float startWidth_ = 0.1f, endWidth_ = 0.1f;
  Color startColor_ = Color::White(), endColor_ = Color::White();
};

}  // namespace engine
