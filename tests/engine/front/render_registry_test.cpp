// The drawing lists follow enabling, disabling and removal, and keep the order a walk over every
// object would give, whatever order things were switched on in: ties in drawing (equal looks,
// equal depths) and camera order depend on it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/anim/particle_system.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/line_renderer.h"
#include "engine/render/render_registry.h"
#include "engine/render/render_system.h"
#include "engine/render/renderer.h"

using namespace engine;

namespace {

struct Scene {
  World world;
  RenderSystem* render = nullptr;
  Scene() {
    render = &world.AddSystem<RenderSystem>();
    render->SetBuildListsHeadless(true);
    GameObject& cam = world.CreateObject("Main Camera");
    cam.AddComponent<Camera>();
    cam.transform().SetPosition({0, 12, -25});
    cam.transform().LookAt({0, 0, 0});
  }
  void Frame() { world.Step(1.0f / 60.0f); }
  const DrawList& list() const { return render->lastDrawList(); }
};

const Color kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kBlue{0, 0, 1, 1};

// Ways a thing leaves the drawing and comes back.
struct Toggle {
  const char* name;
  std::function<void(Component&, bool on)> set;
};
const Toggle kToggles[] = {
    {"component", [](Component& c, bool on) { c.SetEnabled(on); }},
    {"object", [](Component& c, bool on) { c.gameObject().SetActive(on); }},
    {"parent",
     [](Component& c, bool on) {
       Transform* parent = c.transform().parent();
       ASSERT_NE(parent, nullptr);
       parent->gameObject().SetActive(on);
     }},
};

TEST(RenderRegistry, AMeshSwitchedOffAndOnKeepsItsPlaceAmongEqualLooks) {
  for (const Toggle& toggle : kToggles) {
    SCOPED_TRACE(toggle.name);
    Scene s;
    GameObject& holder = s.world.CreateObject("holder");
    std::vector<MeshRenderer*> boxes;
    for (Color c : {kRed, kGreen, kBlue}) {
      GameObject& box = CreatePrimitive(s.world, PrimitiveType::Box, "box", c, &holder.transform());
      boxes.push_back(box.GetComponent<MeshRenderer>());
    }
    // Each in a holder of its own, so that "parent" switches one box only.
    GameObject& ownParent = s.world.CreateObject("own parent");
    boxes[0]->transform().SetParent(&ownParent.transform());
    toggle.set(*boxes[0], false);
    s.Frame();
    ASSERT_EQ(s.list().instances.size(), 2u);
    toggle.set(*boxes[0], true);
    s.Frame();
    // One batch (same look and mesh); instances in creation order, as a walk gives them.
    ASSERT_EQ(s.list().batches.size(), 1u);
    ASSERT_EQ(s.list().instances.size(), 3u);
    EXPECT_EQ(s.list().instances[0].color, kRed);
    EXPECT_EQ(s.list().instances[1].color, kGreen);
    EXPECT_EQ(s.list().instances[2].color, kBlue);
  }
}

LineRenderer& RedOrGreenLine(GameObject& obj, Color c) {
  auto& line = obj.AddComponent<LineRenderer>();
  line.SetPositions(std::vector<Vec3>{{0, 0, 0}, {1, 0, 0}});
  line.SetColor(c);
  return line;
}

bool IsRed(Color c) { return c.r > 0 && c.g == 0; }

// Equal depths: the transparent pass keeps gathering order, on one object or on two.
TEST(RenderRegistry, LinesSwitchedOffAndOnKeepObjectAndComponentOrder) {
  for (bool sameObject : {false, true}) {
    SCOPED_TRACE(sameObject ? "one object" : "two objects");
    Scene s;
    GameObject& first = s.world.CreateObject("first");
    GameObject& second = sameObject ? first : s.world.CreateObject("second");
    LineRenderer& red = RedOrGreenLine(first, kRed);
    RedOrGreenLine(second, kGreen);
    red.SetEnabled(false);
    s.Frame();
    red.SetEnabled(true);
    s.Frame();
    const DrawList& list = s.list();
    ASSERT_EQ(list.batches.size(), 1u);
    ASSERT_EQ(list.vertices.size(), 8u);
    EXPECT_TRUE(IsRed(list.vertices[list.indices[0]].color));
    EXPECT_FALSE(IsRed(list.vertices[list.indices.back()].color));
  }
}

struct HookLog : Behaviour<HookLog>, ICameraHooks {
  std::vector<std::string>* log = nullptr;
  void OnPreRender() override { log->push_back(gameObject().name()); }
};

TEST(RenderRegistry, CamerasOfEqualDepthDrawInCreationOrderAfterAReEnable) {
  World world;
  world.AddSystem<RenderSystem>();
  std::vector<std::string> log;
  std::vector<Camera*> cams;
  for (const char* name : {"a", "b", "c"}) {
    GameObject& obj = world.CreateObject(name);
    cams.push_back(&obj.AddComponent<Camera>());
    obj.AddComponent<HookLog>().log = &log;
  }
  cams[2]->SetDepth(-1);  // first, by depth
  cams[0]->SetEnabled(false);
  world.Step(1.0f / 60.0f);
  EXPECT_EQ(log, (std::vector<std::string>{"c", "b"}));
  cams[0]->SetEnabled(true);
  log.clear();
  world.Step(1.0f / 60.0f);
  EXPECT_EQ(log, (std::vector<std::string>{"c", "a", "b"}));
}

TEST(RenderRegistry, MainLightIsTheFirstInCreationOrderAfterAReactivation) {
  World world;
  GameObject& a = world.CreateObject("a");
  auto& la = a.AddComponent<Light>();
  auto& lb = world.CreateObject("b").AddComponent<Light>();
  a.SetActive(false);
  EXPECT_EQ(Light::main(world), &lb);
  a.SetActive(true);
  EXPECT_EQ(Light::main(world), &la);
  world.Destroy(a);
  world.Step(1.0f / 60.0f);
  EXPECT_EQ(Light::main(world), &lb);
}

// Removed things leave the lists (the sanitizer build reads freed memory otherwise); copies of a
// template are drawn, the template never.
TEST(RenderRegistry, RemovedThingsAndTemplatesAreNotDrawn) {
  Scene s;
  GameObject& shell = s.world.CreateTemplate("shell");
  shell.AddComponent<MeshFilter>(Mesh::Shared(PrimitiveType::Sphere));
  shell.AddComponent<MeshRenderer>(Material::Create("Standard", kRed));
  shell.AddComponent<ParticleSystem>().SetRateOverTime(50);
  std::vector<GameObject*> copies;
  for (int i = 0; i < 4; ++i) copies.push_back(&s.world.Instantiate(shell));
  s.Frame();
  s.Frame();
  EXPECT_EQ(s.list().instances.size(), 4u);
  s.world.Destroy(*copies[0]);
  s.world.Destroy(*copies[1]->GetComponent<MeshRenderer>());
  s.world.Destroy(*copies[2]->GetComponent<ParticleSystem>());
  s.Frame();
  s.Frame();
  EXPECT_EQ(s.list().instances.size(), 2u);
  const RenderRegistry* drawn = RenderRegistry::Find(s.world);
  ASSERT_NE(drawn, nullptr);
  EXPECT_EQ(drawn->meshes.items().size(), 2u);
  EXPECT_EQ(drawn->particles.items().size(), 2u);
  s.world.ClearScene();
  s.Frame();
  EXPECT_TRUE(drawn->meshes.empty());
  EXPECT_TRUE(drawn->particles.empty());
}

}  // namespace
