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
    if (engine::Distance(coin->transform().position(), here) > arrivalRadius) continue;
    coin->SetActive(false);  // its timed removal still comes
    ++arrivals_;
    if (auto* pop = counterPop.get()) pop->SetTrigger("arrive");
  }
}

}  // namespace game
