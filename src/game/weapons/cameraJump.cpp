/*
 * Shakes the camera with two timed routines and the flags they flip. One routine ends the shake
 * after jumpLength, the other spaces the jitter steps by jumpCD. Update moves the camera only
 * while both flags allow it.
 */
#include "game/weapons/cameraJump.h"

#include "engine/core/transform.h"
#include "engine/core/world.h"

namespace game {

void cameraJump::camera_jump() {
  cameraJumpDO = true;
  positionTemp = transform().localPosition();
  StartRoutine(EndShakeAfter(jumpLength));
}

void cameraJump::Update() {
  if (!cameraJumpDO || !jumpDO) return;
  float rx = world().random().Range(-strength, strength);
  float ry = world().random().Range(-strength, strength);
  // Each offset is taken from the recorded position, not the current one, so the jitter cannot add
  // up to a drift.
  transform().SetLocalPosition(positionTemp + engine::Vec3{rx, ry, 0});
  jumpDO = false;
  StartRoutine(AllowJitterAfter(jumpCD));
}

engine::Routine cameraJump::EndShakeAfter(float seconds) {
  co_await engine::WaitSeconds{seconds};
  cameraJumpDO = false;
  transform().SetLocalPosition(positionTemp);
}

engine::Routine cameraJump::AllowJitterAfter(float seconds) {
  co_await engine::WaitSeconds{seconds};
  jumpDO = true;
}

}  // namespace game
