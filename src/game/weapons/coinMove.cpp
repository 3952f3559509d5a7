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
  float dt = world().fixedDeltaTime();
  engine::Transform& t = transform();
  if (engine::Transform* target = coinPoint.get()) {
    engine::Vec3 toTarget = target->position() - t.position();
    if (toTarget.SqrLength() > 1e-12f)
      t.SetRotation(engine::Slerp(t.rotation(), engine::Quat::LookRotation(toTarget), kTurnRate * dt));
  }
  t.Translate(engine::Vec3::Forward() * (kSpeed * dt), engine::Space::Self);
  if (engine::Transform* coin = coinObj.get()) coin->Rotate(engine::Vec3::Up(), kSpinRate * dt, engine::Space::Self);
}

}  // namespace game
