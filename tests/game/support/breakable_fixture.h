#pragma once
// Breakable objects for the weapon tests: a root with a rigid body, a sphere collider, a mesh
// renderer, a break sound and `destruction`, one whole-looking child, an inactive break effect
// and three inactive chunks with rigid bodies and colliders, in that child order.
#include <string>
#include <vector>

#include "content/sounds.h"
#include "engine/audio/audio_source.h"
#include "engine/physics/physics.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "game/weapons/BulletsDamage.h"
#include "game/weapons/destruction.h"
#include "game/support/weapons_fixture.h"

namespace weapons_test {

inline constexpr int kChunkCount = 3;

struct BreakableParts {
  engine::GameObject* root = nullptr;
  engine::GameObject* whole = nullptr;
  engine::GameObject* fx = nullptr;
  std::vector<engine::GameObject*> chunks;
};

// Builds the parts under `root` (a template or a live object) and wires its `destruction`.
inline BreakableParts MakeBreakable(engine::World& world, engine::GameObject& root, float mass = 0.5f) {
  BreakableParts parts;
  parts.root = &root;
  auto& body = root.AddComponent<engine::Rigidbody>();
  body.SetMass(mass);
  body.SetUseGravity(false);
  root.AddComponent<engine::SphereCollider>().SetRadius(0.15f);
  root.AddComponent<engine::MeshFilter>(engine::Mesh::Sphere(0.15f, 8, 6));
  root.AddComponent<engine::MeshRenderer>(engine::Material::Create("Standard", engine::Color{0.2f, 0.7f, 0.2f, 1}));
  auto& voice = root.AddComponent<engine::AudioSource>();
  voice.SetClip(content::sounds::Explosion());
  voice.SetPlayOnAwake(false);
  auto& breakable = root.AddComponent<game::destruction>();

  parts.whole = &world.CreateObject("whole", &root.transform());
  breakable.HidingObjs.emplace_back(*parts.whole);
  parts.fx = &world.CreateObject("break fx", &root.transform());
  parts.fx->SetActive(false);
  breakable.FX = *parts.fx;
  for (int i = 0; i < kChunkCount; ++i) {
    auto& chunk = world.CreateObject("chunk " + std::to_string(i), &root.transform());
    chunk.transform().SetLocalPosition({0.05f * static_cast<float>(i - 1), 0, 0});
    chunk.transform().SetLocalEulerAngles({0, 120.0f * static_cast<float>(i), 0});
    chunk.AddComponent<engine::Rigidbody>().SetMass(0.1f);
    chunk.AddComponent<engine::BoxCollider>().SetSize({0.08f, 0.08f, 0.08f});
    chunk.SetActive(false);
    breakable.Chunks.emplace_back(chunk);
    parts.chunks.push_back(&chunk);
  }
  return parts;
}

// A contact as the breakable hears it, from `other` at the given relative velocity.
inline engine::Collision ContactFrom(engine::GameObject* other, engine::Vec3 relativeVelocity) {
  engine::Collision c;
  c.gameObject = other;
  c.transform = other ? &other->transform() : nullptr;
  c.relativeVelocity = relativeVelocity;
  return c;
}

}  // namespace weapons_test
