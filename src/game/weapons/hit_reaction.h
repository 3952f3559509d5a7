#pragma once
// How one body part of the target takes a hit: a short flash of its colour and an extra jolt
// along the shot, on top of whatever the projectile itself does, so that every hit is felt.
// A shot is a collider on the weapons' layer (kIgnoreRaycastLayer) that touches the part or
// whose trigger the part enters; other touches (the floor, the other parts) do nothing.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics/contact.h"

namespace game {

class HitReaction : public engine::Behaviour<HitReaction>, public engine::ContactReceiver {
 public:
  engine::Color flashColor{1, 0.96f, 0.9f, 1};
  float flashSeconds = 0.1f;
  float jolt = 0.9f;  // velocity change of the part, in metres per second, along the shot

  void OnCollisionEnter(const engine::Collision& collision) override;
  void OnTriggerEnter(engine::Collider& other) override;
  void Update();

  // Seconds of the flash still to show (0 when none runs).
  float flashLeft() const { return flashLeft_; }

 private:
  void Flash();
  void Jolt(engine::Vec3 direction);
  void ShowColor(float strength);

  float flashLeft_ = 0;
  bool haveBase_ = false;
  engine::Color base_{};
};

}  // namespace game
