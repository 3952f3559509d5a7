/*
 * Puts the camera back on its recorded local position whenever no shake runs, and lets a heavy
 * shot's effect start a shake.
 */
#include "game/weapons/camera_rest.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "game/weapons/cameraJump.h"

namespace game {

void CameraRest::Start() {
  rest_ = transform().localPosition();
  started_ = true;
}

void CameraRest::LateUpdate() {
  // Until Start has run, rest_ holds no recorded position to return to.
  if (!started_) return;
  if (auto* shake = GetComponent<cameraJump>(); shake && shake->shaking()) return;
  if (transform().localPosition() != rest_) transform().SetLocalPosition(rest_);
}

void HeavyShotShake::Start() {
  auto* cam = world().FindWithTag("MainCamera");
  auto* shake = cam ? cam->GetComponent<cameraJump>() : nullptr;
  // Mid-shake the camera is off its rest, and camera_jump would record that spot as its base.
  if (shake && !shake->shaking()) shake->camera_jump();
}

}  // namespace game
