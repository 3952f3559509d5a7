// The drawing lists of the play scene, kept on enable and disable, hold at every frame exactly
// what a walk over every object finds, in the walk's order: what is drawn, and the order its ties
// are drawn in, are those of the walk. A bow shooting the target churns pooled arrows, hit
// effects and flying coins through it.
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "engine/anim/particle_system.h"
#include "engine/render/light.h"
#include "engine/render/line_renderer.h"
#include "engine/render/projector.h"
#include "engine/render/render_registry.h"
#include "engine/render/renderer.h"
#include "engine/render/text_mesh.h"
#include "game_harness.h"

namespace {

using e2e::GameRun;

// Every enabled T on an active object, objects in creation order, components in their order.
template <class T>
std::vector<T*> Walk(engine::World& world) {
  std::vector<T*> found;
  world.ForEachObject([&](engine::GameObject& obj) {
    if (!obj.activeInHierarchy()) return;
    for (const auto& c : obj.components())
      if (auto* t = dynamic_cast<T*>(c.get()); t && c->enabled()) found.push_back(t);
  });
  return found;
}

template <class T>
std::vector<T*> Listed(const engine::WalkOrderList<T>& list) {
  std::span<T* const> items = list.items();
  return {items.begin(), items.end()};
}

// Empty when the lists agree with the walk; else what differs.
std::string Differences(engine::World& world) {
  const engine::RenderRegistry* drawn = engine::RenderRegistry::Find(world);
  if (!drawn) return "no drawing lists";
  std::string out;
  auto compare = [&](const char* what, auto walked, auto listed) {
    if (walked == listed) return;
    out += std::string(what) + ": walk " + std::to_string(walked.size()) + ", listed " + std::to_string(listed.size()) +
           (walked.size() == listed.size() ? " in another order; " : "; ");
  };
  compare("cameras", Walk<engine::Camera>(world), Listed(drawn->cameras));
  compare("lights", Walk<engine::Light>(world), Listed(drawn->lights));
  compare("meshes", Walk<engine::MeshRenderer>(world), Listed(drawn->meshes));
  compare("particles", Walk<engine::ParticleSystem>(world), Listed(drawn->particles));
  compare("lines", Walk<engine::LineRenderer>(world), Listed(drawn->lines));
  compare("texts", Walk<engine::TextMesh>(world), Listed(drawn->texts));
  compare("projectors", Walk<engine::Projector>(world), Listed(drawn->projectors));
  return out;
}

TEST(RenderLists, EveryFrameOfABowShootingTheTargetListsWhatAWalkFinds) {
  GameRun run;
  run.Frames(2);
  ASSERT_EQ(Differences(run.world()), "");
  run.Down(0.5f, 0.85f);
  size_t mostMeshes = 0;
  for (int frame = 0; frame < 300; ++frame) {
    if (frame == 200) run.Up(0.5f, 0.85f);  // the bow drops and is removed later
    run.Frames(1);
    std::string diff = Differences(run.world());
    ASSERT_EQ(diff, "") << "frame " << frame;
    mostMeshes = std::max(mostMeshes, engine::RenderRegistry::Find(run.world())->meshes.items().size());
  }
  EXPECT_GT(run.manager().coinCount, 0) << "the bow hit the target: arrows, effects and coins came and went";
  EXPECT_GT(mostMeshes, 20u);
}

}  // namespace
