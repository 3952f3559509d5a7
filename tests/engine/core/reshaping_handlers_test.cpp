// Handlers that reshape the tree while the engine walks it: a child that leaves its parent from
// an enable, disable or removal handler, an object that turns itself back on while it is being
// removed, a removal asked for during a scene change; handlers that switch their own object or a
// sibling mid-walk, a copy placed inside its original, a message handler that removes its object.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/world.h"

using namespace engine;

namespace {

// Lifecycle calls of one object, kept outside it so that they can be read after it is gone.
struct Counts {
  int awakes = 0, enables = 0, updates = 0, disables = 0, destroys = 0;
};

// Given its counts at construction: a component added to an active object awakes at once.
struct Probe : Behaviour<Probe> {
  explicit Probe(Counts* c) : counts(c) {}
  Counts* counts;
  void Awake() { ++counts->awakes; }
  void OnEnable() { ++counts->enables; }
  void Update() { ++counts->updates; }
  void OnDisable() { ++counts->disables; }
  void OnDestroy() { ++counts->destroys; }
};

enum class LeaveIn { Awake, OnEnable, OnDisable, OnDestroy };

// Moves its own object to another root from one handler, as a pooled object going back to its
// pool does.
struct Leaver : Behaviour<Leaver> {
  Leaver(LeaveIn w, Transform& t) : when(w), to(t) {}
  LeaveIn when;
  Ref<Transform> to;
  void Leave(LeaveIn now) {
    if (now == when && to) transform().SetParent(to.get());
  }
  void Awake() { Leave(LeaveIn::Awake); }
  void OnEnable() { Leave(LeaveIn::OnEnable); }
  void OnDisable() { Leave(LeaveIn::OnDisable); }
  void OnDestroy() { Leave(LeaveIn::OnDestroy); }
};

// A parent with three probed children under it; the first child leaves for `pool` from one of
// its handlers. Made inside a build scope when `built`, so that the awake steps run as a
// scene load runs them.
struct Family {
  GameObject* pool = nullptr;
  GameObject* parent = nullptr;
  std::vector<Ref<GameObject>> children;

  Family(World& world, Counts (&counts)[3], LeaveIn when, bool parentActive = true) {
    pool = &world.CreateObject("pool");
    parent = &world.CreateObject("parent");
    if (!parentActive) parent->SetActive(false);
    for (size_t i = 0; i < 3; ++i) {
      GameObject& c = world.CreateObject("child" + std::to_string(i), &parent->transform());
      if (i == 0) c.AddComponent<Leaver>(when, pool->transform());
      c.AddComponent<Probe>(&counts[i]);
      children.emplace_back(c);
    }
  }
};

}  // namespace

TEST(ReshapingHandlers, AChildLeavingDuringDeactivationLeavesNoSiblingActive) {
  Counts counts[3];
  World world;
  Family f(world, counts, LeaveIn::OnDisable);
  world.Step(1.0f / 60);
  f.parent->SetActive(false);
  ASSERT_TRUE(f.children[0]->transform().parent());
  EXPECT_EQ(&f.children[0]->transform().parent()->gameObject(), f.pool);
  for (size_t i = 1; i < 3; ++i) {
    EXPECT_FALSE(f.children[i]->activeInHierarchy()) << "child " << i;
    EXPECT_EQ(counts[i].disables, 1) << "child " << i;
  }
  Counts before[3] = {counts[0], counts[1], counts[2]};
  world.Step(1.0f / 60);
  EXPECT_EQ(counts[1].updates, before[1].updates);
  EXPECT_EQ(counts[2].updates, before[2].updates);
  EXPECT_GT(counts[0].updates, before[0].updates) << "the child that left runs on under its new parent";
  // Nothing still listed to tick may be freed with the parent (the sanitizer build sees it).
  world.Destroy(*f.parent);
  world.RunFrames(3);
  EXPECT_FALSE(f.children[1]);
  EXPECT_FALSE(f.children[2]);
  EXPECT_TRUE(f.children[0]);
  EXPECT_EQ(counts[1].destroys, 1);
  EXPECT_EQ(counts[2].destroys, 1);
}

TEST(ReshapingHandlers, AChildLeavingDuringActivationLeavesNoSiblingAsleep) {
  for (LeaveIn when : {LeaveIn::Awake, LeaveIn::OnEnable}) {
    Counts counts[3];
    World world;
    Family f(world, counts, when, /*parentActive=*/false);
    f.parent->SetActive(true);
    for (size_t i = 1; i < 3; ++i) {
      EXPECT_TRUE(f.children[i]->activeInHierarchy()) << "child " << i;
      EXPECT_EQ(counts[i].awakes, 1) << "child " << i;
      EXPECT_EQ(counts[i].enables, 1) << "child " << i;
    }
    world.Step(1.0f / 60);
    EXPECT_EQ(counts[1].updates, 1);
    EXPECT_EQ(counts[2].updates, 1);
  }
}

TEST(ReshapingHandlers, AChildLeavingDuringTheAwakeStepOfABuildLeavesNoSiblingAsleep) {
  Counts counts[3];
  World world;
  std::optional<Family> f;
  {
    World::BuildScope scope(world);
    f.emplace(world, counts, LeaveIn::Awake);
  }
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(counts[i].awakes, 1) << "child " << i;
    EXPECT_EQ(counts[i].enables, 1) << "child " << i;
  }
}

TEST(ReshapingHandlers, AChildLeavingDuringRemovalLeavesNoSiblingWithoutItsRemovalStep) {
  struct Case {
    LeaveIn when;
    bool leaverSurvives;  // it left before its own removal step, so it is no longer part of the tree
  };
  for (Case c : {Case{LeaveIn::OnDisable, true}, Case{LeaveIn::OnDestroy, false}}) {
    Counts counts[3];
    World world;
    Family f(world, counts, c.when);
    world.Step(1.0f / 60);
    world.Destroy(*f.parent);
    world.Step(1.0f / 60);
    EXPECT_EQ(counts[1].destroys, 1);
    EXPECT_EQ(counts[2].destroys, 1);
    EXPECT_FALSE(f.children[1]);
    EXPECT_FALSE(f.children[2]);
    EXPECT_EQ(static_cast<bool>(f.children[0]), c.leaverSurvives)
        << "an object whose removal step ran goes, wherever a handler moved it";
    world.RunFrames(2);
  }
}

namespace {

// Turns its own object back on from its disable or removal step.
struct Reviver : Behaviour<Reviver> {
  bool inDisable = true;
  void OnDisable() {
    if (inDisable) gameObject().SetActive(true);
  }
  void OnDestroy() {
    if (!inDisable) gameObject().SetActive(true);
  }
};

// Switches itself off and on again from its own disable step.
struct Flicker : Behaviour<Flicker> {
  bool flipped = false;
  void Update() {}
  void OnDisable() {
    if (flipped) return;
    flipped = true;
    SetEnabled(false);
    SetEnabled(true);
  }
};

}  // namespace

TEST(ReshapingHandlers, AnObjectThatTurnsItselfBackOnWhileItGoesStaysGone) {
  for (bool inDisable : {true, false}) {
    Counts counts;
    World world;
    GameObject& obj = world.CreateObject("revenant");
    obj.AddComponent<Reviver>().inDisable = inDisable;
    obj.AddComponent<Probe>(&counts);
    Ref<GameObject> ref(obj);
    world.Step(1.0f / 60);
    world.Destroy(obj);
    EXPECT_FALSE(world.FindObjectOfType<Probe>()) << "an object asked to go is no longer found";
    world.RunFrames(3);  // a component freed while still listed would tick here
    EXPECT_FALSE(ref);
    EXPECT_EQ(counts.updates, 1);
    EXPECT_EQ(counts.destroys, 1);
  }
}

TEST(ReshapingHandlers, AnObjectAskedToGoCannotBeActivatedAgain) {
  Counts counts;
  World world;
  GameObject& obj = world.CreateObject("queued");
  obj.SetActive(false);
  obj.AddComponent<Probe>(&counts);
  world.Destroy(obj);
  obj.SetActive(true);
  EXPECT_FALSE(obj.activeInHierarchy());
  EXPECT_EQ(counts.awakes, 0);
  world.RunFrames(2);
  EXPECT_EQ(counts.updates, 0);
}

TEST(ReshapingHandlers, AComponentThatReEnablesItselfWhileItGoesStaysGone) {
  Counts counts;
  World world;
  GameObject& obj = world.CreateObject("obj");
  auto& flicker = obj.AddComponent<Flicker>();
  obj.AddComponent<Probe>(&counts);
  Ref<Flicker> ref(flicker);
  world.Step(1.0f / 60);
  world.Destroy(flicker);
  world.RunFrames(3);  // a component freed while still listed would tick here
  EXPECT_FALSE(ref);
  EXPECT_EQ(obj.components().size(), 1u);
  EXPECT_EQ(counts.updates, 4) << "the rest of the object runs on";
}

TEST(ReshapingHandlers, AComponentAskedToGoCannotBeEnabledAgain) {
  Counts counts;
  World world;
  auto& probe = world.CreateObject("obj").AddComponent<Probe>(&counts);
  probe.SetEnabled(false);
  world.Destroy(probe);
  probe.SetEnabled(true);
  EXPECT_FALSE(probe.enabled());
  EXPECT_EQ(counts.enables, 1);
  world.RunFrames(2);
  EXPECT_EQ(counts.updates, 0);
  EXPECT_EQ(world.FindObjectOfType<Probe>(), nullptr);
}

namespace {

// Asks for the removal of another object from its own removal step.
struct TakesAlong : Behaviour<TakesAlong> {
  Ref<GameObject> other;
  void OnDestroy() {
    if (other) world().Destroy(*other);
  }
};

struct Keeper : Behaviour<Keeper> {};

}  // namespace

TEST(ReshapingHandlers, ARemovalAskedDuringASceneChangeHappens) {
  World world;
  world.scenes().Register("a", 0, [](World&) {});
  world.scenes().Register("b", 1, [](World&) {});
  world.scenes().LoadSceneNow("a");
  GameObject& kept = world.CreateObject("kept");
  kept.AddComponent<Keeper>();
  kept.DontDestroyOnLoad();
  world.CreateObject("leaver").AddComponent<TakesAlong>().other = &kept;
  Ref<GameObject> keptRef(kept);
  EXPECT_EQ(world.Find("kept"), &kept);
  EXPECT_EQ(world.FindObjectsOfType<Keeper>().size(), 1u);
  world.scenes().LoadScene("b");
  world.Step(1.0f / 60);
  EXPECT_FALSE(keptRef) << "the removal asked by a removal step of the old scene was lost";
  EXPECT_EQ(world.Find("kept"), nullptr);
  EXPECT_EQ(world.liveObjectCount(), 0u);
}

namespace {

enum class Act { OffInAwake, OffInOnEnable, BackOnInOnDisable, SiblingOffInOnDisable, SiblingOnInOnEnable };

// Once armed, does one thing to its own object or to its sibling from one of its handlers.
struct Meddler : Behaviour<Meddler> {
  Meddler(Act a, Counts* c) : act(a), counts(c) {}
  Act act;
  Counts* counts;
  bool armed = false;
  Ref<Component> sibling;
  bool Fire(Act now) {
    if (!armed || now != act) return false;
    armed = false;
    return true;
  }
  void Awake() {
    ++counts->awakes;
    if (Fire(Act::OffInAwake)) gameObject().SetActive(false);
  }
  void OnEnable() {
    ++counts->enables;
    if (Fire(Act::OffInOnEnable)) gameObject().SetActive(false);
    if (Fire(Act::SiblingOnInOnEnable)) sibling->SetEnabled(true);
  }
  void OnDisable() {
    ++counts->disables;
    if (Fire(Act::BackOnInOnDisable)) gameObject().SetActive(true);
    if (Fire(Act::SiblingOffInOnDisable)) sibling->SetEnabled(false);
  }
};

}  // namespace

// Every component's enable and disable steps alternate (never two enables in a row, never a
// disable without an enable before it), and a component ticks exactly while it is active and
// enabled, whatever a sibling's handler does to the object or to it.
TEST(ReshapingHandlers, EnableAndDisableStayPairedWhenAHandlerSwitchesItsObjectOrASibling) {
  struct Case {
    const char* name;
    Act act;
  };
  for (Case k : {Case{"Awake turns its object off", Act::OffInAwake},
                 Case{"OnEnable turns its object off again", Act::OffInOnEnable},
                 Case{"OnDisable turns its object back on", Act::BackOnInOnDisable},
                 Case{"OnDisable switches a sibling off", Act::SiblingOffInOnDisable},
                 Case{"OnEnable switches a sibling on", Act::SiblingOnInOnEnable}}) {
    SCOPED_TRACE(k.name);
    Counts meddlerCounts, probeCounts;
    World world;
    GameObject& obj = world.CreateObject("pooled");
    if (k.act == Act::OffInAwake) obj.SetActive(false);
    auto& meddler = obj.AddComponent<Meddler>(k.act, &meddlerCounts);
    auto& probe = obj.AddComponent<Probe>(&probeCounts);
    meddler.sibling = Ref<Component>(static_cast<Component&>(probe));
    world.Step(1.0f / 60);
    switch (k.act) {
      case Act::OffInAwake:
        meddler.armed = true;
        obj.SetActive(true);
        break;
      case Act::OffInOnEnable:
        obj.SetActive(false);
        meddler.armed = true;
        obj.SetActive(true);
        break;
      case Act::BackOnInOnDisable:
      case Act::SiblingOffInOnDisable:
        meddler.armed = true;
        obj.SetActive(false);
        break;
      case Act::SiblingOnInOnEnable:
        probe.SetEnabled(false);
        obj.SetActive(false);
        meddler.armed = true;
        obj.SetActive(true);
        break;
    }
    for (auto [c, counts, who] : {std::tuple<Component*, Counts*, const char*>{&meddler, &meddlerCounts, "meddler"},
                                  std::tuple<Component*, Counts*, const char*>{&probe, &probeCounts, "sibling"}})
      EXPECT_EQ(counts->enables - counts->disables, c->isActiveAndEnabled() ? 1 : 0)
          << who << ": " << counts->enables << " enables, " << counts->disables << " disables";
    int updates = probeCounts.updates;
    world.RunFrames(3);
    EXPECT_EQ(probeCounts.updates - updates, probe.isActiveAndEnabled() ? 3 : 0) << "sibling ticks";
  }
}

namespace {
// Starts a routine each time it is enabled; refuses once to be switched off.
struct Stubborn : Behaviour<Stubborn> {
  explicit Stubborn(int* r) : resumes(r) {}
  int* resumes;
  bool refuse = true;
  Routine Blink() {
    for (;;) {
      co_await NextFrame{};
      ++*resumes;
    }
  }
  void OnEnable() { StartRoutine(Blink()); }
  void OnDisable() {
    if (!refuse) return;
    refuse = false;
    gameObject().SetActive(true);
  }
};
}  // namespace

TEST(Routines, ARoutineStartedWhenAnObjectTurnsItselfBackOnKeepsRunning) {
  World world;
  int resumes = 0;
  GameObject& obj = world.CreateObject("stubborn");
  obj.AddComponent<Stubborn>(&resumes);
  world.Step(1.0f / 60);
  obj.SetActive(false);
  ASSERT_TRUE(obj.activeInHierarchy());
  int before = resumes;
  world.RunFrames(3);
  EXPECT_EQ(resumes - before, 3) << "active and enabled, but the routine its OnEnable started was stopped";
}

// A copy placed inside its own original (a cell that splits into a child of itself).
TEST(Copies, ACopyPlacedInsideItsOwnOriginalCopiesTheOriginalOnce) {
  for (bool underChild : {false, true}) {
    SCOPED_TRACE(underChild ? "under the original's child" : "under the original");
    World world;
    GameObject& cell = world.CreateObject("cell");
    GameObject& nucleus = world.CreateObject("nucleus", &cell.transform());
    Transform& at = underChild ? nucleus.transform() : cell.transform();
    GameObject& copy = world.Instantiate(cell, &at);
    EXPECT_EQ(copy.transform().parent(), &at);
    EXPECT_EQ(copy.transform().childCount(), 1);
    EXPECT_EQ(world.liveObjectCount(), 4u);
  }
}

namespace {
// From its removal step, puts another object under its own parent (the dying one).
struct Adopter : Behaviour<Adopter> {
  Ref<GameObject> stray;
  void OnDestroy() {
    if (stray && transform().parent()) stray->transform().SetParent(transform().parent());
  }
};
}  // namespace

TEST(ReshapingHandlers, AnObjectPutIntoATreeWhileItGoesRunsItsRemovalStepIfItGoesWithIt) {
  Counts counts;
  World world;
  GameObject& parent = world.CreateObject("parent");
  GameObject& child = world.CreateObject("child", &parent.transform());
  GameObject& stray = world.CreateObject("stray");
  stray.AddComponent<Probe>(&counts);
  child.AddComponent<Adopter>().stray = stray;
  Ref<GameObject> strayRef(stray);
  world.Step(1.0f / 60);
  world.Destroy(parent);
  world.Step(1.0f / 60);
  if (strayRef) {
    EXPECT_EQ(counts.destroys, 0);
  } else {
    EXPECT_EQ(counts.disables, 1);
    EXPECT_EQ(counts.destroys, 1) << "released with the tree, but its OnDestroy never ran";
  }
}

namespace {
// Handles "explode" by removing its own object at once.
struct Exploder : Behaviour<Exploder> {
  bool OnMessage(std::string_view name, const MessageArg&) override {
    if (name != "explode") return false;
    world().DestroyImmediate(gameObject());
    return true;
  }
};
struct Hearer : Behaviour<Hearer> {
  explicit Hearer(int* h) : heard(h) {}
  int* heard;
  bool OnMessage(std::string_view name, const MessageArg&) override {
    if (name != "explode") return false;
    ++*heard;
    return true;
  }
};
}  // namespace

TEST(Messages, AHandlerMayRemoveItsOwnObjectAtOnce) {
  World world;
  int heard = 0;
  GameObject& mine = world.CreateObject("mine");
  mine.AddComponent<Exploder>();
  mine.AddComponent<Hearer>(&heard);
  Ref<GameObject> ref(mine);
  EXPECT_TRUE(mine.SendMessage("explode"));
  EXPECT_FALSE(ref);
  EXPECT_EQ(heard, 0) << "the rest of a removed object hears nothing";
}
