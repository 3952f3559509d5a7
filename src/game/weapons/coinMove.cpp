#include "game/weapons/coinMove.h"

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/world.h"

namespace game {
namespace {

constexpr float kTurnRate = 7.0f;      // slerp factor per second towards the counter
constexpr float kSpeed = 5.0f;         // units per second along the coin's own forward axis
constexpr float kSpinRate = 1500.0f;   // degrees per second of the coin model
constexpr float kLifetime = 1.5f;      // seconds

}  // namespace

void coinMove::Start() {
  engine::World& w = world();
  if (engine::GameObject* point = w.FindWithTag("coinPoint")) coinPoint = &point->transform();
  // A random start direction: whole degrees in [0, 359], drawn x, then y, then z.
  engine::Random& rng = w.random();
  float x = static_cast<float>(rng.Range(0, 360));
  float y = static_cast<float>(rng.Range(0, 360));
  float z = static_cast<float>(rng.Range(0, 360));
  transform().SetEulerAngles(transform().eulerAngles() + engine::Vec3{x, y, z});
  coinObj = transform().Find("coin");
  w.Destroy(gameObject(), kLifetime);
}

void coinMove::FixedUpdate() {
  const float dt = world().fixedDeltaTime();
  engine::Transform& t = transform();
  // The child's spin first: it does not depend on the flight, whose arithmetic is one long chain
  // of waits, and done first it runs while that chain does instead of after it.
  if (engine::Transform* coin = coinObj.get()) coin->SetLocalRotation(coin->localRotation() * SpinPerStep(dt));
  engine::Vec3 position = t.position();
  engine::Quat rotation = t.rotation();
  if (engine::Transform* target = coinPoint.get()) {
    engine::Vec3 toTarget = target->position() - position;
    if (toTarget.SqrLength() > 1e-12f)
      rotation = engine::Slerp(rotation, engine::Quat::LookRotation(toTarget), kTurnRate * dt);
  }
  position += rotation * engine::Vec3{0, 0, kSpeed * dt};  // along its own forward axis, after the turn
  t.SetPositionAndRotation(position, rotation);
}

// The spin of one physics step about the coin's own up axis; every coin of the scene shares it.
engine::Quat coinMove::SpinPerStep(float dt) {
  static float cachedStep = -1;
  static engine::Quat cachedSpin;
  if (dt != cachedStep) {
    cachedStep = dt;
    cachedSpin = engine::Quat::AngleAxis(kSpinRate * dt, engine::Vec3::Up());
  }
  return cachedSpin;
}

}  // namespace game
