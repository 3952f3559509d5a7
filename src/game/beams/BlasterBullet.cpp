/*
 * Start makes the visible body from the BulletEffect template and puts a lifetime on both objects.
 * Update then casts ahead, leaves a contact to HitAt, and moves shot and body by one step. A hit
 * that ends the shot, or a body that has vanished, stops the movement.
 */
#include "game/beams/BlasterBullet.h"

#include "engine/core/world.h"
#include "engine/physics/physics_world.h"

namespace game {

void BlasterBullet::Start() {
  engine::World& w = world();
  if (const engine::GameObject* body = BulletEffect.get()) {
    engine::GameObject& copy = w.Instantiate(*body, transform().position(), transform().rotation());
    _bulletEffect = copy;
    _hasBody = true;
    w.Destroy(copy, LifeTime);
  }
  _transform = transform();
  w.Destroy(gameObject(), LifeTime);
}

void BlasterBullet::Update() {
  if (_over) return;
  engine::World& w = world();
  const float step = Speed * w.deltaTime();
  engine::Transform& self = transform();
  engine::RaycastHit hit;
  // At Speed 10 and a 0.02 s frame, step is 0.2 and the ray 0.4 long: a surface 0.3 ahead is hit
  // now.
  if (engine::PhysicsWorld::Of(w).Raycast(self.position(), self.forward(), hit, 2 * step, engine::kAllLayers))
    HitAt(hit.point, hit.normal);
  // Tested again because HitAt may just have set _over; a shot that never had a body flies on.
  if (_over || (_hasBody && !_bulletEffect)) return;
  self.SetPosition(self.position() + self.forward() * step);
  if (engine::GameObject* body = _bulletEffect.get()) body->transform().SetPosition(self.position());
}

void BlasterBullet::HitAt(engine::Vec3 point, engine::Vec3 normal) {
  engine::World& w = world();
  transform().SetPosition(point);
  if (const engine::GameObject* tpl = ImpactEffect.get()) {
    engine::GameObject& impact = w.Instantiate(*tpl, point, engine::Quat::Identity());
    impact.transform().LookAt(point + normal);
    w.Destroy(impact, LifeTime);
  }
  engine::GameObject* body = _bulletEffect.get();
  if (body) body->transform().SetPosition(point);
  if (!DestroyOnCollision) return;
  if (body) w.Destroy(*body);
  _bulletEffect = nullptr;
  w.Destroy(gameObject());
  _over = true;  // removal waits for the end of the phase: nothing more moves meanwhile
}

}  // namespace game
