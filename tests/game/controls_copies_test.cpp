// Copies of templates that carry the controls: field values are kept, references into the
// template point into the copy, references outside stay.
#include <gtest/gtest.h>

#include "support/arena_scene.h"

namespace {

TEST(ControlCopies, FieldsAreCopiedAndInnerReferencesFollowTheCopy) {
  engine::World world;
  // Created without a parent, so it lies outside the template and references to it must survive
  // the copy unchanged. The label and the button below are children of the template and get
  // counterparts in each copy.
  engine::GameObject& point = world.CreateObject("autoFirePoint");
  engine::GameObject& tpl = world.CreateTemplate("weapon");
  engine::GameObject& label = world.CreateObject("timeText", &tpl.transform());
  label.AddComponent<engine::Text>();
  engine::GameObject& autoFire = world.CreateObject("btnAutoFire", &tpl.transform());
  auto& b = autoFire.AddComponent<game::btncontrol>();
  b.atkObjNum = 4;
  b.autoFireCD = 12.5f;
  b.unlockPiece = 300;
  b.timeText = *label.GetComponent<engine::Text>();
  auto& timer = tpl.AddComponent<game::autoFireCD>();
  timer.autoCD = 7;
  timer.autoFirePoint = point;
  // The template refers to its own root here, which must become the root of the copy.
  timer.ObjectToPool = tpl;
  auto& group = tpl.AddComponent<game::WeaponButton>();
  group.ButtonAutoFire = autoFire;
  auto& touch = tpl.AddComponent<game::control>();
  touch.objNum = 2;
  // One outer and one inner reference in the same list, so the elements have to be decided one by
  // one.
  touch.atkObj = {engine::Ref<engine::GameObject>(point), engine::Ref<engine::GameObject>(autoFire)};

  engine::GameObject& copy = world.Instantiate(tpl);
  engine::GameObject& copyButton = copy.transform().Find("btnAutoFire")->gameObject();
  auto* cb = copyButton.GetComponent<game::btncontrol>();
  EXPECT_EQ(cb->atkObjNum, 4);
  EXPECT_FLOAT_EQ(cb->autoFireCD, 12.5f);
  EXPECT_EQ(cb->unlockPiece, 300);
  // This reference names a component, not an object: it must lead to the Text on the copied label.
  EXPECT_EQ(cb->timeText.get(), copy.transform().Find("timeText")->gameObject().GetComponent<engine::Text>());
  auto* ct = copy.GetComponent<game::autoFireCD>();
  EXPECT_FLOAT_EQ(ct->autoCD, 7);
  EXPECT_EQ(ct->ObjectToPool.get(), &copy);
  EXPECT_EQ(ct->autoFirePoint.get(), &point);
  EXPECT_EQ(copy.GetComponent<game::WeaponButton>()->ButtonAutoFire.get(), &copyButton);
  auto* cc = copy.GetComponent<game::control>();
  EXPECT_EQ(cc->objNum, 2);
  ASSERT_EQ(cc->atkObj.size(), 2u);
  EXPECT_EQ(cc->atkObj[0].get(), &point);
  EXPECT_EQ(cc->atkObj[1].get(), &copyButton);
  // The template keeps its own.
  EXPECT_EQ(timer.ObjectToPool.get(), &tpl);
}

}  // namespace
