/*
 * Drives objects and components through a World and checks when their handlers run, when removal
 * takes effect, what copies refer to, what searches and messages reach, and how parenting changes
 * pose and activity. Recorders append one entry per handler call to a Journal, and a test reads
 * the order of events from it. Adding, activating and reparenting run awake, enable and disable
 * handlers inside the call, unless a build scope holds them back. Start, ticks and removals need
 * the world to be stepped, so most checks come in pairs around a Step, RunFrames or RunFor call.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/world.h"

using namespace engine;

namespace {

// Records every lifecycle call into a shared journal.
struct Journal {
  // Entries read label.step, such as a.awake, in the order the handlers ran. The Activator adds a
  // plain marker of its own among them.
  std::vector<std::string> lines;
  bool Has(const std::string& s) const { return std::find(lines.begin(), lines.end(), s) != lines.end(); }
  // Finds the first occurrence. A missing entry gives -1, which is below any real index, so the
  // fixed step test asserts that late.start and late.fixed exist before it compares their order.
  long IndexOf(const std::string& s) const {
    auto it = std::find(lines.begin(), lines.end(), s);
    return it == lines.end() ? -1 : it - lines.begin();
  }
};

struct Recorder : Behaviour<Recorder> {
  // Without arguments the journal stays null and Log does nothing; the search and message tests
  // use such silent recorders as plain components.
  Recorder() = default;
  Recorder(Journal* j, std::string l) : journal(j), label(std::move(l)) {}
  Journal* journal = nullptr;
  std::string label;
  int fixedSteps = 0;
  void Log(const char* what) const {
    if (journal) journal->lines.push_back(label + "." + what);
  }
  void Awake() { Log("awake"); }
  void OnEnable() { Log("enable"); }
  void Start() { Log("start"); }
  void FixedUpdate() {
    // Only the first fixed step is logged, so that running many frames adds a single entry; the
    // counter itself goes on.
    if (fixedSteps++ == 0) Log("fixed");
  }
  void Update() {}
  void OnDisable() { Log("disable"); }
  void OnDestroy() { Log("destroy"); }
};

Recorder& AddRecorder(GameObject& obj, Journal& j, std::string label) {
  return obj.AddComponent<Recorder>(&j, std::move(label));
}

// Activates another object from inside its own fixed step.
struct Activator : Behaviour<Activator> {
  Ref<GameObject> target;
  Journal* journal = nullptr;
  bool done = false;
  void VisitRefs(RefVisitor& visit) override { visit(target); }
  void FixedUpdate() {
    // The flag makes this a single activation, however many fixed steps follow.
    if (done || !target) return;
    done = true;
    target->SetActive(true);
    // Written after SetActive returns, the marker splits the journal: entries before it ran inside
    // the call, entries after it ran later.
    journal->lines.push_back("activation returned");
  }
};

}  // namespace

TEST(Lifecycle, AddComponentAwakesAndEnablesAtOnceButStartsLater) {
  Journal j;  // outlives the world: removal steps at shutdown still write to it
  World world;
  GameObject& obj = world.CreateObject("a");
  AddRecorder(obj, j, "a");
  // No step has run yet, so both entries come from inside AddComponent. The exact comparison also
  // proves that start is still missing.
  EXPECT_EQ(j.lines, (std::vector<std::string>{"a.awake", "a.enable"}));
  world.Step(1.0f / 60);
  EXPECT_TRUE(j.Has("a.start"));
}

TEST(Lifecycle, ObjectActivatedInsideAFixedStepStartsBeforeItsFirstFixedStep) {
  Journal j;  // outlives the world: removal steps at shutdown still write to it
  World world;
  GameObject& late = world.CreateObject("late");
  AddRecorder(late, j, "late");
  late.SetActive(false);
  // The recorder woke, enabled and disabled during the setup above. Clearing those entries means
  // that a late.enable found later can only come from the activator.
  j.lines.clear();
  auto& act = world.CreateObject("activator").AddComponent<Activator>();
  act.target = &late;
  act.journal = &j;
  world.RunFrames(10);
  ASSERT_TRUE(j.Has("late.start"));
  ASSERT_TRUE(j.Has("late.fixed"));
  EXPECT_LT(j.IndexOf("activation returned"), j.IndexOf("late.start")) << "start ran inside SetActive";
  EXPECT_LT(j.IndexOf("late.start"), j.IndexOf("late.fixed"));
  // Enabling belongs inside SetActive, so it precedes the marker, while start has to follow it.
  EXPECT_LT(j.IndexOf("late.enable"), j.IndexOf("activation returned"));
}

TEST(Lifecycle, DeactivationRunsDisableOverTheSubtreeAndReactivationDoesNotAwakeAgain) {
  Journal j;  // outlives the world: removal steps at shutdown still write to it
  World world;
  GameObject& parent = world.CreateObject("p");
  GameObject& child = world.CreateObject("c", &parent.transform());
  AddRecorder(parent, j, "p");
  AddRecorder(child, j, "c");
  j.lines.clear();
  parent.SetActive(false);
  EXPECT_FALSE(child.activeInHierarchy());
  // The child's own switch stays on while its parent is off. That is why turning the parent back
  // on is enough to enable the child again.
  EXPECT_TRUE(child.activeSelf());
  EXPECT_TRUE(j.Has("p.disable"));
  EXPECT_TRUE(j.Has("c.disable"));
  j.lines.clear();
  parent.SetActive(true);
  // The whole journal is compared, so an extra awake would fail here, and the parent must enable
  // before its child.
  EXPECT_EQ(j.lines, (std::vector<std::string>{"p.enable", "c.enable"}));
}

TEST(Lifecycle, BuildScopeDefersAwakeUntilEveryObjectExists) {
  Journal j;  // outlives the world: removal steps at shutdown still write to it
  World world;
  {
    World::BuildScope scope(world);
    GameObject& a = world.CreateObject("a");
    AddRecorder(a, j, "a");
    GameObject& b = world.CreateObject("b", &a.transform());
    AddRecorder(b, j, "b");
    // Both objects are active and have their recorder, yet no handler may run while the scope is
    // open.
    EXPECT_TRUE(j.lines.empty());
  }
  // Closing the scope runs the held steps object by object: a gets awake and enable before b gets
  // awake, rather than all awakes coming first.
  EXPECT_EQ(j.lines, (std::vector<std::string>{"a.awake", "a.enable", "b.awake", "b.enable"}));
}

TEST(Removal, HandleReadsEmptyAfterRemovalAtTheEndOfThePhase) {
  Journal j;  // outlives the world: removal steps at shutdown still write to it
  World world;
  GameObject& obj = world.CreateObject("x");
  GameObject& child = world.CreateObject("child", &obj.transform());
  AddRecorder(child, j, "child");
  // The three handles cover the removed object, its child and a component on the child. A single
  // Destroy on the root must empty them all.
  Ref<GameObject> ref(obj), childRef(child);
  Ref<Recorder> compRef(*child.GetComponent<Recorder>());
  world.Destroy(obj);
  EXPECT_TRUE(ref) << "removal takes effect at the end of the phase, not inside the call";
  world.Step(1.0f / 60);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(childRef);
  EXPECT_FALSE(compRef);
  EXPECT_TRUE(j.Has("child.disable"));
  EXPECT_TRUE(j.Has("child.destroy"));
  EXPECT_EQ(world.liveObjectCount(), 0u);
}

namespace {

// Every tick removes the next object in the list; the loop must still tick every live one once.
struct Killer : Behaviour<Killer> {
  std::vector<Ref<GameObject>>* all = nullptr;
  int* ticks = nullptr;
  size_t index = 0;
  void Update() {
    // The tick is counted before the removal is asked for, so an object counts even in the phase
    // that ends it.
    ++*ticks;
    // The last object has no successor and removes nothing. A successor that is already gone gives
    // a null pointer from get and is skipped.
    size_t next = index + 1;
    if (next < all->size())
      if (GameObject* o = (*all)[next].get()) world().Destroy(*o);
  }
};

}  // namespace

TEST(Removal, RemovalInsideTheLoopDoesNotDisturbIt) {
  World world;
  std::vector<Ref<GameObject>> all;
  int ticks = 0;
  for (size_t i = 0; i < 20; ++i) {
    std::string name = "o";
    name += std::to_string(i);  // not "o" + ...: GCC 12 at -O3 warns falsely on that form
    GameObject& o = world.CreateObject(name);
    auto& k = o.AddComponent<Killer>();
    // This points at the vector itself and not at its elements, so the push_back calls that follow
    // may reallocate freely.
    k.all = &all;
    k.ticks = &ticks;
    k.index = i;
    all.push_back(o);
  }
  // Object i asks for the removal of object i + 1, so objects 1 to 19 go, but only once all 20
  // have ticked. Nobody asks for object 0, which makes it the one survivor in the second step.
  world.Step(1.0f / 60);  // starts
  EXPECT_EQ(ticks, 20) << "removed objects still tick in the phase that removed them";
  ticks = 0;
  world.Step(1.0f / 60);
  EXPECT_EQ(ticks, 1) << "only the first object survives";
  EXPECT_EQ(world.liveObjectCount(), 1u);
}

TEST(Removal, DelayedRemovalWaitsItsTime) {
  World world;
  GameObject& o = world.CreateObject("o");
  Ref<GameObject> ref(o);
  world.Destroy(o, 0.5f);
  // The checks at 0.45 s and 0.55 s lie on both sides of the 0.5 s delay, with room for the length
  // of a frame.
  world.RunFor(0.45f);
  EXPECT_TRUE(ref);
  world.RunFor(0.1f);
  EXPECT_FALSE(ref);
}

namespace {

struct Launcher : Behaviour<Launcher> {
  Ref<Transform> muzzle;
  Ref<GameObject> target;  // outside the template
  std::vector<Ref<GameObject>> parts;
  int power = 3;
  // Names the members that hold references, single ones and the vector alike. The plain number
  // power is not one of them and is simply carried over to the copy.
  void VisitRefs(RefVisitor& visit) override { visit(muzzle, target, parts); }
};

}  // namespace

TEST(Copies, ReferencesIntoTheTemplateMoveToTheCopyAndOutsideOnesStay) {
  World world;
  GameObject& outside = world.CreateObject("target");
  GameObject& tpl = world.CreateTemplate("bow");
  GameObject& muzzle = world.CreateObject("muzzle", &tpl.transform());
  muzzle.transform().SetLocalPosition({0, 0, 1});
  GameObject& string = world.CreateObject("string", &tpl.transform());
  auto& l = tpl.AddComponent<Launcher>();
  l.muzzle = &muzzle.transform();
  l.target = &outside;
  // The parts are listed in child order, muzzle then string, so index 1 can be compared with child
  // 1 of the copy further down.
  l.parts = {Ref<GameObject>(muzzle), Ref<GameObject>(string)};
  l.power = 7;
  EXPECT_TRUE(muzzle.isTemplate());
  EXPECT_FALSE(tpl.activeInHierarchy());

  GameObject& copy = world.Instantiate(tpl, {5, 0, 0}, Quat::Identity());
  auto* cl = copy.GetComponent<Launcher>();
  ASSERT_NE(cl, nullptr);
  EXPECT_FALSE(copy.isTemplate());
  EXPECT_TRUE(copy.activeInHierarchy());
  EXPECT_EQ(cl->power, 7);
  ASSERT_TRUE(cl->muzzle);
  // The conditional turns a missing child into a null pointer, so that case shows up as a failed
  // comparison instead of a crash.
  EXPECT_EQ(&cl->muzzle->gameObject(), copy.transform().Find("muzzle") ? &copy.transform().Find("muzzle")->gameObject() : nullptr);
  EXPECT_NE(cl->muzzle.get(), &muzzle.transform());
  // The copy stands at x = 5 and its muzzle has local x = 0, which gives 5. The template's own
  // muzzle would read 0.
  EXPECT_NEAR(cl->muzzle->position().x, 5.0f, 1e-5f);
  EXPECT_EQ(cl->target.get(), &outside);
  ASSERT_EQ(cl->parts.size(), 2u);
  EXPECT_EQ(cl->parts[1].get(), &copy.transform().GetChild(1)->gameObject());
  // The template is untouched.
  EXPECT_EQ(l.muzzle.get(), &muzzle.transform());
}

TEST(Copies, TemplatesAreNeverFoundOrRun) {
  Journal j;  // outlives the world: removal steps at shutdown still write to it
  World world;
  GameObject& tpl = world.CreateTemplate("t");
  tpl.SetTag("enemy");
  AddRecorder(tpl, j, "t");
  world.RunFrames(3);
  EXPECT_TRUE(j.lines.empty());
  EXPECT_EQ(world.FindWithTag("enemy"), nullptr);
  world.Instantiate(tpl);
  EXPECT_NE(world.FindWithTag("enemy"), nullptr);
  // The copy takes over the journal pointer and the label t, so this entry comes from the copy;
  // the journal was still empty before Instantiate.
  EXPECT_TRUE(j.Has("t.awake"));
}

TEST(Search, TagSearchReturnsActiveObjectsInCreationOrder) {
  World world;
  GameObject& a = world.CreateObject("a");
  GameObject& b = world.CreateObject("b");
  GameObject& c = world.CreateObject("c");
  GameObject& d = world.CreateObject("d");
  c.SetTag("playerPoint");
  a.SetTag("playerPoint");  // tagged later, created earlier
  d.SetTag("playerPoint");
  b.SetTag("other");
  d.SetActive(false);
  auto found = world.FindGameObjectsWithTag("playerPoint");
  // Object a comes first because it was created before c, although c was tagged earlier. Object d
  // has the tag but is inactive, so it is left out.
  EXPECT_EQ(found, (std::vector<GameObject*>{&a, &c}));
  EXPECT_EQ(world.FindWithTag("playerPoint"), &a);
  EXPECT_EQ(world.FindWithTag("nobody"), nullptr);
}

TEST(Search, ComponentsInChildrenFollowHierarchyOrderAndSkipInactiveUnlessAsked) {
  World world;
  GameObject& root = world.CreateObject("root");
  GameObject& first = world.CreateObject("first", &root.transform());
  GameObject& second = world.CreateObject("second", &root.transform());
  GameObject& inner = world.CreateObject("inner", &first.transform());
  auto& r2 = second.AddComponent<Recorder>();
  auto& ri = inner.AddComponent<Recorder>();
  // The walk goes depth first: root, first, inner, second. The recorder on inner is therefore met
  // before the one on second, although second lies higher in the tree.
  EXPECT_EQ(root.GetComponentInChildren<Recorder>(), &ri);
  inner.SetActive(false);
  EXPECT_EQ(root.GetComponentInChildren<Recorder>(), &r2);
  EXPECT_EQ(root.GetComponentsInChildren<Recorder>(true), (std::vector<Recorder*>{&ri, &r2}));
  // The upward search begins at the object itself, and here it finds the component even though
  // inner is inactive.
  EXPECT_EQ(inner.GetComponentInParent<Recorder>(), &ri);
  EXPECT_EQ(world.FindObjectsOfType<Recorder>().size(), 1u);
  EXPECT_EQ(world.FindObjectsOfType<Recorder>(true).size(), 2u);
}

namespace {

// A second base ahead of the component part, so that casts to it move the pointer.
struct Tagged {
  virtual ~Tagged() = default;
  int mark = 0;
};
struct Weapon : Component {
  // The guns in this test are not copied, so there is nothing for Clone to build.
  std::unique_ptr<Component> Clone() const override { return nullptr; }
  int power = 0;
};
template <int N>
struct Gun : Tagged, Weapon {
  // Each N makes a distinct dynamic type with values that identify it: Gun<7> has mark 7 and power
  // 70.
  Gun() { mark = N; power = 10 * N; }
};
template <int N>
struct Plain : Behaviour<Plain<N>> {};

template <int... N>
void AddGuns(GameObject& o, std::integer_sequence<int, N...>) {
  (o.AddComponent<Gun<N>>(), ...);
}
template <int... N>
void AddPlains(GameObject& o, std::integer_sequence<int, N...>) {
  (o.AddComponent<Plain<N>>(), ...);
}

}  // namespace

TEST(Search, ComponentsByBaseAndInterfaceStayRightAcrossManyTypes) {
  World world;
  // More dynamic types than a type's remembered answers, asked twice over so that answers
  // are both reused and pushed out.
  GameObject* objects[] = {&world.CreateObject("plains"), &world.CreateObject("guns")};
  AddPlains(*objects[0], std::make_integer_sequence<int, 12>{});
  AddGuns(*objects[1], std::make_integer_sequence<int, 12>{});
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(objects[0]->GetComponent<Weapon>(), nullptr);
    EXPECT_EQ(objects[0]->GetComponent<Tagged>(), nullptr);
    std::vector<Tagged*> tags;
    objects[1]->GetComponents(tags);
    ASSERT_EQ(tags.size(), 12u);
    std::vector<Weapon*> weapons;
    objects[1]->GetComponents(weapons);
    ASSERT_EQ(weapons.size(), 12u);
    for (int n = 0; n < 12; ++n) {
      EXPECT_EQ(tags[static_cast<size_t>(n)]->mark, n);
      EXPECT_EQ(weapons[static_cast<size_t>(n)]->power, 10 * n);
      // This casts sideways from one base to the other within the same gun. It holds only if entry
      // n of both lists belongs to one object, with each pointer adjusted to its own base.
      EXPECT_EQ(dynamic_cast<Tagged*>(weapons[static_cast<size_t>(n)]), tags[static_cast<size_t>(n)]);
    }
  }
  EXPECT_EQ(objects[1]->GetComponent<Gun<7>>()->mark, 7);
  EXPECT_EQ(objects[1]->GetComponent<Plain<3>>(), nullptr);
  EXPECT_NE(objects[0]->GetComponent<Plain<3>>(), nullptr);
}

namespace {

struct Listener : Behaviour<Listener> {
  int mouseUps = 0;
  GameObject* sender = nullptr;
  // The return value tells whether this component handled the name. The sender changes only when
  // the argument holds an object pointer; the message still counts without one.
  bool OnMessage(std::string_view name, const MessageArg& arg) override {
    if (name != "mouseUp") return false;
    ++mouseUps;
    if (auto* p = std::get_if<GameObject*>(&arg)) sender = *p;
    return true;
  }
};

}  // namespace

TEST(Messages, EveryHandlerRunsAndAMissingOneIsNoError) {
  World world;
  GameObject& weapon = world.CreateObject("weapon");
  auto& a = weapon.AddComponent<Listener>();
  auto& b = weapon.AddComponent<Listener>();
  weapon.AddComponent<Recorder>();
  GameObject& controller = world.CreateObject("controller");
  // One handler is enough for a true result; the recorder on the same object does not handle the
  // message and does not spoil it.
  EXPECT_TRUE(weapon.SendMessage("mouseUp", &controller));
  EXPECT_EQ(a.mouseUps, 1);
  EXPECT_EQ(b.mouseUps, 1);
  EXPECT_EQ(a.sender, &controller);
  EXPECT_FALSE(controller.SendMessage("mouseUp"));
}

TEST(Hierarchy, SetParentKeepsOrResetsTheWorldPose) {
  World world;
  GameObject& parent = world.CreateObject("p");
  parent.transform().SetPosition({10, 0, 0});
  parent.transform().SetRotation(Quat::Euler(0, 90, 0));
  GameObject& child = world.CreateObject("c");
  child.transform().SetPosition({10, 0, 5});
  child.transform().SetParent(&parent.transform(), true);
  EXPECT_NEAR(child.transform().position().z, 5.0f, 1e-4f);
  // The parent's yaw of 90 degrees turns its local x axis to world -z. The child lies 5 along
  // world +z from the parent, so keeping its world pose needs a local x of -5.
  EXPECT_NEAR(child.transform().localPosition().x, -5.0f, 1e-4f);
  GameObject& other = world.CreateObject("o");
  other.transform().SetLocalPosition({1, 0, 0});
  other.transform().SetParent(&parent.transform(), false);
  // Without keeping the world pose, the local position (1, 0, 0) stays as it is and now reads as
  // world z = -1 under the turned parent.
  EXPECT_NEAR(other.transform().position().z, -1.0f, 1e-4f);
  EXPECT_EQ(other.transform().GetSiblingIndex(), 1);
  other.transform().SetAsFirstSibling();
  EXPECT_EQ(parent.transform().GetChild(0), &other.transform());
  EXPECT_EQ(parent.transform().Find("c"), &child.transform());
}

TEST(Hierarchy, ParentingUnderAnInactiveObjectDeactivates) {
  Journal j;  // outlives the world: removal steps at shutdown still write to it
  World world;
  GameObject& off = world.CreateObject("off");
  off.SetActive(false);
  GameObject& obj = world.CreateObject("obj");
  AddRecorder(obj, j, "obj");
  obj.transform().SetParent(&off.transform());
  EXPECT_FALSE(obj.activeInHierarchy());
  // No step has run since the move, so the disable handler ran inside SetParent.
  EXPECT_TRUE(j.Has("obj.disable"));
}
