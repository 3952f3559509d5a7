#pragma once
// A camera that circles `target` at `distance`: dragging with the right mouse button turns it
// (with inertia that dies away at `smoothTime`), the wheel moves it nearer or farther, and it is
// pulled in when something stands between it and the target. Runs in the late step, after
// whatever moved the target.
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"

namespace game {

class VardelOrbit : public engine::Behaviour<VardelOrbit> {
 public:
  engine::Ref<engine::Transform> target;
  float distance = 5;
  float xSpeed = 120;
  float ySpeed = 120;
  float yMinLimit = -20;
  float yMaxLimit = 80;
  float distanceMin = 0.5f;
  float distanceMax = 15;
  float smoothTime = 2;
  float rotationYAxis = 0;
  float rotationXAxis = 0;
  float velocityX = 0;
  float velocityY = 0;

  void Start();
  void LateUpdate();
  static float ClampAngle(float angle, float min, float max);
  void VisitRefs(engine::RefVisitor& visit) override { visit(target); }

 private:
  void ReadDrag();
  void ReadWheel();
  void PullInFrontOf(engine::Vec3 targetPosition);
  void Damp();
};

}  // namespace game
