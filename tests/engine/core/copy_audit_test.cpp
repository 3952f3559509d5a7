// The safety net of builds with assertions: a component whose VisitRefs forgets a reference into
// the copied tree is reported by name when the tree is copied.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/clone_scope.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace {

using namespace engine;

struct Forgetful : Behaviour<Forgetful> {
  Ref<Transform> muzzle;
  Ref<GameObject> spare;  // not named below
  void VisitRefs(RefVisitor& visit) override { visit(muzzle); }
};

// Names everything, and copies its list the long way (temporaries, a growing list).
struct Thorough : Behaviour<Thorough> {
  Thorough() = default;
  Thorough(const Thorough& o) : Behaviour(o) {
    for (Ref<GameObject> part : o.parts) parts.push_back(part);
    Ref<Transform> scratch = o.muzzle;
    muzzle = scratch;
  }
  std::vector<Ref<GameObject>> parts;
  Ref<Transform> muzzle;
  void VisitRefs(RefVisitor& visit) override { visit(parts, muzzle); }
};

// Makes a copy of another template while it is being copied.
struct Nesting : Behaviour<Nesting> {
  Nesting() = default;
  Nesting(const Nesting& o) : Behaviour(o), effect(o.effect), part(o.part) {
    if (const GameObject* fx = o.effect.get()) o.world().Instantiate(*fx);
  }
  Ref<GameObject> effect;
  Ref<GameObject> part;
  void VisitRefs(RefVisitor& visit) override { visit(effect, part); }
};

class CopyAudit : public ::testing::Test {
 protected:
  void SetUp() override {
#if !ARENA_REF_AUDIT
    GTEST_SKIP() << "the copy audit runs in builds with assertions";
#endif
  }
  size_t Findings() const { return CloneScope::unnamedRefFindings() - before_; }

  World world;
  GameObject& outside = world.CreateObject("outside");
  GameObject& tpl = world.CreateTemplate("gun");
  GameObject& muzzle = world.CreateObject("muzzle", &tpl.transform());
  GameObject& stock = world.CreateObject("stock", &tpl.transform());
  LogCapture log;
  size_t before_ = CloneScope::unnamedRefFindings();
};

TEST_F(CopyAudit, AnUnnamedRefIntoTheTreeIsReportedWithItsType) {
  auto& f = stock.AddComponent<Forgetful>();
  f.muzzle = &muzzle.transform();
  f.spare = muzzle;
  world.Instantiate(tpl);
  EXPECT_EQ(Findings(), 1u);
  EXPECT_TRUE(log.Contains("Forgetful")) << "the log names the component type";
  EXPECT_TRUE(log.Contains("'stock'"));
}

TEST_F(CopyAudit, AnUnnamedRefToOutsideTheTreeIsHarmlessAndNotReported) {
  auto& f = stock.AddComponent<Forgetful>();
  f.muzzle = &muzzle.transform();
  f.spare = outside;
  world.Instantiate(tpl);
  EXPECT_EQ(Findings(), 0u);
}

TEST_F(CopyAudit, ComponentsThatNameEverythingAreNotReportedHoweverTheyCopy) {
  auto& t = tpl.AddComponent<Thorough>();
  t.parts = {Ref<GameObject>(muzzle), Ref<GameObject>(stock), Ref<GameObject>(outside), Ref<GameObject>(tpl)};
  t.muzzle = &muzzle.transform();
  GameObject& fx = world.CreateTemplate("fx");
  GameObject& flash = world.CreateObject("flash", &fx.transform());
  fx.AddComponent<Forgetful>().spare = flash;  // reported: once, for the inner copy
  auto& n = stock.AddComponent<Nesting>();
  n.effect = fx;
  n.part = muzzle;
  world.Instantiate(tpl);
  EXPECT_EQ(Findings(), 1u);
  EXPECT_EQ(log.Count("Forgetful"), 1u);
  EXPECT_FALSE(log.Contains("Thorough"));
  EXPECT_FALSE(log.Contains("Nesting"));
}

}  // namespace
