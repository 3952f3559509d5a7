/*
 * Maintains the trail in a fixed order each frame: expire old points, seed or insert at the front,
 * displace them, then pass the positions to the line. Each step relies on live points being packed
 * at the front of _points, with _pointsCount as their number. Start must run before the first
 * Update, because seeding writes into the array it sizes. Without a line renderer the points are
 * still kept, but nothing is drawn.
 */
#include "game/trails/MoveableLineRenderer.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/trails/TurbulenceUtil.h"

namespace game {

void MoveableLineRenderer::Start() {
  _points.assign(kStartPoints, std::nullopt);
  _pointsCount = 0;
  _linePositions.reserve(kStartPoints);
  const engine::GameObject* tpl = LineRendererPrefab.get();
  if (!tpl) {
    engine::Log::Warning("MoveableLineRenderer ", gameObject().name(), ": no line template; the trail is not drawn");
    return;
  }
  engine::GameObject& copy = world().Instantiate(*tpl);
  _lineRenderer = copy.GetComponent<engine::LineRenderer>();
  if (engine::LineRenderer* line = _lineRenderer.get()) line->SetEnabled(true);
  else engine::Log::Warning("MoveableLineRenderer ", gameObject().name(), ": the line template has no line renderer");
  copy.transform().SetParent(&transform(), true);
}

void MoveableLineRenderer::Update() {
  RemoveOutdatedPoints();
  const engine::Vec3 here = transform().position();
  // Two points at the same place give the distance test its second-newest point at once. If the
  // object rests longer than LifeTime, both expire and are seeded again in the same frame.
  if (_pointsCount == 0) {
    const float now = world().time();
    _points[0] = Point(here, now);
    _points[1] = Point(here, now);
    _pointsCount = 2;
  }
  if (FarEnoughForAPoint()) {
    // At 100 points in 100 entries the array grows to 150, so the shift can write index 100.
    // InsertPoint repeats the check because it can also be called from outside.
    if (static_cast<size_t>(_pointsCount) == _points.size()) _points.resize(_points.size() + kGrowBy);
    InsertPoint();
  }
  ApplyTurbulence();
  HandPointsToLine();
}

void MoveableLineRenderer::OnDisable() {
  // Empties the entries but keeps the array's length, so the next Update can seed without another
  // Start.
  for (std::optional<Point>& p : _points) p.reset();
  _pointsCount = 0;
}

bool MoveableLineRenderer::FarEnoughForAPoint() const {
  // Measured from the second-newest point; with a single live point (the rest expired while the
  // object stood still) from that one, so a trail that moves on again grows from where it stood.
  const size_t from = _pointsCount >= 2 ? 1 : 0;
  const engine::Vec3 d = transform().position() - _points[from]->Position;
  // Compares squares to avoid a root; a distance of exactly MinVertexDistance is not enough. The
  // stored point has drifted since it was dropped, and its present position counts.
  return d.SqrLength() > MinVertexDistance * MinVertexDistance;
}

void MoveableLineRenderer::InsertPoint() {
  if (static_cast<size_t>(_pointsCount) >= _points.size()) _points.resize(_points.size() + kGrowBy);
  // Runs from the back so each entry is copied before it is overwritten; running forwards would
  // spread the newest point over the whole trail.
  for (int i = _pointsCount; i > 0; --i) _points[static_cast<size_t>(i)] = _points[static_cast<size_t>(i - 1)];
  _points[0] = Point(transform().position(), world().time());
  ++_pointsCount;
}

void MoveableLineRenderer::RemoveOutdatedPoints() {
  if (_pointsCount == 0) return;
  const float now = world().time();
  // Points are ordered newest first, so the expired ones form the tail and lowering the count
  // leaves no gap. With LifeTime 0.3 and ages 0, 0.2 and 0.4, only index 2 goes and the count
  // becomes 2.
  for (int i = _pointsCount - 1; i >= 0; --i) {
    std::optional<Point>& p = _points[static_cast<size_t>(i)];
    if (p && p->TimeAlive(now) < LifeTime) continue;
    p.reset();
    --_pointsCount;
  }
}

void MoveableLineRenderer::ApplyTurbulence() {
  const float frameTime = world().deltaTime();
  // Includes a point inserted this frame, so even the head of the trail can move away from the
  // object.
  for (int i = _pointsCount - 1; i >= 0; --i) {
    std::optional<Point>& p = _points[static_cast<size_t>(i)];
    if (p) p->Position = TurbulenceUtil::Calc(p->Position, Speed, Scale, Height, Gravity, frameTime);
  }
}

void MoveableLineRenderer::HandPointsToLine() {
  engine::LineRenderer* line = _lineRenderer.get();
  if (!line) return;
  _linePositions.clear();
  for (const std::optional<Point>& p : _points)
    if (p) _linePositions.push_back(p->Position);
  line->SetPositions(_linePositions);
}

}  // namespace game
