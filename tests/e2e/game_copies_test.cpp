// Copies of the play scene's templates, resources and objects: in builds with assertions every
// copy checks that each component names all of its references into the copied tree.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/clone_scope.h"
#include "engine/core/log.h"
#include "game_harness.h"

namespace {

using engine::GameObject;

// Collects the template roots that the visited references point at.
class TemplateFinder final : public engine::RefVisitor {
 public:
  explicit TemplateFinder(std::vector<GameObject*>& found) : found_(found) {}
  void Visit(engine::RefBase& ref) override {
    GameObject* obj = ObjectOf(ref.GetObject());
    if (!obj || !obj->isTemplate()) return;
    GameObject* root = &obj->transform().root().gameObject();
    if (std::find(found_.begin(), found_.end(), root) == found_.end()) found_.push_back(root);
  }

 private:
  static GameObject* ObjectOf(engine::Object* o) {
    if (auto* g = dynamic_cast<GameObject*>(o)) return g;
    if (auto* t = dynamic_cast<engine::Transform*>(o)) return &t->gameObject();
    if (auto* c = dynamic_cast<engine::Component*>(o)) return &c->gameObject();
    return nullptr;
  }
  std::vector<GameObject*>& found_;
};

void VisitTree(GameObject& obj, engine::RefVisitor& visit) {
  for (const auto& c : obj.components()) c->VisitRefs(visit);
  for (engine::Transform* child : obj.transform().children()) VisitTree(child->gameObject(), visit);
}

// Every template the scene reaches through references, and the ones those reach.
std::vector<GameObject*> TemplatesOf(engine::World& world) {
  std::vector<GameObject*> found;
  TemplateFinder finder(found);
  world.ForEachObject([&](GameObject& o) {
    for (const auto& c : o.components()) c->VisitRefs(finder);
  });
  for (size_t i = 0; i < found.size(); ++i) VisitTree(*found[i], finder);
  return found;
}

TEST(GameCopies, EveryTemplateAndResourceOfThePlaySceneNamesItsReferences) {
#if !ARENA_REF_AUDIT
  GTEST_SKIP() << "the copy audit runs in builds with assertions";
#endif
  e2e::GameRun run;
  engine::World& world = run.world();
  std::vector<GameObject*> templates = TemplatesOf(world);
  GameObject* coin = world.LoadResource("FX/coin");
  ASSERT_NE(coin, nullptr);
  if (std::find(templates.begin(), templates.end(), coin) == templates.end()) templates.push_back(coin);
  // The attack objects, their projectiles and effects, the weapon button, the coin effect.
  EXPECT_GE(templates.size(), 10u);

  engine::LogCapture log;
  size_t before = engine::CloneScope::unnamedRefFindings();
  for (GameObject* tpl : templates) {
    SCOPED_TRACE(tpl->name());
    world.Instantiate(*tpl);
  }
  run.Frames(2);
  // The scene's own objects too, copied as templates so that the copies never run.
  std::vector<GameObject*> roots;
  world.ForEachObject([&](GameObject& o) {
    if (!o.transform().parent()) roots.push_back(&o);
  });
  GameObject& shelf = world.CreateTemplate("shelf");
  for (GameObject* root : roots) world.Instantiate(*root, &shelf.transform(), false);
  EXPECT_GE(roots.size(), 5u);
  EXPECT_EQ(engine::CloneScope::unnamedRefFindings(), before);
  for (const engine::LogLine& line : log.lines())
    EXPECT_EQ(line.text.find("VisitRefs"), std::string::npos) << line.text;
}

}  // namespace
