#include "content/engine_demo.h"

#include "engine/core/log.h"

namespace content {
namespace {

int FirstFreeBuildIndex(const engine::SceneManager& scenes) {
  int index = 0;
  while (!scenes.NameOf(index).empty()) ++index;
  return index;
}

// Shows the host bridge both ways: every host message comes back as a host command of the same
// name and text, so a scripted run can watch the round trip in its summary.
class DemoHostEcho : public engine::Behaviour<DemoHostEcho> {
 public:
  void OnEnable() {
    engine::Ref<DemoHostEcho> self(this);
    world().host().SetReceiver([self](const engine::HostMessage& m) {
      if (DemoHostEcho* echo = self.get()) echo->world().host().Call(m.method, m.text);
    });
  }
  void OnDisable() { world().host().SetReceiver(nullptr); }
};

}  // namespace

void RegisterEngineDemo(engine::World& world) {
  auto& scenes = world.scenes();
  int index = scenes.Has(kEngineDemoScene) ? scenes.IndexOf(kEngineDemoScene) : FirstFreeBuildIndex(scenes);
  scenes.Register(kEngineDemoScene, index, BuildEngineDemo);
}

void BuildEngineDemo(engine::World& world) {
  engine::World::BuildScope scope(world);
  world.CreateObject("Main Camera").SetTag("MainCamera");
  world.CreateObject("Floor");
  world.CreateObject("Host Echo").AddComponent<DemoHostEcho>();
}

}  // namespace content
