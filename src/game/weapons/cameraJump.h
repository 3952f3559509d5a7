#pragma once
// The camera shake of the main camera: a short jitter of its local position around where the
// shake began, then back.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"

namespace game {

class cameraJump : public engine::Behaviour<cameraJump> {
 public:
  float jumpCD = 0.01f;  // seconds between two jitter steps

 private:
  bool jumpDO = true;  // a jitter step is allowed

 public:
  float jumpLength = 0.5f;  // duration of a shake

 private:
  bool cameraJumpDO = false;  // a shake is running
  engine::Vec3 positionTemp{};

 public:
  float strength = 0.1f;  // largest offset in x and in y

  // Starts a shake (the tank calls it at every shot).
  void camera_jump();
  void Update();

  bool shaking() const { return cameraJumpDO; }

 private:
  engine::Routine EndShakeAfter(float seconds);
  engine::Routine AllowJitterAfter(float seconds);
};

}  // namespace game
