#pragma once
// Particle effects and projectile bodies made by code, shared by the breakable props and the
// effect guns of the play scene.
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/core/world.h"
#include "engine/physics/rigidbody.h"

namespace content::game_scene {

struct SparkBurst {
  engine::Color from, to;
  int count;
  float speed;
  float size;
  float lifetime;
  float gravity = 0.6f;
};

// A one-shot burst (and its sound, if any) as a template; `life` > 0 removes each copy after
// that many seconds, otherwise whoever makes the copy removes it.
engine::GameObject& BurstTemplate(engine::World& world, std::string name, const SparkBurst& look, engine::AudioClipPtr sound,
                                  float life);
// The same burst as an inactive child: it plays each time it is switched on.
engine::GameObject& BurstChild(engine::World& world, engine::Transform& parent, std::string name, const SparkBurst& look);

struct TrailLook {
  engine::Color from, to;
  float rate;
  float size;
  float lifetime;
  bool worldSpace = true;  // left behind as the emitter moves on
};
engine::GameObject& LoopingEffect(engine::World& world, engine::Transform& parent, std::string name, const TrailLook& look);

// A projectile's rigid body: out of the touch ray, no gravity (the pool's reset turns it off
// too, so every flight is alike), swept collision so that it never passes through a body part.
engine::Rigidbody& FastProjectileBody(engine::GameObject& projectile, float mass);

}  // namespace content::game_scene
