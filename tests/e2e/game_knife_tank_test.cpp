// The knife and the tank in the real play scene, driven headless as a player drives them.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/physics/physics.h"
#include "game/arena/WeaponItem.h"
#include "game/controls/ObjectsPooler.h"
#include "game/controls/control.h"
#include "game/weapons/arrow.h"
#include "game/weapons/atkTank.h"
#include "game/weapons/atkTankGun.h"
#include "game/weapons/bow.h"
#include "game/weapons/cameraJump.h"
#include "game/weapons/knife.h"
#include "game_harness.h"

namespace {

using e2e::GameRun;
using engine::GameObject;
using engine::Ref;

// Index of the tank in the manager's atkObj list; the first tank test asserts that this slot
// carries an atkTankGun, so a reordered list fails there first.
constexpr int kTank = 5;

// The touch control and the pooler sit on the same tagged object as the manager, so one tag lookup
// reaches all three.
game::control& Touch(GameRun& run) { return *run.world().FindWithTag("gameManage")->GetComponent<game::control>(); }
game::ObjectsPooler& Pool(GameRun& run) { return *run.world().FindWithTag("gameManage")->GetComponent<game::ObjectsPooler>(); }

// Gives null while nothing is held, so a test can tell a refused press from a held object.
GameObject* Held(GameRun& run) {
  auto* t = Touch(run).atkObjTemp.get();
  return t ? &t->gameObject() : nullptr;
}

// Looks the knife up by its component, so the knife tests survive a reordering of atkObj. Empty
// slots are skipped, and -1 means that no slot has a knife.
int KnifeIndex(GameRun& run) {
  const auto& atk = run.manager().atkObj;
  for (size_t i = 0; i < atk.size(); ++i)
    if (atk[i] && atk[i]->GetComponent<game::knife>()) return static_cast<int>(i);
  return -1;
}

// The scene with the knife selected, a few frames in.
struct KnifeRun {
  GameRun run;
  int index = -1;
  // Selects the knife but presses nothing. With index -1 the selection is left as the scene set
  // it, which is why the tests assert the index before they go on.
  KnifeRun() {
    run.Frames(3);
    index = KnifeIndex(run);
    if (index >= 0) run.manager().btnAtkObj(index);
  }
  // Null both when the hand is empty and when it holds something other than a knife.
  game::knife* HeldKnife() {
    GameObject* h = Held(run);
    return h ? h->GetComponent<game::knife>() : nullptr;
  }
};

// Compares identity, not kind: another knife of the same template does not count.
bool InPool(GameRun& run, const GameObject* obj) {
  for (const auto& r : Pool(run).ProjectilePool)
    if (r.get() == obj) return true;
  return false;
}

TEST(GameKnife, AKnifeFromThePoolAimsWhileHeldIsThrownOnReleaseSticksInABodyPartAndPaysOnce) {
  KnifeRun k;
  ASSERT_GE(k.index, 0) << "the scene has a knife attack object";
  EXPECT_EQ(k.run.manager().atkObj[k.index]->GetComponent<game::WeaponItem>()->Category, game::WeaponCategory::Weapon);
  k.run.Down(0.5f, 0.85f);
  game::knife* knife = k.HeldKnife();
  ASSERT_NE(knife, nullptr);
  // This reference is used until the end of the test. That works because a used knife is
  // deactivated for reuse, not destroyed.
  GameObject& obj = knife->gameObject();
  EXPECT_TRUE(InPool(k.run, &obj)) << "taken from the standard pool";
  EXPECT_EQ(Pool(k.run).GetProjectileToPool(), k.run.manager().atkObj[k.index].get());
  EXPECT_FALSE(obj.GetComponent<engine::Collider>()->enabled()) << "a fresh knife is not collidable while held";
  EXPECT_TRUE(obj.GetComponent<engine::Rigidbody>()->isKinematic());
  ASSERT_NE(knife->spin(), nullptr);
  EXPECT_FALSE(knife->spin()->enabled()) << "no spin in the hand";

  // Dragged along the floor it keeps looking at its target point.
  k.run.input().FeedMouseMove(k.run.Pixel(0.4f, 0.8f));
  k.run.Frames(3);
  ASSERT_NE(knife->aimPoint(), nullptr);
  engine::Vec3 to = (knife->aimPoint()->transform().position() - obj.transform().position()).Normalized();
  // Both vectors have length one, so the dot product is the cosine of the angle between them;
  // 0.999 allows about 2.6 degrees.
  EXPECT_GT(engine::Dot(obj.transform().forward(), to), 0.999f);
  EXPECT_FLOAT_EQ(obj.transform().localScale().x, 0.5f);

  k.run.Up(0.4f, 0.8f);
  EXPECT_TRUE(knife->mouseUpDO);
  EXPECT_TRUE(knife->spin()->enabled()) << "spins in flight";
  EXPECT_TRUE(obj.GetComponent<engine::Collider>()->enabled());
  EXPECT_FALSE(obj.GetComponent<engine::Rigidbody>()->isKinematic());
  // Waits at most 90 frames (1.5 s) and leaves on the frame of the hit, so the times below count
  // from the hit and not from the throw.
  for (int i = 0; i < 90 && !knife->hitDO; ++i) k.run.Frames(1);
  ASSERT_TRUE(knife->hitDO) << "the knife struck the target";
  ASSERT_NE(obj.transform().parent(), nullptr);
  EXPECT_TRUE(obj.transform().parent()->gameObject().CompareTag("body")) << "it sticks in the body part";
  EXPECT_FALSE(knife->spin()->enabled()) << "the spin ends with the flight";
  // The run starts from an empty store, so the whole count must come from this one hit.
  EXPECT_EQ(k.run.manager().coinCount, knife->scoreAtk);
  // 1.5 s and then 0.7 s more bracket the 2 s return: still stuck at 1.5 s, gone at 2.2 s.
  k.run.Seconds(1.5f);
  EXPECT_TRUE(obj.activeSelf()) << "stuck for 2 s";
  EXPECT_EQ(k.run.manager().coinCount, knife->scoreAtk) << "paid once";
  k.run.Seconds(0.7f);
  EXPECT_FALSE(obj.activeSelf()) << "back in the pool 2 s after the hit";
  // It must have left the body part by now; a knife still parented there would move with the
  // target on its next use.
  EXPECT_EQ(obj.transform().parent(), nullptr);
  EXPECT_FALSE(knife->hitDO);
}

TEST(GameKnife, AKnifeThatHitsTheFloorPaysNothingAndReturnsAfterTwoSeconds) {
  KnifeRun k;
  ASSERT_GE(k.index, 0);
  // No target point for this knife: it keeps the direction it is given, down at the floor and
  // away from the target, so that no bounce reaches a body part.
  for (GameObject* p : k.run.world().FindGameObjectsWithTag("playerPoint")) p->SetActive(false);
  k.run.Down(0.5f, 0.85f);
  game::knife* knife = k.HeldKnife();
  ASSERT_NE(knife, nullptr);
  // Set between press and release. With the target points inactive nothing turns the knife back,
  // so the release throws it along this direction.
  knife->transform().SetRotation(engine::Quat::LookRotation({0, -1, -0.6f}));
  k.run.Up(0.5f, 0.85f);
  GameObject& obj = knife->gameObject();
  int effects = 0;
  // 1.7 s after the release the 2 s wait cannot be over, whenever the contact came. The 0.6 s
  // further down makes it 2.3 s, which leaves 0.3 s for the fall to the floor.
  for (int i = 0; i < 102; ++i) {  // 1.7 s
    k.run.Frames(1);
    // Sampled on every frame and kept as a maximum, because the effect may be gone again before
    // the loop ends.
    effects = std::max(effects, k.run.CountNamed("fx knife hit"));
  }
  EXPECT_TRUE(obj.activeSelf());
  EXPECT_GE(effects, 1) << "the floor contact shows the hit effect";
  // hitDO marks a hit on the target; the floor contact starts the return without setting it.
  EXPECT_FALSE(knife->hitDO);
  EXPECT_EQ(obj.transform().parent(), nullptr);
  k.run.Seconds(0.6f);
  EXPECT_FALSE(obj.activeSelf()) << "returned 2 s after the floor contact";
  EXPECT_EQ(k.run.manager().coinCount, 0);
}

TEST(GameKnife, AReusedKnifeIsCollidableWhileHeld) {
  KnifeRun k;
  ASSERT_GE(k.index, 0);
  k.run.Down(0.5f, 0.85f);
  // A Ref turns false when its object is destroyed, so the check after the wait can tell a
  // returned knife from a removed one.
  Ref<GameObject> first(k.HeldKnife()->gameObject());
  k.run.Up(0.5f, 0.85f);
  // Covers the flight and the 2 s wait before the return.
  k.run.Seconds(2.5f);
  ASSERT_TRUE(first);
  ASSERT_FALSE(first->activeSelf()) << "returned";
  k.run.Down(0.5f, 0.85f);
  ASSERT_EQ(Held(k.run), first.get()) << "the first free knife of the pool is the returned one";
  // The opposite of a fresh knife, which is held kinematic with its collider off. Reuse keeps the
  // state of the last throw except for gravity, which is off so that the knife does not drop from
  // the hand.
  EXPECT_TRUE(first->GetComponent<engine::Collider>()->enabled());
  auto* body = first->GetComponent<engine::Rigidbody>();
  EXPECT_FALSE(body->isKinematic());
  EXPECT_FALSE(body->useGravity());
  EXPECT_FALSE(k.HeldKnife()->mouseUpDO) << "its start-up ran again";
  EXPECT_FALSE(k.HeldKnife()->spin()->enabled());
}

TEST(GameKnife, TheFirstKnifePressAfterABowRemovesTheArrowsAndFillsThePoolWithKnives) {
  KnifeRun k;
  ASSERT_GE(k.index, 0);
  // Replaces the selection made by KnifeRun before anything was pressed, so the pool meets the bow
  // first and the knife second.
  k.run.manager().btnAtkObj(0);
  k.run.Down(0.5f, 0.85f);
  k.run.Seconds(1.5f);
  k.run.Up(0.5f, 0.85f);
  // Copies the references before the knife press changes the pool; afterwards the pool's own list
  // can no longer tell what became of the arrows.
  std::vector<Ref<GameObject>> arrows(Pool(k.run).ProjectilePool.begin(), Pool(k.run).ProjectilePool.end());
  int flying = 0;
  for (auto& a : arrows) flying += a && a->activeSelf();
  // Without an arrow in flight the test would miss the harder case, the removal of arrows in use.
  // It also proves the list is not empty before front() is read.
  ASSERT_GT(flying, 0) << "arrows are out";
  ASSERT_NE(arrows.front()->GetComponent<game::arrow>(), nullptr);

  k.run.manager().btnAtkObj(k.index);
  k.run.Down(0.5f, 0.85f);
  for (auto& a : arrows) EXPECT_FALSE(a) << "every arrow of the pool is gone, flying or not";
  const auto& pool = Pool(k.run).ProjectilePool;
  EXPECT_EQ(pool.size(), 10u);
  int active = 0;
  // Each slot must be refilled with a live knife; a leftover empty reference or an arrow fails
  // here.
  for (auto& r : pool) {
    ASSERT_TRUE(r);
    EXPECT_NE(r->GetComponent<game::knife>(), nullptr);
    active += r->activeSelf();
  }
  EXPECT_EQ(active, 1) << "the held one";
  EXPECT_EQ(k.run.CountNamed("arrow"), 0);
}

// ----- the tank -----

game::atkTank* TheTank(GameRun& run) {
  // Found by tag, so the result is null before the summons and again after the tank has driven
  // out.
  GameObject* t = run.world().FindWithTag("atkTank");
  return t ? t->GetComponent<game::atkTank>() : nullptr;
}

// The tank selected and its placeholder put down and lifted at once.
void CallTank(GameRun& run) {
  // Press and release run one frame each. The release removes the placeholder, while the tank it
  // summoned stays in the scene.
  run.manager().btnAtkObj(kTank);
  run.Down(0.5f, 0.85f);
  run.Up(0.5f, 0.85f);
}

TEST(GameTank, ThePlaceholderSummonsOneTankOnlyWhileNoneIsOutAndGoesOnRelease) {
  GameRun run;
  run.Frames(3);
  GameObject& tpl = *run.manager().atkObj[kTank];
  ASSERT_NE(tpl.GetComponent<game::atkTankGun>(), nullptr) << "the tank is attack object 5";
  EXPECT_EQ(tpl.GetComponent<game::WeaponItem>()->Category, game::WeaponCategory::Special);
  run.manager().btnAtkObj(kTank);
  run.Down(0.5f, 0.85f);
  // Held as a Ref because the release destroys the placeholder, and a plain pointer could not be
  // tested after that.
  Ref<GameObject> placeholder(*Held(run));
  ASSERT_NE(placeholder->GetComponent<game::atkTankGun>(), nullptr);
  EXPECT_EQ(placeholder->GetComponent<game::atkTankGun>()->Pooler.get(), &Pool(run)) << "the copy carries the pool";
  ASSERT_EQ(run.world().FindGameObjectsWithTag("atkTank").size(), 1u);
  game::atkTank* tank = TheTank(run);
  ASSERT_NE(tank, nullptr);
  EXPECT_EQ(tank->Pooler.get(), &Pool(run));
  EXPECT_EQ(Pool(run).GetProjectileToPool(), tank->bullet.get()) << "the standard pool serves the tank's shells";
  // The start x matters beyond the spawn: the tank is removed once it has driven back behind it.
  const engine::Vec3 spawn = run.world().FindWithTag("tankPoint")->transform().position();
  EXPECT_NEAR(tank->startX(), spawn.x, 1e-4f);
  ASSERT_NE(tank->turret(), nullptr);
  EXPECT_EQ(tank->turret()->gameObject().name(), "head");
  EXPECT_EQ(tank->turret()->parent(), &tank->transform());
  ASSERT_NE(tank->aimPoint(), nullptr);
  EXPECT_EQ(tank->aimPoint()->gameObject().name(), "playerPoint (1)");

  run.Up(0.5f, 0.85f);
  EXPECT_FALSE(placeholder) << "removed at once on mouseUp";

  run.Down(0.4f, 0.85f);  // a second placeholder while the tank is out
  // Counted while the button is down and again after the release, so a second tank from either
  // step would show.
  EXPECT_EQ(run.world().FindGameObjectsWithTag("atkTank").size(), 1u);
  run.Up(0.4f, 0.85f);
  EXPECT_EQ(run.world().FindGameObjectsWithTag("atkTank").size(), 1u);
}

TEST(GameTank, TheTankStopsPastItsLineFiresItsVolleyWithCameraShakesAndDrivesOut) {
  GameRun run;
  run.Frames(3);
  CallTank(run);
  // The tank removes itself at the end of its drive, so the loop below needs a reference that
  // notices.
  Ref<game::atkTank> tank(*TheTank(run));
  ASSERT_TRUE(tank);
  auto* shake = run.world().FindWithTag("MainCamera")->GetComponent<game::cameraJump>();
  ASSERT_NE(shake, nullptr);
  const float step = run.world().fixedDeltaTime();
  // Copied now because the checks after the loop run when the tank no longer exists.
  const float speed = tank->speed, stopX = tank->posXstop, startX = tank->startX(), atkCD = tank->atkCD;
  const int shotsWanted = tank->atkNumMax;
  ASSERT_GT(speed, 0);
  ASSERT_GT(shotsWanted, 0);

  float stopTime = -1, lastX = tank->transform().position().x, minX = lastX;
  std::vector<float> shots;
  int shakes = 0;
  // The limit of 2400 frames (40 s) ends the loop if the tank never leaves; the check after it
  // then fails instead of the test hanging.
  for (int i = 0; i < 60 * 40 && tank; ++i) {
    // A shot is recognised by the counter changing across one frame, which gives its time to
    // within that frame.
    const int before = tank->shotsFired();
    run.Frames(1);
    // The frame just run may have removed the tank, so its position must not be read before this
    // check.
    if (!tank) break;
    const float x = tank->transform().position().x;
    // The negative start value lets this branch run once, on the first frame that sees the tank
    // stopped.
    if (stopTime < 0 && tank->stopped()) {
      stopTime = run.world().time();
      EXPECT_GT(x, stopX);
      // The tank moves by speed * step per physics step, so stopping on the first step past the
      // line overshoots by at most that much.
      EXPECT_LE(x - stopX, speed * step + 1e-4f) << "it stops on the first step past the line";
    }
    if (tank->shotsFired() != before) {
      shots.push_back(run.world().time());
      shakes += shake->shaking();
      EXPECT_NEAR(x, lastX, 1e-5f) << "it stands while it fires";
    }
    lastX = x;
    minX = std::min(minX, x);
  }
  EXPECT_FALSE(tank) << "the tank leaves and is removed";
  // The last position seen may lie at most one step behind the start; a tank removed later would
  // have been seen further out.
  EXPECT_GE(minX, startX - speed * step - 1e-4f) << "removed as soon as it is behind its start";
  ASSERT_GT(stopTime, 0);
  ASSERT_EQ(static_cast<int>(shots.size()), shotsWanted);
  EXPECT_EQ(shakes, shotsWanted) << "each shot shakes the camera";
  // The first shot comes one interval after stopping, each next one an interval later (rounded
  // up to the next physics step, give or take a frame of the clock).
  EXPECT_GT(shots[0] - stopTime, atkCD - 1e-4f);
  EXPECT_LE(shots[0] - stopTime, atkCD + 2 * step);
  for (size_t i = 1; i < shots.size(); ++i) {
    EXPECT_GT(shots[i] - shots[i - 1], atkCD - 1e-4f);
    EXPECT_LE(shots[i] - shots[i - 1], atkCD + 2 * step);
  }
  EXPECT_GT(run.manager().coinCount, 0) << "its shells hit the target";
  EXPECT_EQ(run.manager().coinCount % 25, 0) << "at the tank's 25 a hit";
}

TEST(GameTank, AfterABowIsPlacedTheTankFiresArrowsWithoutPushingThem) {
  GameRun run;
  run.Frames(3);
  CallTank(run);
  Ref<game::atkTank> tank(*TheTank(run));
  ASSERT_TRUE(tank);
  // The tank fires while standing, so the pool is switched after it has stopped and the next shot
  // is close.
  for (int i = 0; i < 60 * 10 && !tank->stopped(); ++i) run.Frames(1);
  ASSERT_TRUE(tank->stopped());
  run.manager().btnAtkObj(0);
  run.Down(0.5f, 0.85f);  // a bow switches the standard pool to arrows
  run.Up(0.5f, 0.85f);
  ASSERT_NE(Pool(run).GetProjectileToPool()->GetComponent<game::arrow>(), nullptr);
  // Read after the switch, so that a shell fired earlier is not taken for the arrow.
  const int before = tank->shotsFired();
  for (int i = 0; i < 120 && tank->shotsFired() == before; ++i) run.Frames(1);
  ASSERT_GT(tank->shotsFired(), before);
  const engine::Vec3 muzzle = tank->firePoint->position();
  GameObject* shot = nullptr;
  // The bow's own arrows may be active in the same pool. Since the tank does not push its arrow,
  // lying within 0.05 of the muzzle tells it apart.
  for (auto& r : Pool(run).ProjectilePool)
    if (r && r->activeSelf() && (r->transform().position() - muzzle).Length() < 0.05f) shot = r.get();
  ASSERT_NE(shot, nullptr) << "an arrow stands at the muzzle";
  EXPECT_LT(shot->GetComponent<engine::Rigidbody>()->velocity().Length(), 0.01f) << "the tank pushes only bullets";
  EXPECT_NE(shot->GetComponent<game::arrow>()->scoreAtk, tank->scoreAtk) << "and keeps the arrow's own coins";
  Ref<GameObject> arrow(*shot);
  // 4.8 s and then 0.4 s more bracket the 5 s life of the arrow, counted from the shot.
  run.Seconds(4.8f);
  EXPECT_TRUE(arrow->activeSelf());
  run.Seconds(0.4f);
  EXPECT_FALSE(arrow->activeSelf()) << "an arrow fired by the tank returns after 5 s";
}

}  // namespace
