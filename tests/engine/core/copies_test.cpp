// Template copies: every reference into the copied tree ends on the copy's own object, whatever
// way the component's copy constructor builds it; references to anything else stay.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/world.h"

namespace {

using namespace engine;

// A template "rack" with the children "slot0" to "slot3" (each with a Marker), and one object
// outside it.
struct Marker : Behaviour<Marker> {};

struct Rack {
  World world;
  GameObject& outside = world.CreateObject("outside");
  GameObject& tpl = world.CreateTemplate("rack");
  std::vector<GameObject*> slots;

  Rack() {
    for (int i = 0; i < 4; ++i) {
      GameObject& slot = world.CreateObject("slot" + std::to_string(i), &tpl.transform());
      slot.AddComponent<Marker>();
      slots.push_back(&slot);
    }
  }
  static GameObject& SlotOf(GameObject& copy, int i) { return copy.transform().GetChild(i)->gameObject(); }
};

// Fills its list with push_back in its copy constructor: the list's storage moves while it grows.
struct PushingRack : Behaviour<PushingRack> {
  PushingRack() = default;
  PushingRack(const PushingRack& o) : Behaviour(o) {
    for (const Ref<GameObject>& slot : o.slots) slots.push_back(slot);
  }
  std::vector<Ref<GameObject>> slots;
  void VisitRefs(RefVisitor& visit) override { visit(slots); }
};

TEST(Copies, RefsPushedIntoAListByTheCopyConstructorFollowTheCopy) {
  Rack r;
  auto& rack = r.tpl.AddComponent<PushingRack>();
  for (GameObject* slot : r.slots) rack.slots.push_back(Ref<GameObject>(*slot));
  rack.slots.push_back(Ref<GameObject>(r.outside));

  GameObject& copy = r.world.Instantiate(r.tpl);
  const auto& slots = copy.GetComponent<PushingRack>()->slots;
  ASSERT_EQ(slots.size(), 5u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(slots[i].get(), &Rack::SlotOf(copy, i)) << "slot " << i;
  EXPECT_EQ(slots[4].get(), &r.outside);
  EXPECT_EQ(rack.slots[0].get(), r.slots[0]);  // the template keeps its own
}

// Sets its references in the body of its copy constructor rather than in the initialiser list,
// one of them through a temporary on the stack.
struct AssigningGun : Behaviour<AssigningGun> {
  AssigningGun() = default;
  AssigningGun(const AssigningGun& o) : Behaviour(o) {
    Ref<Transform> picked = o.muzzle;
    muzzle = picked;
    sight = o.sight.get();
  }
  Ref<Transform> muzzle;
  Ref<Marker> sight;
  void VisitRefs(RefVisitor& visit) override { visit(muzzle, sight); }
};

TEST(Copies, RefsAssignedInTheCopyConstructorFollowTheCopy) {
  Rack r;
  auto& gun = r.tpl.AddComponent<AssigningGun>();
  gun.muzzle = &r.slots[1]->transform();
  gun.sight = r.slots[2]->GetComponent<Marker>();

  GameObject& copy = r.world.Instantiate(r.tpl);
  auto* copied = copy.GetComponent<AssigningGun>();
  EXPECT_EQ(copied->muzzle.get(), &Rack::SlotOf(copy, 1).transform());
  EXPECT_EQ(copied->sight.get(), Rack::SlotOf(copy, 2).GetComponent<Marker>());
}

// References of every kind that point outside the copied tree.
struct Aimer : Behaviour<Aimer> {
  Ref<GameObject> scene;       // an object of the scene
  Ref<GameObject> otherTpl;    // another template
  Ref<GameObject> enclosing;   // the template the copied subtree belongs to
  Ref<GameObject> removed;     // an object that is gone
  Ref<GameObject> none;
  Ref<Object> inside;          // a transform inside, for contrast
  void VisitRefs(RefVisitor& visit) override { visit(scene, otherTpl, enclosing, removed, none, inside); }
};

TEST(Copies, RefsOutsideTheCopiedTreeStayAsTheyAre) {
  Rack r;
  GameObject& other = r.world.CreateTemplate("other");
  GameObject& gone = r.world.CreateObject("gone");
  Ref<GameObject> goneRef(gone);
  GameObject& barrel = *r.slots[3];
  GameObject& tip = r.world.CreateObject("tip", &barrel.transform());
  auto& aimer = barrel.AddComponent<Aimer>();
  aimer.scene = r.outside;
  aimer.otherTpl = other;
  aimer.enclosing = r.tpl;
  aimer.removed = gone;
  aimer.inside = Ref<Object>(&tip.transform());
  r.world.DestroyImmediate(gone);
  ASSERT_FALSE(goneRef);
  r.world.CreateObject("reuses a free slot");

  // Only the barrel's subtree is copied: the rack itself is outside.
  GameObject& copy = r.world.Instantiate(barrel);
  auto* copied = copy.GetComponent<Aimer>();
  EXPECT_EQ(copied->scene.get(), &r.outside);
  EXPECT_EQ(copied->otherTpl.get(), &other);
  EXPECT_EQ(copied->enclosing.get(), &r.tpl);
  EXPECT_FALSE(copied->removed);
  EXPECT_FALSE(copied->none);
  EXPECT_EQ(copied->inside.GetObject(), copy.transform().GetChild(0));
}

// Refs inside a list of plain structs.
struct Mount {
  Ref<Transform> point;
  int weight = 0;
  Ref<GameObject> item;
};

struct Armoury : Behaviour<Armoury> {
  std::vector<Mount> mounts;
  void VisitRefs(RefVisitor& visit) override {
    for (Mount& m : mounts) visit(m.point, m.item);
  }
};

TEST(Copies, RefsInAListOfStructsFollowTheCopy) {
  Rack r;
  auto& armoury = r.tpl.AddComponent<Armoury>();
  armoury.mounts = {{&r.slots[0]->transform(), 1, r.outside}, {&r.slots[3]->transform(), 2, *r.slots[1]}};

  GameObject& copy = r.world.Instantiate(r.tpl);
  const auto& mounts = copy.GetComponent<Armoury>()->mounts;
  ASSERT_EQ(mounts.size(), 2u);
  EXPECT_EQ(mounts[0].point.get(), &Rack::SlotOf(copy, 0).transform());
  EXPECT_EQ(mounts[0].item.get(), &r.outside);
  EXPECT_EQ(mounts[1].point.get(), &Rack::SlotOf(copy, 3).transform());
  EXPECT_EQ(mounts[1].item.get(), &Rack::SlotOf(copy, 1));
  EXPECT_EQ(mounts[1].weight, 2);
}

// Its copy constructor makes a copy of another template (an effect that travels with it).
struct Carrier : Behaviour<Carrier> {
  Carrier() = default;
  Carrier(const Carrier& o) : Behaviour(o), effect(o.effect), muzzle(o.muzzle) {
    if (const GameObject* fx = o.effect.get()) spawned = &o.world().Instantiate(*fx);
  }
  Ref<GameObject> effect;
  Ref<Transform> muzzle;
  Ref<GameObject> spawned;
  void VisitRefs(RefVisitor& visit) override { visit(effect, muzzle, spawned); }
};

TEST(Copies, ACopyMadeWhileCopyingFixesUpItsOwnTreeOnly) {
  Rack r;
  GameObject& fx = r.world.CreateTemplate("fx");
  GameObject& spark = r.world.CreateObject("spark", &fx.transform());
  auto& sparks = fx.AddComponent<PushingRack>();
  sparks.slots = {Ref<GameObject>(spark), Ref<GameObject>(*r.slots[0]), Ref<GameObject>(fx)};
  auto& carrier = r.tpl.AddComponent<Carrier>();
  carrier.effect = fx;
  carrier.muzzle = &r.slots[2]->transform();
  r.slots[2]->AddComponent<AssigningGun>().muzzle = &r.slots[1]->transform();

  GameObject& copy = r.world.Instantiate(r.tpl);
  auto* c = copy.GetComponent<Carrier>();
  EXPECT_EQ(c->effect.get(), &fx);
  EXPECT_EQ(c->muzzle.get(), &Rack::SlotOf(copy, 2).transform());
  EXPECT_EQ(Rack::SlotOf(copy, 2).GetComponent<AssigningGun>()->muzzle.get(), &Rack::SlotOf(copy, 1).transform());
  // The inner copy points into itself, and at the rack template it does not contain.
  ASSERT_TRUE(c->spawned);
  GameObject& fxCopy = *c->spawned;
  EXPECT_FALSE(fxCopy.isTemplate());
  const auto& inner = fxCopy.GetComponent<PushingRack>()->slots;
  ASSERT_EQ(inner.size(), 3u);
  EXPECT_EQ(inner[0].get(), &fxCopy.transform().GetChild(0)->gameObject());
  EXPECT_EQ(inner[1].get(), r.slots[0]);
  EXPECT_EQ(inner[2].get(), &fxCopy);
}

TEST(Copies, CopiesOfCopiesPointIntoTheirOwnTree) {
  Rack r;
  auto& rack = r.tpl.AddComponent<PushingRack>();
  for (GameObject* slot : r.slots) rack.slots.push_back(Ref<GameObject>(*slot));
  GameObject& first = r.world.Instantiate(r.tpl);
  GameObject& second = r.world.Instantiate(first);
  const auto& slots = second.GetComponent<PushingRack>()->slots;
  ASSERT_EQ(slots.size(), 4u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(slots[i].get(), &Rack::SlotOf(second, i)) << "slot " << i;
  EXPECT_EQ(first.GetComponent<PushingRack>()->slots[0].get(), &Rack::SlotOf(first, 0));
}

}  // namespace
