/*
 * Two loops share the anchor's own position. Each late update places it on the camera ray through
 * the counter's screen centre. Each fixed step measures the tagged coins against wherever the last
 * placement left it, scales them by distance, and switches off, counts and announces those that
 * have arrived.
 */
#include "game/weapons/coin_point_anchor.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"

namespace game {

bool CoinPointAnchor::Follow() {
  auto* rect = counter.get();
  auto* camera = engine::Camera::main(world());
  if (!rect || !camera || !rect->gameObject().activeInHierarchy()) return false;
  engine::Ray sight = camera->ScreenPointToRay(rect->screenCenter());
  float along = depth;
  // The dot product gives the ray's point nearest the source: an offset of (1, 0, 6) with the ray
  // along z gives 6, and a source behind the camera is held at `nearest`.
  if (auto* source = world().FindWithTag("playerPoint"))
    along = std::max(nearest, engine::Dot(source->transform().position() - sight.origin, sight.direction));
  transform().SetPosition(sight.origin + sight.direction * along);
  return true;
}

void CoinPointAnchor::TakeArrivals() {
  flying_.clear();
  world().FindGameObjectsWithTag("coinFly", flying_);
  const engine::Vec3 here = transform().position();
  for (engine::GameObject* coin : flying_) {
    const float distance = engine::Distance(coin->transform().position(), here);
    if (distance > arrivalRadius) {
      coin->transform().SetLocalScale(engine::Vec3::One() * SizeAt(distance));
      continue;
    }
    coin->SetActive(false);  // its timed removal still comes
    ++arrivals_;
    if (auto* pop = counterPop.get()) pop->SetTrigger("arrive");
  }
}

// Full size from `shrinkFrom` out, `smallest` at the arrival radius, linear between.
float CoinPointAnchor::SizeAt(float distance) const {
  if (shrinkFrom <= arrivalRadius) return 1;
  // With the defaults, distance 1.125 gives t 0.5 and size 0.675.
  const float t = std::clamp((distance - arrivalRadius) / (shrinkFrom - arrivalRadius), 0.0f, 1.0f);
  return smallest + (1 - smallest) * t;
}

}  // namespace game
