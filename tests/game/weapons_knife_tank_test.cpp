// The knife and the tank on a small arena: the knife's contacts, the tank's return delays by
// projectile kind, endless volleys, a tank without its aim point, the placeholder's summon, the
// pool's hand-over and reset for both, and the camera shake they rely on.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/anim/animator.h"
#include "game/weapons/atkTank.h"
#include "game/weapons/atkTankGun.h"
#include "game/weapons/cameraJump.h"
#include "game/weapons/existTime.h"
#include "game/weapons/knife.h"
#include "support/weapons_fixture.h"

namespace {

using engine::GameObject;
using engine::Quat;
using engine::Ref;
using engine::Vec3;
using weapons_test::Arena;
using weapons_test::kStep;

// ----- knife -----

struct KnifeArena : Arena {
  GameObject* floor = nullptr;
  int hits = 0;
  GameObject* knifeTemplate = nullptr;
  KnifeArena() : Arena(true) {
    engine::World::BuildScope scope(world);
    floor = &world.CreateObject("floor");
    floor->SetTag("groud");
    // The box is 0.2 thick and centred at y = -0.1, so its upper face lies at y = 0, the height
    // the tests use for their floor contact points.
    floor->AddComponent<engine::BoxCollider>().SetSize({20, 0.2f, 20});
    floor->transform().SetPosition({0, -0.1f, 0});
    GameObject& k = world.CreateTemplate("knife");
    auto& body = k.AddComponent<engine::Rigidbody>();
    body.SetMass(0.1f);
    body.SetUseGravity(false);
    // The template is a knife still in the hand: kinematic and with its collider off. A throw has
    // to undo both, since a kinematic body does not answer to a force and a switched-off collider
    // touches nothing.
    body.SetIsKinematic(true);
    auto& box = k.AddComponent<engine::BoxCollider>();
    box.SetSize({0.05f, 0.05f, 0.4f});
    box.SetEnabled(false);
    GameObject& spin = world.CreateObject("spin", &k.transform());
    engine::AnimationClip turn("spin");
    // One full turn about x in 0.25 s, looped, makes four turns a second, or 24 degrees a frame at
    // 60 frames a second. The throw test relies on this to see a clear turn after only a few
    // steps.
    turn.KeyRotation(0, {0, 0, 0}).KeyRotation(0.25f, {360, 0, 0});
    turn.SetEnd(engine::ClipEnd::Loop);
    spin.AddComponent<engine::Animator>().SetIdleClip(std::move(turn));
    auto& kn = k.AddComponent<game::knife>();
    // On the 0.1 kg body this force, applied for one step of 1/60 s, gives 120 / 60 / 0.1 = 20
    // m/s. The throw test checks that speed, so force and mass must change together.
    kn.forceCount = 120;
    kn.scoreAtk = 15;
    kn.fxHit = Flash("knife hit", hits);
    knifeTemplate = &k;
  }
  // A knife taken from the standard pool and set up the way the touch controller does.
  game::knife& Take(Vec3 at) {
    // The pool is prepared only when it does not serve this template yet. A second Take therefore
    // draws from the same pool, which is how the test of the left-over return gets the very same
    // object back.
    if (pool->GetProjectileToPool() != knifeTemplate) pool->StartPoolStandart(knifeTemplate);
    GameObject* k = pool->GetPooledProjectile(knifeTemplate, false);
    k->transform().SetPositionAndRotation(at, Quat::Identity());
    k->SetActive(true);
    auto* kn = k->GetComponent<game::knife>();
    // Start is called by hand so that its results are there as soon as Take returns. The start-up
    // test reads the manager, the aim point and the scale before it runs a single step.
    kn->Start();
    return *kn;
  }
  // A contact of the knife with `other` at `point`, as the physics world reports one.
  static void Touch(game::knife& k, GameObject& other, Vec3 point) {
    // The contact list is a span over this local, so it is valid only while OnCollisionEnter runs.
    // The normal points up for the body part too; tests that use Touch choose where and when a
    // contact happens without waiting for the flight.
    engine::ContactPoint cp{point, {0, 1, 0}, 0};
    engine::Collision c;
    c.thisCollider = k.GetComponent<engine::Collider>();
    c.collider = other.GetComponent<engine::Collider>();
    c.gameObject = &other;
    c.transform = &other.transform();
    c.contacts = std::span(&cp, 1);
    k.OnCollisionEnter(c);
  }
};

TEST(WeaponsKnife, StartUpFindsTheManagerAimsHalvesItsScaleAndStopsItsAnimator) {
  KnifeArena a;
  game::knife& k = a.Take({0, 0, -4});
  EXPECT_EQ(k.GameManager.get(), a.manager);
  EXPECT_EQ(k.aimPoint(), a.aim);
  EXPECT_EQ(k.transform().localScale(), (Vec3{0.5f, 0.5f, 0.5f}));
  ASSERT_NE(k.spin(), nullptr) << "the animator of a descendant";
  EXPECT_FALSE(k.spin()->enabled());
  // Start has found the aim point by now, but the knife turns towards it in a step, so the
  // direction is checked only after one.
  a.Steps(1);
  Vec3 to = (a.aim->transform().position() - k.transform().position()).Normalized();
  // A dot product of 0.9999 between unit vectors allows an error of about 0.8 degrees.
  EXPECT_GT(engine::Dot(k.transform().forward(), to), 0.9999f);
}

TEST(WeaponsKnife, ThrownItFliesAlongItsForwardAxisAndSticksInTheBodyPart) {
  KnifeArena a;
  game::knife& k = a.Take({0, 1.3f, -4});
  // The knife gets one step to turn to its aim point before it is let go, because the push at
  // release follows its forward axis.
  a.Steps(1);
  k.gameObject().SendMessage("mouseUp");
  EXPECT_TRUE(k.mouseUpDO);
  EXPECT_TRUE(k.spin()->enabled());
  a.Steps(1);
  auto* body = k.GetComponent<engine::Rigidbody>();
  EXPECT_NEAR(body->velocity().z, 20.0f, 0.05f) << "120 N for one step on 0.1 kg";
  a.Steps(3);
  // For unit quaternions the dot product is the cosine of half the angle between them, so a value
  // below 0.999 means a turn of more than about 5 degrees. The absolute value is needed because q
  // and -q are the same rotation.
  EXPECT_LT(std::abs(engine::Dot(k.spin()->transform().localRotation(), Quat::Identity())), 0.999f) << "spinning";
  // At 20 m/s the 4 m or so to the body take about 12 steps. The limit of 60 only keeps a knife
  // that misses from looping for ever; the assertion after it reports the miss.
  for (int i = 0; i < 60 && !k.hitDO; ++i) a.Steps(1);
  ASSERT_TRUE(k.hitDO);
  EXPECT_EQ(k.transform().parent(), &a.bodyPart->transform());
  EXPECT_FALSE(k.spin()->enabled()) << "stuck: no more spin";
  EXPECT_EQ(k.spin()->transform().localRotation(), Quat::Identity()) << "and the blade points the way it flew";
  EXPECT_TRUE(body->isKinematic());
  EXPECT_FALSE(k.GetComponent<engine::Collider>()->enabled());
  EXPECT_EQ(a.manager->coinCount, 15);
  EXPECT_EQ(a.hits, 1);
}

TEST(WeaponsKnife, EveryFloorContactReplaysTheEffectAndAReturnLeftOverLeavesTheNextTakeAlone) {
  KnifeArena a;
  game::knife& k = a.Take({0, 0.3f, -4});
  k.mouseUp();
  GameObject& obj = k.gameObject();
  KnifeArena::Touch(k, *a.floor, {0, 0, -3.9f});
  // Timeline in steps from the first contact: the second contact comes at 60, the first return is
  // due at 120 and the second at 180. The 60 steps here and the 61 below reach 121, just past the
  // first return.
  a.Steps(60);  // one second later it touches the floor again
  KnifeArena::Touch(k, *a.floor, {0, 0, -3.5f});
  EXPECT_EQ(a.hits, 2) << "each contact shows the effect";
  EXPECT_EQ(a.manager->coinCount, 0);
  EXPECT_FALSE(k.hitDO);
  a.Steps(61);
  ASSERT_FALSE(obj.activeSelf()) << "the first return, 2 s after the first contact";
  // Taken again straight away: the second contact's return, due 1 s later, was for the throw
  // that has ended and leaves the knife now in the player's hand alone.
  ASSERT_EQ(&a.Take({0, 0, -4}).gameObject(), &obj);
  // This reaches step 151, before the second contact's return falls due at 180; the 31 steps after
  // it reach 182, just past that moment. Shortening either wait would let the test pass without
  // crossing the due time.
  a.Steps(30);
  EXPECT_TRUE(obj.activeSelf());
  a.Steps(31);
  EXPECT_TRUE(obj.activeSelf()) << "the earlier throw's return took the knife out of the hand";
}

TEST(WeaponsKnife, AContactAfterTheBodyHitIsIgnored) {
  KnifeArena a;
  game::knife& k = a.Take({0, 1.3f, -4});
  k.mouseUp();
  KnifeArena::Touch(k, *a.bodyPart, {0, 1.3f, -0.15f});
  // Were these two later contacts counted, the effect would have been shown three times, and the
  // second body contact would have brought the coins from 15 to 30.
  KnifeArena::Touch(k, *a.floor, {0, 0, 0});
  KnifeArena::Touch(k, *a.bodyPart, {0, 1.3f, -0.15f});
  EXPECT_EQ(a.hits, 1);
  EXPECT_EQ(a.manager->coinCount, 15);
}

TEST(WeaponsKnife, WithoutTargetPointsItKeepsItsDirection) {
  KnifeArena a;
  // The point is switched off before Take because Start looks for it; the search by tag finds
  // active objects only.
  a.aim->SetActive(false);
  game::knife& k = a.Take({0, 0.3f, -4});
  const Quat given = Quat::Euler(0, 30, 0);
  // The rotation has to be set after Take, which places the knife with the identity rotation. An
  // angle of 30 degrees is far from both the identity and the direction of the target, so a turn
  // towards either would show.
  k.transform().SetRotation(given);
  a.Steps(3);
  EXPECT_EQ(k.aimPoint(), nullptr);
  EXPECT_GT(std::abs(engine::Dot(k.transform().rotation(), given)), 0.9999f);
}

TEST(WeaponsKnife, ThePoolServesTheKnifeItselfAndItsResetLoosensAStuckKnife) {
  KnifeArena a;
  EXPECT_EQ(a.pool->GetObjectToPool(a.knifeTemplate), a.knifeTemplate) << "a knife is its own pooled object";
  game::knife& k = a.Take({0, 1.3f, -4});
  k.mouseUp();
  KnifeArena::Touch(k, *a.bodyPart, {0, 1.3f, -0.15f});
  ASSERT_NE(k.transform().parent(), nullptr);
  // The body contact also leads to a return after two seconds, 120 steps; one more step makes sure
  // it has happened.
  a.Steps(121);
  GameObject& obj = k.gameObject();
  EXPECT_FALSE(obj.activeSelf());
  EXPECT_FALSE(k.hitDO);
  EXPECT_EQ(k.transform().parent(), nullptr);
  // The reset does not bring back the template's values: the template is kinematic with its
  // collider off, while a knife lying in the pool is not kinematic and has its collider on. Code
  // that takes a knife must not count on the template's state.
  EXPECT_FALSE(obj.GetComponent<engine::Rigidbody>()->isKinematic());
  EXPECT_FALSE(obj.GetComponent<engine::Rigidbody>()->useGravity());
  EXPECT_TRUE(obj.GetComponent<engine::Collider>()->enabled());
  EXPECT_EQ(k.transform().position(), Vec3::Zero());
}

TEST(WeaponsKnife, AnExistTimeOnAKnifeReturnsItThroughThePool) {
  KnifeArena a;
  // The component goes on the template before the first Take, so that the copies the pool makes
  // carry it.
  a.knifeTemplate->AddComponent<game::existTime>().eTime = 1;
  game::knife& k = a.Take({0, 0.3f, -4});
  GameObject& obj = k.gameObject();
  // One second is 60 steps: at 59 the knife is still out, and at 62 it must be back.
  a.Steps(59);
  EXPECT_TRUE(obj.activeSelf());
  a.Steps(3);
  EXPECT_FALSE(obj.activeSelf()) << "back in the pool, not removed";
  // The reference still holds, so the object was switched off and kept. Had it been destroyed, the
  // reference would be empty.
  EXPECT_TRUE(Ref<GameObject>(obj));
}

// ----- tank -----

struct TankArena : Arena {
  GameObject* headAim = nullptr;
  GameObject* camera = nullptr;
  int flashes = 0;
  TankArena() : Arena(false) {
    engine::World::BuildScope scope(world);
    // The tank finds this point by its exact name; the tag alone is not enough, as the test that
    // renames it shows.
    headAim = &world.CreateObject("playerPoint (1)");
    headAim->SetTag("playerPoint");
    headAim->transform().SetPosition({0, 1.9f, 0});
    camera = &world.CreateObject("Main Camera");
    camera->SetTag("MainCamera");
    camera->AddComponent<game::cameraJump>();
  }
  // A tank template facing +x with its turret "head" and muzzle, firing `projectile`.
  GameObject& TankTemplate(GameObject& projectile, int shots, float atkCD = 0.5f) {
    GameObject& t = world.CreateTemplate("atkTank");
    t.SetTag("atkTank");
    GameObject& head = world.CreateObject("head", &t.transform());
    head.transform().SetLocalPosition({0, 0.8f, 0});
    // The muzzle hangs under the head, not under the hull, so it swings with the turret when the
    // tank aims.
    GameObject& muzzle = world.CreateObject("firePoint", &head.transform());
    muzzle.transform().SetLocalPosition({0, 0, 1});
    auto& tank = t.AddComponent<game::atkTank>();
    tank.speed = 6;
    tank.posXstop = -5;
    tank.atkCD = atkCD;
    tank.firePoint = muzzle.transform();
    tank.forceCount = 90;
    tank.scoreAtk = 33;
    tank.fxFire = Flash("tank fire", flashes);
    tank.bullet = projectile;
    tank.atkNumMax = shots;
    return t;
  }
  // A tank at x = -8 facing +x, with the standard pool prepared from it.
  game::atkTank& Summon(GameObject& tpl) {
    // The quarter turn about y takes the template's forward axis from +z to +x. From x = -8 to the
    // stop line at -5 are 3 m, which at speed 6 take about half a second, or 30 steps.
    GameObject& copy = world.Instantiate(tpl, {-8, 0, 2}, Quat::Euler(0, 90, 0));
    // The pool is prepared from the copy, not from the template: preparing it sets the Pooler of
    // the tank it is given, and it takes the projectile to serve from that tank's bullet field.
    pool->StartPoolStandart(&copy);
    return *copy.GetComponent<game::atkTank>();
  }
  // Steps until the tank has fired `n` shots (or a time limit).
  void UntilShots(game::atkTank& t, int n) {
    // The limit is 1800 steps, or 30 s. Running into it is no failure here, so callers check
    // shotsFired themselves. Ask for no more shots than the volley holds: a tank that has finished
    // drives off and is removed, and the reference would dangle.
    for (int i = 0; i < 60 * 30 && t.shotsFired() < n; ++i) Steps(1);
  }
};

struct DelayCase {
  // Words that are searched for one by one, so "bullet fire" names a projectile with both
  // components.
  const char* kinds;
  // Seconds from the shot to its return; 0 means the return lands on the next frame and is checked
  // in a branch of its own.
  float delay;
};

class TankReturnDelay : public ::testing::TestWithParam<DelayCase> {};

// A projectile behaviour of no kind the tank knows.
struct Plain : engine::Behaviour<Plain> {};

GameObject& ProjectileOfKinds(Arena& a, const std::string& kinds) {
  GameObject& p = a.ProjectileTemplate<Plain>("shot " + kinds);
  // A bullet is recognised by the whole string or by the word with a space after it. So "bullet
  // fire" adds bullet and bullet_fire, "arrow light" adds arrow and bullet_light, and "plain" adds
  // nothing to the Plain behaviour the template already has.
  if (kinds.find("bullet ") != std::string::npos || kinds == "bullet") p.AddComponent<game::bullet>();
  if (kinds.find("arrow") != std::string::npos) p.AddComponent<game::arrow>();
  if (kinds.find("knife") != std::string::npos) p.AddComponent<game::knife>();
  if (kinds.find("fire") != std::string::npos) p.AddComponent<game::bullet_fire>();
  if (kinds.find("light") != std::string::npos) p.AddComponent<game::bullet_light>();
  return p;
}

TEST_P(TankReturnDelay, ByProjectileKind) {
  TankArena a;
  GameObject& shotT = ProjectileOfKinds(a, GetParam().kinds);
  // A volley of one shot keeps later shots from mixing with the one whose return is timed.
  game::atkTank& tank = a.Summon(a.TankTemplate(shotT, 1));
  a.UntilShots(tank, 1);
  ASSERT_EQ(tank.shotsFired(), 1);
  auto shots = a.ActiveShots();
  const float delay = GetParam().delay;
  if (delay == 0) {
    a.Steps(1);  // a return with no delay lands on the next frame
    EXPECT_TRUE(a.ActiveShots().empty()) << "returned at once";
    return;
  }
  ASSERT_EQ(shots.size(), 1u);
  Ref<GameObject> shot(*shots[0]);
  // For 5 s this is 298 steps, with the shot still out, and the 3 steps below reach 301, when it
  // must be back. For 0.5 s the numbers are 28 and 31.
  a.Steps(static_cast<int>(std::lround(delay * 60)) - 2);
  EXPECT_TRUE(shot->activeSelf());
  a.Steps(3);
  EXPECT_FALSE(shot->activeSelf());
}

// The two mixed cases fix the precedence: fire or light on a projectile wins over bullet or arrow,
// so the delay is 0.5 s and not 5.
INSTANTIATE_TEST_SUITE_P(Kinds, TankReturnDelay,
                         ::testing::Values(DelayCase{"bullet", 5}, DelayCase{"arrow", 5}, DelayCase{"knife", 5},
                                           DelayCase{"fire", 0.5f}, DelayCase{"light", 0.5f},
                                           DelayCase{"bullet fire", 0.5f}, DelayCase{"arrow light", 0.5f},
                                           DelayCase{"plain", 0}));

TEST(WeaponsTank, ABulletTakesTheTanksForceCoinsAndPoolAndIsLaunched) {
  TankArena a;
  GameObject& shellT = a.ProjectileTemplate<game::bullet>("shell");
  // The bullet's own 60 differs from the tank's 90 on purpose, because the order matters: the
  // launch uses the value the bullet held, and the tank's value is in the field afterwards. A
  // launch with 90 would have reached 15 m/s instead of 10.
  shellT.GetComponent<game::bullet>()->forceCount = 60;
  game::atkTank& tank = a.Summon(a.TankTemplate(shellT, 2));
  EXPECT_EQ(tank.Pooler.get(), a.pool) << "the pool hands itself to the tank";
  EXPECT_EQ(a.pool->GetProjectileToPool(), &shellT);
  a.UntilShots(tank, 1);
  ASSERT_EQ(a.ActiveShots().size(), 1u);
  GameObject& shot = *a.ActiveShots()[0];
  auto* b = shot.GetComponent<game::bullet>();
  EXPECT_EQ(b->forceCount, 90);
  EXPECT_EQ(b->scoreAtk, 33);
  EXPECT_EQ(b->Pooler.get(), a.pool);
  EXPECT_NEAR(shot.GetComponent<engine::Rigidbody>()->velocity().Length(), 10.0f, 0.05f)
      << "launched with the force the bullet held";
  EXPECT_EQ(a.flashes, 1);
}

TEST(WeaponsTank, ItStopsPastItsLineTurnsOnlyItsTurretThenDrivesBackAndGoes) {
  TankArena a;
  GameObject& shellT = a.ProjectileTemplate<game::bullet>("shell");
  game::atkTank& tank = a.Summon(a.TankTemplate(shellT, 3));
  // The tank is destroyed at the end of this test, so the last loop and check go through this
  // reference; the plain one must not be used after that.
  Ref<game::atkTank> alive(tank);
  a.Steps(1);
  ASSERT_NE(tank.turret(), nullptr);
  const Quat hullTurn = tank.transform().rotation();
  const Quat turretStart = tank.turret()->rotation();
  // About 30 steps should be enough to reach the line, and 120 leave room. The tank stops only
  // once it is past -5, so its x is compared with that value from above.
  for (int i = 0; i < 120 && !tank.stopped(); ++i) a.Steps(1);
  ASSERT_TRUE(tank.stopped()) << tank.transform().position().x;
  EXPECT_GT(tank.transform().position().x, -5.0f);
  EXPECT_EQ(tank.turret()->rotation(), turretStart) << "no turning on the way in";
  a.Steps(20);
  EXPECT_LT(std::abs(engine::Dot(tank.turret()->rotation(), turretStart)), 0.9999f) << "the turret turns";
  EXPECT_EQ(tank.transform().rotation(), hullTurn) << "the hull does not";
  a.UntilShots(tank, 3);
  EXPECT_FALSE(tank.stopped());
  EXPECT_LT(tank.speed, 0) << "backwards";
  // Driving back from -5 to the start at -8 takes about 30 steps at the same speed, so 120 are
  // ample for it to go beyond and be removed.
  for (int i = 0; i < 120 && alive; ++i) a.Steps(1);
  EXPECT_FALSE(alive) << "removed behind its start";
}

TEST(WeaponsTank, AVolleyOfZeroShotsNeverEnds) {
  TankArena a;
  GameObject& shellT = a.ProjectileTemplate<game::bullet>("shell");
  game::atkTank& tank = a.Summon(a.TankTemplate(shellT, 0, 0.1f));
  // With a pause of 0.1 s, 25 shots take a few seconds, well within the limit of UntilShots. A
  // volley that ended would have turned the speed negative and cleared stopped, which the last two
  // checks rule out.
  a.UntilShots(tank, 25);
  EXPECT_EQ(tank.shotsFired(), 25);
  EXPECT_TRUE(tank.stopped());
  EXPECT_GT(tank.speed, 0);
}

TEST(WeaponsTank, WithoutThePointNamedPlayerPoint1ItNeitherTurnsNorFiresNorLeaves) {
  TankArena a;
  // The tag stays, so a search by tag would still find this object; only the name no longer fits.
  a.headAim->SetName("playerPoint (2)");
  GameObject& shellT = a.ProjectileTemplate<game::bullet>("shell");
  game::atkTank& tank = a.Summon(a.TankTemplate(shellT, 1));
  a.Steps(1);
  ASSERT_NE(tank.turret(), nullptr);
  const Quat turretStart = tank.turret()->rotation();
  // Ten seconds are many times the pause of 0.5 s between shots. The volley is a single shot, so a
  // tank able to aim would long have fired and left.
  a.Steps(60 * 10);
  EXPECT_TRUE(tank.stopped());
  EXPECT_EQ(tank.shotsFired(), 0);
  EXPECT_EQ(a.flashes, 0);
  EXPECT_EQ(tank.turret()->rotation(), turretStart);
}

TEST(WeaponsTank, EachShotShakesTheMainCamera) {
  TankArena a;
  GameObject& shellT = a.ProjectileTemplate<game::bullet>("shell");
  // The pause of 1 s is longer than the shake of 0.5 s, so the 35 steps below end after the first
  // shake and before the second shot.
  game::atkTank& tank = a.Summon(a.TankTemplate(shellT, 2, 1.0f));
  auto* shake = a.camera->GetComponent<game::cameraJump>();
  a.UntilShots(tank, 1);
  EXPECT_TRUE(shake->shaking());
  a.Steps(35);
  EXPECT_FALSE(shake->shaking()) << "half a second per shot";
  EXPECT_EQ(a.camera->transform().localPosition(), Vec3::Zero());
  a.UntilShots(tank, 2);
  EXPECT_TRUE(shake->shaking());
}

// ----- placeholder -----

struct PlaceholderArena : TankArena {
  GameObject* spawn = nullptr;
  GameObject* gunTemplate = nullptr;
  GameObject* shell = nullptr;
  PlaceholderArena() {
    engine::World::BuildScope scope(world);
    spawn = &world.CreateObject("tankPoint");
    spawn->SetTag("tankPoint");
    spawn->transform().SetPosition({-9, 0, 3});
    spawn->transform().SetEulerAngles({0, 90, 0});
    shell = &ProjectileTemplate<game::bullet>("shell");
    // This tank has no muzzle, turret or effects: it is enough for arriving and preparing the
    // pool, not for firing. The builder reads shell through the captured arena, so shell must be
    // set before a tank is built.
    world.RegisterResource("atkTank", [this](engine::World&, GameObject& root) {
      root.SetTag("atkTank");
      auto& tank = root.AddComponent<game::atkTank>();
      tank.bullet = *shell;
      tank.speed = 6;
    });
    gunTemplate = &world.CreateTemplate("tank gun");
    gunTemplate->AddComponent<game::atkTankGun>().Pooler = pool;
  }
  GameObject& Place() {
    GameObject& g = world.Instantiate(*gunTemplate, {0, 0, -3}, Quat::Identity());
    // The summoning happens in the first step after the placeholder appears, so callers can look
    // for the tank as soon as this returns.
    Steps(1);
    return g;
  }
};

TEST(WeaponsTankGun, SummonsOneTankAtTheTankPointAndPreparesThePoolFromIt) {
  PlaceholderArena a;
  a.Place();
  auto tanks = a.world.FindGameObjectsWithTag("atkTank");
  ASSERT_EQ(tanks.size(), 1u);
  EXPECT_EQ(a.pool->GetProjectileToPool(), a.shell);
  EXPECT_EQ(tanks[0]->GetComponent<game::atkTank>()->Pooler.get(), a.pool);
  // The tank has already driven for one step, 6 / 60 = 0.1 m, so it is near the point and not
  // exactly on it.
  EXPECT_LT((tanks[0]->transform().position() - Vec3{-9, 0, 3}).Length(), 0.2f) << "from the tank point";
  a.Place();
  EXPECT_EQ(a.world.FindGameObjectsWithTag("atkTank").size(), 1u) << "none while one is out";
}

TEST(WeaponsTankGun, MouseUpRemovesThePlaceholderAtOnce) {
  PlaceholderArena a;
  Ref<GameObject> g(a.Place());
  g->SendMessage("mouseUp");
  a.Steps(1);
  EXPECT_FALSE(g);
  EXPECT_EQ(a.world.FindGameObjectsWithTag("atkTank").size(), 1u) << "the tank stays";
}

TEST(WeaponsTankGun, WithoutATankPointNoTankComes) {
  PlaceholderArena a;
  // An inactive object is not found by its tag, which is the same to the placeholder as having no
  // tank point at all.
  a.spawn->SetActive(false);
  a.Place();
  EXPECT_TRUE(a.world.FindGameObjectsWithTag("atkTank").empty());
  EXPECT_EQ(a.pool->GetProjectileToPool(), nullptr);
}

// ----- camera shake -----

TEST(WeaponsCameraJump, AShakeAskedForDuringAShakeTakesTheDisplacedPositionAsItsRest) {
  Arena a(false);
  GameObject& cam = a.world.CreateObject("cam");
  cam.transform().SetLocalPosition({1, 2, 3});
  auto& shake = cam.AddComponent<game::cameraJump>();
  shake.camera_jump();
  a.Steps(3);
  const Vec3 displaced = cam.transform().localPosition();
  // Without a real displacement the last check would prove nothing, since the old and the new rest
  // position would be the same. Only x and y are shaken; z stays exactly as it was.
  ASSERT_NE(displaced, (Vec3{1, 2, 3}));
  EXPECT_LE(std::abs(displaced.x - 1), shake.strength + 1e-5f);
  EXPECT_LE(std::abs(displaced.y - 2), shake.strength + 1e-5f);
  EXPECT_EQ(displaced.z, 3);
  shake.camera_jump();
  // One second outlasts the second shake, which takes half a second.
  a.Steps(60);
  EXPECT_FALSE(shake.shaking());
  EXPECT_EQ(cam.transform().localPosition(), displaced) << "it settles where the second shake began";
}

}  // namespace
