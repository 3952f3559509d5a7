// Handlers that switch, reparent or remove objects while the engine is in the middle of its own
// work on them: enable and disable walks, removal, copies, messages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/world.h"

using namespace engine;

namespace {

struct Counts {
  int awakes = 0, enables = 0, updates = 0, disables = 0, destroys = 0;
};

struct Probe : Behaviour<Probe> {
  explicit Probe(Counts* c) : counts(c) {}
  Counts* counts;
  void Awake() { ++counts->awakes; }
  void OnEnable() { ++counts->enables; }
  void Update() { ++counts->updates; }
  void OnDisable() { ++counts->disables; }
  void OnDestroy() { ++counts->destroys; }
};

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
