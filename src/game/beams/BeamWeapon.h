#pragma once
// A continuous beam along the object's forward axis: shown after a warm-up (with an optional
// halo), it ends at the first thing it strikes, where an impact effect sits and short-lived
// decals are left. While it strikes the ground ("groud") it is left as it was.
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/physics/physics_world.h"

namespace game {

class BeamPositionSetter;

class BeamWeapon : public engine::Behaviour<BeamWeapon> {
 public:
  engine::Ref<engine::GameObject> BeamPrefab;
  engine::Ref<engine::GameObject> MuzzleFlashPrefab;
  engine::Ref<engine::GameObject> ImpactEffectPrefab;
  engine::Ref<engine::GameObject> ImpactEffectDecalPrefab;
  bool IsUsingAureole = false;
  engine::Ref<engine::GameObject> AureolePrefab;
  float ImpactDecalLifeTime = 1;
  float MaxDistance = 1000;
  uint32_t LayerMask = engine::kAllLayers;
  float InstantiateDelay = 0;
  float InstantiateMuzzleFlashDelay = 0;

 private:
  engine::Ref<engine::GameObject> _laserBeamClone;
  engine::Ref<engine::GameObject> _muzzleFlashClone;
  engine::Ref<engine::GameObject> _impactEffect;
  engine::Ref<engine::GameObject> _impactEffectDecalPrefab;  // the current decal copy
  engine::Ref<BeamPositionSetter> _beamPositionSetter;
  engine::Vec3 _prevImpactPosition{};
  float _startTime = 0;

 public:
  void Start();
  void Update();
  // The scorch it burnt last stays on its surface: it fades like a replaced one.
  void OnDisable();
  void OnDestroy();
  void InstantiateBeam();
  void InstantiateMuzzleFlash();
  bool OnMessage(std::string_view name, const engine::MessageArg& arg) override;
  void VisitRefs(engine::RefVisitor& visit) override {
    visit(BeamPrefab, MuzzleFlashPrefab, ImpactEffectPrefab, ImpactEffectDecalPrefab, AureolePrefab, _laserBeamClone,
          _muzzleFlashClone, _impactEffect, _impactEffectDecalPrefab, _beamPositionSetter);
  }

  // For tests and tools: what the beam shows now.
  engine::GameObject* beam() const { return _laserBeamClone.get(); }
  engine::GameObject* impactEffect() const { return _impactEffect.get(); }
  engine::GameObject* currentDecal() const { return _impactEffectDecalPrefab.get(); }

 private:
  engine::GameObject* MakeChild(const engine::GameObject& tpl, engine::Vec3 position, engine::Quat rotation);
  void StrikeAt(const engine::RaycastHit& hit);
  void LeaveDecal(const engine::RaycastHit& hit);
  void ReachNothing();
  void LetDecalFade();
};

}  // namespace game
