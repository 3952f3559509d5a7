#pragma once
// Holds the camera to its rest position: the local position it starts at. While its `cameraJump`
// shakes, the shake has the camera; as soon as no shake runs, the camera is put back on its rest.
// The shake takes its own rest from wherever the camera is when a shake starts, so shakes that
// overlap would otherwise leave the camera off its spot.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace game {

class CameraRest : public engine::Behaviour<CameraRest> {
 public:
  void Start();
  void LateUpdate();
  engine::Vec3 rest() const { return rest_; }

 private:
  engine::Vec3 rest_{};
  bool started_ = false;
};

// On an effect that a heavy shot leaves (its muzzle flash): when the effect starts, the main
// camera shakes once, unless a shake is already running. Fast guns leave effects without it.
class HeavyShotShake : public engine::Behaviour<HeavyShotShake> {
 public:
  void Start();
};

}  // namespace game
