#include "game/beams/BeamWeapon.h"

#include "engine/core/world.h"
#include "game/beams/BeamPositionSetter.h"

namespace game {

namespace {
// End points closer than this (squared) count as the same point: no new decal.
constexpr float kSameImpactSqr = 9.9999994e-11f;
}  // namespace

void BeamWeapon::Start() {
  engine::World& w = world();
  _startTime = w.time();
  Invoke("InstantiateBeam", InstantiateDelay);
  Invoke("InstantiateMuzzleFlash", InstantiateMuzzleFlashDelay);
  if (!IsUsingAureole) return;
  const engine::GameObject* halo = AureolePrefab.get();
  if (!halo) return;
  engine::GameObject& aureole = w.Instantiate(*halo, transform().position(), transform().rotation());
  aureole.transform().SetParent(&transform());
  aureole.transform().SetLocalScale({1, 1, 1});
  w.Destroy(aureole, InstantiateDelay);
}

bool BeamWeapon::OnMessage(std::string_view name, const engine::MessageArg&) {
  if (name == "InstantiateBeam")
    InstantiateBeam();
  else if (name == "InstantiateMuzzleFlash")
    InstantiateMuzzleFlash();
  else
    return false;
  return true;
}

engine::GameObject* BeamWeapon::MakeChild(const engine::GameObject& tpl, engine::Vec3 position, engine::Quat rotation) {
  return &world().Instantiate(tpl, position, rotation, &transform());
}

void BeamWeapon::InstantiateBeam() {
  const engine::GameObject* tpl = BeamPrefab.get();
  if (!tpl) return;
  engine::GameObject* beam = MakeChild(*tpl, transform().position(), transform().rotation());
  _laserBeamClone = beam;
  _beamPositionSetter = beam->GetComponent<BeamPositionSetter>();
}

void BeamWeapon::InstantiateMuzzleFlash() {
  const engine::GameObject* tpl = MuzzleFlashPrefab.get();
  if (!tpl) return;
  _muzzleFlashClone = MakeChild(*tpl, transform().position(), transform().rotation());
}

void BeamWeapon::Update() {
  engine::World& w = world();
  if (w.time() - _startTime < InstantiateDelay) return;
  engine::GameObject* beam = _laserBeamClone.get();
  if (!beam || !_muzzleFlashClone) return;
  beam->transform().SetRotation(transform().rotation());
  const engine::Vec3 origin = transform().position();
  const engine::Vec3 forward = transform().forward();
  engine::RaycastHit hit;
  if (engine::PhysicsWorld::Of(w).Raycast(origin, forward, hit, MaxDistance, LayerMask)) {
    // The ground is not a target: line, impact and decals stay as the last real strike left them.
    if (hit.gameObject && hit.gameObject->CompareTag("groud")) return;
    StrikeAt(hit);
    return;
  }
  if (BeamPositionSetter* setter = _beamPositionSetter.get()) setter->Set(origin, origin + forward * MaxDistance);
  ReachNothing();
}

void BeamWeapon::StrikeAt(const engine::RaycastHit& hit) {
  if (BeamPositionSetter* setter = _beamPositionSetter.get()) setter->Set(transform().position(), hit.point);
  if (engine::GameObject* impact = _impactEffect.get())
    impact->transform().SetPosition(hit.point);
  else if (const engine::GameObject* tpl = ImpactEffectPrefab.get())
    // The editor's "no rotation" value for a fresh impact: it takes no turn of its own.
    _impactEffect = MakeChild(*tpl, hit.point, engine::Quat::Identity());
  // A forgotten decal (the beam had lost its target) is made anew even at the same end point.
  const bool moved = (hit.point - _prevImpactPosition).SqrLength() >= kSameImpactSqr;
  if (moved || !_impactEffectDecalPrefab) LeaveDecal(hit);
  _prevImpactPosition = hit.point;
}

void BeamWeapon::LeaveDecal(const engine::RaycastHit& hit) {
  const engine::GameObject* tpl = ImpactEffectDecalPrefab.get();
  if (!tpl) return;
  LetDecalFade();
  engine::GameObject* decal = MakeChild(*tpl, hit.point, engine::Quat::Identity());
  decal->transform().LookAt(transform().position() + hit.normal);
  // A mark belongs to the surface it was burnt into: it stays there (and moves with it) when
  // the weapon turns or is carried on, instead of swinging round with the weapon.
  if (hit.transform) decal->transform().SetParent(hit.transform, true);
  _impactEffectDecalPrefab = decal;
}

void BeamWeapon::OnDisable() { LetDecalFade(); }
void BeamWeapon::OnDestroy() { LetDecalFade(); }

void BeamWeapon::ReachNothing() {
  if (engine::GameObject* impact = _impactEffect.get()) world().Destroy(*impact);
  _impactEffect = nullptr;
  LetDecalFade();
}

void BeamWeapon::LetDecalFade() {
  if (engine::GameObject* decal = _impactEffectDecalPrefab.get()) world().Destroy(*decal, ImpactDecalLifeTime);
  _impactEffectDecalPrefab = nullptr;
}

}  // namespace game
