#pragma once
// Sits on the beam line template and sets the line's two end points for its beam weapon.
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/render/line_renderer.h"

namespace game {

class BeamPositionSetter : public engine::Behaviour<BeamPositionSetter> {
 public:
  void Awake();
  void Start();
  // Point 0 and point 1 of the line; nothing without a line renderer on this object.
  void Set(engine::Vec3 startPosition, engine::Vec3 endPosition);
  void VisitRefs(engine::RefVisitor& visit) override { visit(_lineRenderer); }

 private:
  void TakeLine();
  engine::Ref<engine::LineRenderer> _lineRenderer;
};

}  // namespace game
