#pragma once
// A short-lived trail behind a moving effect object: drops a point whenever the object has moved
// MinVertexDistance from the second-newest point, lets every point drift with turbulence and
// sink by Gravity each frame, forgets points older than LifeTime, and hands the rest to the line
// of its own copy of LineRendererPrefab (a child of this object).
#include <optional>
#include <span>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/render/line_renderer.h"
#include "game/trails/Point.h"

namespace game {

class MoveableLineRenderer : public engine::Behaviour<MoveableLineRenderer> {
 public:
  static constexpr size_t kStartPoints = 100;
  static constexpr size_t kGrowBy = 50;

  engine::Ref<engine::GameObject> LineRendererPrefab;
  float MinVertexDistance = 1;
  float LifeTime = 0.3f;
  float Scale = 1;
  float Speed = 1;
  float Height = 1;
  float Gravity = 0;

 private:
  engine::Ref<engine::LineRenderer> _lineRenderer;
  std::vector<std::optional<Point>> _points;  // newest first; entries from _pointsCount on are empty
  int _pointsCount = 0;
  std::vector<engine::Vec3> _linePositions;  // reused every frame

 public:
  void Start();
  void Update();
  // A trail whose object is switched off (a projectile back in its pool) ends there: switched on
  // again elsewhere, it starts afresh instead of drawing a line from where it vanished.
  void OnDisable();
  void InsertPoint();
  void RemoveOutdatedPoints();
  void ApplyTurbulence();
  void VisitRefs(engine::RefVisitor& visit) override { visit(LineRendererPrefab, _lineRenderer); }

  int pointsCount() const { return _pointsCount; }
  size_t pointsCapacity() const { return _points.size(); }
  // Point i (0 the newest); i must be below pointsCount().
  const Point& point(int i) const { return *_points[static_cast<size_t>(i)]; }
  engine::LineRenderer* lineRenderer() const { return _lineRenderer.get(); }

 private:
  bool FarEnoughForAPoint() const;
  void HandPointsToLine();
};

}  // namespace game
