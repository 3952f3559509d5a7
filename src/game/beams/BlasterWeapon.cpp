/*
 * Start sets up a repeating "Fire" message, OnMessage turns it into a call of Fire, and Fire
 * instantiates BulletPrefab and gives the copy its speed and lifetime.
 */
#include "game/beams/BlasterWeapon.h"

#include "engine/core/world.h"
#include "game/beams/BlasterBullet.h"

namespace game {

void BlasterWeapon::Start() { InvokeRepeating("Fire", kFirstShot, kShotInterval); }

bool BlasterWeapon::OnMessage(std::string_view name, const engine::MessageArg&) {
  if (name != "Fire") return false;
  Fire();
  return true;
}

void BlasterWeapon::Fire() {
  if (!Enabled) return;  // the ticks go on: switching it on again fires at the next one
  const engine::GameObject* tpl = BulletPrefab.get();
  if (!tpl) return;
  engine::World& w = world();
  engine::GameObject& shot = w.Instantiate(*tpl, transform().position(), transform().rotation());
  // A prefab without a BlasterBullet is still spawned and still goes after LifeTime.
  if (auto* bullet = shot.GetComponent<BlasterBullet>()) {
    bullet->Speed = BulletSpeed;
    bullet->LifeTime = LifeTime;
  }
  w.Destroy(shot, LifeTime);
}

}  // namespace game
