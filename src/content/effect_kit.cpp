/*
 * Assembles particle effects and the physics body of a projectile from small description structs.
 * One shared routine shapes the one-shot bursts, whether they become a template to copy or an
 * inactive child to switch on; looping effects set up their own emitter. The functions return
 * references to objects created in the world, so callers can go on adding to them.
 */
#include "content/effect_kit.h"

#include "engine/anim/particle_system.h"
#include "engine/audio/audio_source.h"
#include "engine/physics/physics_world.h"
#include "game/weapons/existTime.h"

namespace content::game_scene {
namespace {

// All particles leave at time 0 and the steady rate is 0, so the particle limit can equal the
// burst's count. The look's values are upper ends: a lifetime of 0.5 gives particles living 0.3 to
// 0.5 seconds.
void ShapeBurst(engine::ParticleSystem& ps, const SparkBurst& look) {
  ps.SetLooping(false);
  ps.SetDuration(0.2f);
  ps.SetRateOverTime(0);
  ps.AddBurst(0, look.count);
  ps.SetShape(engine::EmitShape::Sphere);
  ps.SetRadius(0.06f);
  ps.SetStartLifetime({look.lifetime * 0.6f, look.lifetime});
  ps.SetStartSpeed({look.speed * 0.4f, look.speed});
  ps.SetStartSize({look.size * 0.6f, look.size});
  ps.SetStartColor({look.from, look.to});
  ps.SetSizeOverLifetime(1, 0.3f);
  ps.SetColorOverLifetime(engine::Color{1, 1, 1, 1}, engine::Color{1, 1, 1, 0});
  ps.SetGravityModifier(look.gravity);
  ps.SetSimulationSpace(engine::SimulationSpace::World);
  ps.SetMaxParticles(look.count);
}

}  // namespace

engine::GameObject& BurstTemplate(engine::World& world, std::string name, const SparkBurst& look, engine::AudioClipPtr sound,
                                  float life) {
  auto& fx = world.CreateTemplate(std::move(name));
  ShapeBurst(fx.AddComponent<engine::ParticleSystem>(), look);
  if (sound) {
    auto& voice = fx.AddComponent<engine::AudioSource>();
    voice.SetClip(std::move(sound));
    voice.SetPlayOnAwake(true);
    voice.SetVolume(0.7f);
  }
  // With a life of 0 or less no timer is added, and a copy stays until its maker removes it.
  if (life > 0) fx.AddComponent<game::existTime>().eTime = life;
  return fx;
}

engine::GameObject& BurstChild(engine::World& world, engine::Transform& parent, std::string name, const SparkBurst& look) {
  auto& fx = world.CreateObject(std::move(name), &parent);
  ShapeBurst(fx.AddComponent<engine::ParticleSystem>(), look);
  fx.SetActive(false);
  return fx;
}

engine::GameObject& LoopingEffect(engine::World& world, engine::Transform& parent, std::string name, const TrailLook& look) {
  auto& fx = world.CreateObject(std::move(name), &parent);
  auto& ps = fx.AddComponent<engine::ParticleSystem>();
  ps.SetLooping(true);
  ps.SetRateOverTime(look.rate);
  ps.SetShape(engine::EmitShape::Sphere);
  ps.SetRadius(look.size * 0.3f);
  ps.SetStartLifetime({look.lifetime * 0.6f, look.lifetime});
  ps.SetStartSpeed({0.05f, 0.3f});
  ps.SetStartSize({look.size * 0.6f, look.size});
  ps.SetStartColor({look.from, look.to});
  ps.SetSizeOverLifetime(1, 0.1f);
  ps.SetColorOverLifetime(engine::Color{1, 1, 1, 1}, engine::Color{1, 1, 1, 0});
  ps.SetSimulationSpace(look.worldSpace ? engine::SimulationSpace::World : engine::SimulationSpace::Local);
  // Room for all particles alive at once: a rate of 30 and a lifetime of 0.5 give 15 + 4 = 19. The
  // extra 4 covers the fraction cut off by the cast and uneven emission.
  ps.SetMaxParticles(static_cast<int>(look.rate * look.lifetime) + 4);
  return fx;
}

engine::Rigidbody& FastProjectileBody(engine::GameObject& projectile, float mass) {
  projectile.SetLayer(engine::kIgnoreRaycastLayer);
  auto& body = projectile.AddComponent<engine::Rigidbody>();
  body.SetMass(mass);
  body.SetUseGravity(false);
  body.SetCollisionDetectionMode(engine::CollisionDetectionMode::Continuous);
  return body;
}

}  // namespace content::game_scene
