#include "game/beams/BeamPositionSetter.h"

namespace game {

// Taken at once as well as at start-up: the weapon sets the ends in the frame it makes the copy,
// before the copy's deferred start has run.
void BeamPositionSetter::Awake() { TakeLine(); }
void BeamPositionSetter::Start() { TakeLine(); }

void BeamPositionSetter::TakeLine() { _lineRenderer = GetComponent<engine::LineRenderer>(); }

void BeamPositionSetter::Set(engine::Vec3 startPosition, engine::Vec3 endPosition) {
  engine::LineRenderer* line = _lineRenderer.get();
  if (!line) return;
  if (line->positionCount() < 2) line->SetPositionCount(2);
  line->SetPosition(0, startPosition);
  line->SetPosition(1, endPosition);
}

}  // namespace game
