// Placed launchers: when they fire, where their projectiles go, how long they stay out, what
// they hand to the projectile, and how "mouseUp" ends them.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "support/weapons_fixture.h"

namespace {

using engine::GameObject;
using engine::Quat;
using engine::Vec3;
using weapons_test::Arena;
using weapons_test::kStep;

constexpr Vec3 kStand{0, 1.3f, -8};  // 8 m in front of the target, facing it

float AngleBetween(Vec3 a, Vec3 b) {
  float c = Dot(a.Normalized(), b.Normalized());
  // Rounding can push the dot product of two unit vectors slightly past 1, where acos gives NaN
  // and the comparisons in the tests would fail. The clamp keeps it in range. Pass no zero vector:
  // it has no direction to measure.
  return std::acos(engine::Clamp(c, -1.0f, 1.0f)) * engine::kRad2Deg;
}

// Steps one frame at a time and notes the physics step of every new shot.
std::vector<long> ShotSteps(Arena& a, int& shots, int frames) {
  std::vector<long> at;
  for (int i = 0; i < frames; ++i) {
    int before = shots;
    a.Steps(1);
    // A step is noted once, however many shots it brought. In a fresh arena the first call to
    // Steps runs physics step 1, so the lists in the tests start from 1.
    if (shots > before) at.push_back(a.world.fixedStepCount());
  }
  return at;
}

TEST(WeaponsLauncher, BowFiresOnItsFirstPhysicsStepThenOnTheFirstStepAfterEachInterval) {
  Arena a(false);
  int shots = 0;
  auto& arrowT = a.ProjectileTemplate<game::arrow>("arrow");
  auto& bowT = a.LauncherTemplate<game::bow>("bow", arrowT, 0.26f, 10, shots);
  a.Place(bowT, kStand);
  // The first shot comes on step 1, and adding 16 each time gives 17, 33 and 49. The 50 frames end
  // before the fifth shot, due on step 65.
  EXPECT_EQ(shots, 0) << "placing fires nothing before the first physics step";
  // 0.26 s is 15.6 steps: the interval rounds up to 16 steps.
  EXPECT_EQ(ShotSteps(a, shots, 50), (std::vector<long>{1, 17, 33, 49}));
}

TEST(WeaponsLauncher, IntervalIsMeasuredFromTheStepOfThePreviousShot) {
  struct Case {
    float atkCD;
    std::vector<long> steps;
  };
  // An interval rounds up to whole steps; no interval fires on every step.
  const Case cases[] = {{0.06f, {1, 5, 9, 13}}, {0.11f, {1, 8, 15}}, {0.0f, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}}};
  // At 60 steps a second 0.06 s is 3.6 steps and becomes 4, giving 1, 5, 9, 13; 0.11 s is 6.6 and
  // becomes 7, giving 1, 8, 15. The next shots would fall on 17 and 22, outside the 16 frames.
  for (const Case& c : cases) {
    // Each case gets a new arena, so that the step count starts again and no earlier gun adds
    // shots.
    Arena a(false);
    int shots = 0;
    auto& bulletT = a.ProjectileTemplate<game::bullet>("bullet");
    auto& gunT = a.LauncherTemplate<game::gun>("gun", bulletT, c.atkCD, 10, shots);
    a.Place(gunT, kStand);
    auto at = ShotSteps(a, shots, 16);
    EXPECT_EQ(at, c.steps) << "atkCD " << c.atkCD;
  }
}

TEST(WeaponsLauncher, ReleasedBeforeItsFirstStepFiresNothingAndIsRemovedTwoSecondsLater) {
  Arena a(false);
  int shots = 0;
  auto& arrowT = a.ProjectileTemplate<game::arrow>("arrow");
  auto& bowT = a.LauncherTemplate<game::bow>("bow", arrowT, 0.1f, 10, shots);
  engine::Ref<GameObject> placed(a.Place(bowT, kStand));
  // The release comes before any step has run. The bow would otherwise have fired on step 1, so a
  // count of zero shows that the release also cancels the first shot. The message carries an
  // argument here and none in the next test; the weapon takes both.
  EXPECT_TRUE(placed->SendMessage("mouseUp", &a.manager->gameObject()));
  a.Steps(110);  // 1.83 s
  EXPECT_EQ(shots, 0);
  ASSERT_TRUE(placed);
  EXPECT_LT(placed->transform().position().y, kStand.y - 1.0f) << "it drops under gravity";
  // Together with the 110 steps above this makes 125, or 2.08 s, just past the removal at 2 s. The
  // reference turns empty when the object is destroyed.
  a.Steps(15);  // past 2 s
  EXPECT_FALSE(placed);
}

TEST(WeaponsLauncher, MouseUpStopsFiringAndAimingAndDropsTheWeapon) {
  Arena a(false);
  int shots = 0;
  auto& bulletT = a.ProjectileTemplate<game::bullet>("bullet");
  auto& gunT = a.LauncherTemplate<game::gun>("gun", bulletT, 0.11f, 10, shots);
  engine::Ref<GameObject> placed(a.Place(gunT, kStand));
  // An interval of 0.11 s is 7 whole steps, so the shots fall on steps 1, 8 and 15, and the next
  // would be on 22, soon after the release.
  a.Steps(20);
  int firedWhileHeld = shots;
  EXPECT_EQ(firedWhileHeld, 3);
  auto* body = placed->GetComponent<engine::Rigidbody>();
  ASSERT_TRUE(body->isKinematic());
  placed->SendMessage("mouseUp");
  EXPECT_FALSE(body->isKinematic());
  EXPECT_TRUE(placed->GetComponent<game::gun>()->released());
  // One second is long enough for several more shots if firing went on, and short enough that the
  // dropped gun is not removed yet, as that happens 2 s after the release.
  a.Steps(60);
  EXPECT_EQ(shots, firedWhileHeld);
  ASSERT_TRUE(placed);
  EXPECT_LT(placed->transform().position().y, kStand.y - 0.5f);
}

TEST(WeaponsLauncher, TurnsToTheTargetEveryPhysicsStepWhileHeld) {
  Arena a(false);
  int shots = 0;
  auto& arrowT = a.ProjectileTemplate<game::arrow>("arrow");
  // With 10 s between shots only the first step fires; the rest of the test is about turning.
  auto& bowT = a.LauncherTemplate<game::bow>("bow", arrowT, 10, 10, shots);
  GameObject& placed = a.Place(bowT, {5, 1.3f, 0});
  a.Steps(1);
  EXPECT_LT(AngleBetween(placed.transform().forward(), weapons_test::kAimPoint - placed.transform().position()), 0.01f);
  // The new place is on the other side of the target, so the bow has to turn a long way within a
  // single step to pass the check below.
  placed.transform().SetPosition({0, 1.3f, 6});  // the finger moved it
  a.Steps(1);
  EXPECT_LT(AngleBetween(placed.transform().forward(), weapons_test::kAimPoint - placed.transform().position()), 0.01f);
}

TEST(WeaponsLauncher, GunAimsAtTheFirstTargetPoint) {
  Arena a(false);
  GameObject& second = a.world.CreateObject("playerPoint (1)");
  second.SetTag("playerPoint");
  // Seen from the first gun, this point lies about 20 degrees to the side of the first one, far
  // more than the 0.01 degrees allowed, so aiming at the wrong point cannot go unnoticed.
  second.transform().SetPosition({3, 1.3f, 0});
  int shots = 0;
  auto& bulletT = a.ProjectileTemplate<game::bullet>("bullet");
  auto& gunT = a.LauncherTemplate<game::gun>("gun", bulletT, 10, 10, shots);
  for (int i = 0; i < 8; ++i) {  // whatever point was drawn at start-up
    GameObject& placed = a.Place(gunT, kStand + Vec3{static_cast<float>(i), 0, 0});
    a.Steps(1);
    EXPECT_LT(AngleBetween(placed.transform().forward(), weapons_test::kAimPoint - placed.transform().position()), 0.01f);
    // The index drawn at start-up may name either point, yet it has no say in where the gun aims.
    // Eight guns give the draw several chances to pick the second one.
    int drawn = placed.GetComponent<game::gun>()->targetIndex();
    EXPECT_TRUE(drawn == 0 || drawn == 1);
  }
}

TEST(WeaponsLauncher, WithoutTargetPointsNeitherAimsNorFires) {
  Arena a(false);
  a.aim->SetActive(false);  // the tag search finds active objects only
  int shots = 0;
  auto& arrowT = a.ProjectileTemplate<game::arrow>("arrow");
  auto& bowT = a.LauncherTemplate<game::bow>("bow", arrowT, 0.1f, 10, shots);
  GameObject& placed = a.Place(bowT, kStand);
  // Half a second would hold about five shots at this interval. The rotation is still the one the
  // bow was placed with, so it never turned either.
  a.Steps(30);
  EXPECT_EQ(shots, 0);
  EXPECT_EQ(placed.transform().rotation(), Quat::Identity());
}

TEST(WeaponsLauncher, ShotWithoutAPoolIsAbandonedAndRetriedOnTheNextStep) {
  Arena a(false);
  int shots = 0;
  auto& arrowT = a.ProjectileTemplate<game::arrow>("arrow");
  auto& bowT = a.LauncherTemplate<game::bow>("bow", arrowT, 0.5f, 10, shots);
  // Not placed through the pool: the standard pool is empty and yields nothing.
  GameObject& placed = a.world.Instantiate(bowT, kStand, Quat::Identity());
  // The launcher knows its pool, but nothing has prepared that pool, so each request for a
  // projectile comes back empty. This is the failure the test needs.
  placed.GetComponent<game::bow>()->Pooler = a.pool;
  a.Steps(3);
  // Had a failed shot moved the timer on, the next try would have been half a second later, around
  // step 31, and the check after the pool is prepared would find no shot on step 4.
  EXPECT_EQ(placed.GetComponent<game::bow>()->nextShotTime(), 0.0f) << "the timer is not advanced";
  EXPECT_TRUE(a.ActiveShots().empty());
  a.pool->StartPoolStandart(&placed);
  a.Steps(1);
  EXPECT_EQ(a.ActiveShots().size(), 1u) << "the next physics step fires";
}

TEST(WeaponsLauncher, WithoutSpreadEveryShotLeavesAlongTheMuzzle) {
  Arena a(false);
  int shots = 0;
  auto& arrowT = a.ProjectileTemplate<game::arrow>("arrow");
  auto& bowT = a.LauncherTemplate<game::bow>("bow", arrowT, 0.05f, 30, shots);
  GameObject& placed = a.Place(bowT, kStand);
  a.Steps(1);
  auto fired = a.ActiveShots();
  ASSERT_EQ(fired.size(), 1u);
  // The muzzle is looked up by name under the placed copy, after the step in which the bow turned,
  // so it is the direction the shot left in.
  Quat muzzle = placed.transform().Find("firePoint")->rotation();
  EXPECT_LT(engine::Angle(fired[0]->transform().rotation(), muzzle), 0.01f);
  EXPECT_LT(AngleBetween(fired[0]->GetComponent<engine::Rigidbody>()->velocity(), weapons_test::kAimPoint - kStand), 0.01f);
}

// Spread: each Euler angle gets its own offset within +-piancha. A bow pushes before it spreads,
// so the arrow still flies along the muzzle; a gun spreads before the bullet's launch.
TEST(WeaponsLauncher, SpreadTurnsEachAngleWithinPianchaAfterTheBowsPushAndBeforeTheGunsLaunch) {
  for (bool isGun : {false, true}) {
    Arena a(false);
    int shots = 0;
    GameObject* launcherT;
    if (isGun) {
      auto& bulletT = a.ProjectileTemplate<game::bullet>("bullet");
      // Bullet and gun hold the same force, so the launch has the same speed whichever of the two
      // values it uses.
      bulletT.GetComponent<game::bullet>()->forceCount = 30;
      launcherT = &a.LauncherTemplate<game::gun>("gun", bulletT, 0.05f, 30, shots);
      launcherT->GetComponent<game::gun>()->piancha = 3;
    } else {
      auto& arrowT = a.ProjectileTemplate<game::arrow>("arrow");
      launcherT = &a.LauncherTemplate<game::bow>("bow", arrowT, 0.05f, 30, shots);
      launcherT->GetComponent<game::bow>()->piancha = 3;
    }
    GameObject& placed = a.Place(*launcherT, kStand);
    a.Steps(1);
    Vec3 muzzleEuler = placed.transform().Find("firePoint")->eulerAngles();
    Vec3 aim = weapons_test::kAimPoint - kStand;
    float largestTurn = 0, largestVelocityOffAim = 0;
    for (int shot = 0; shot < 8; ++shot) {
      // The interval is about 3 steps, so each round adds roughly one shot. All shots still out
      // are measured again each time; that does no harm, as only the largest deviation is kept.
      for (GameObject* s : a.ActiveShots()) {
        Vec3 e = s->transform().localEulerAngles();
        for (float d : {e.x - muzzleEuler.x, e.y - muzzleEuler.y, e.z - muzzleEuler.z}) {
          // Angles wrap at 360, so the plain difference can be far too large: 359 against 1 gives
          // 358, which remainder turns into -2, well within the spread.
          d = std::remainder(d, 360.0f);
          EXPECT_LE(std::fabs(d), 3.0f + 1e-3f);
          largestTurn = std::max(largestTurn, std::fabs(d));
        }
        Vec3 v = s->GetComponent<engine::Rigidbody>()->velocity();
        // A projectile that does not move yet has no direction, and AngleBetween would mean
        // nothing for it.
        if (v.SqrLength() > 0) largestVelocityOffAim = std::max(largestVelocityOffAim, AngleBetween(v, aim));
      }
      a.Steps(3);
    }
    // Staying below 3 degrees would also hold with no spread at all, so at least one angle must be
    // clearly off the muzzle.
    EXPECT_GT(largestTurn, 0.5f) << "spread applied";
    if (isGun) {
      EXPECT_GT(largestVelocityOffAim, 0.3f) << "the gun's bullet flies along its spread forward axis";
    } else {
      EXPECT_LT(largestVelocityOffAim, 0.01f) << "the bow's arrow flies along the muzzle";
    }
  }
}

// A projectile that carries both `bullet` and `arrow`: 3 s from a bow, 5 s from a gun. Fire and
// lightning: 3 s from a bow, 2 s from a gun.
TEST(WeaponsLauncher, ReturnDelayDependsOnLauncherAndProjectileKind) {
  enum class Kind { BulletAndArrow, Fire, Light };
  struct Case {
    bool gun;
    Kind kind;
    float seconds;
  };
  const Case cases[] = {{false, Kind::BulletAndArrow, 3}, {true, Kind::BulletAndArrow, 5}, {false, Kind::Fire, 3},
                        {true, Kind::Fire, 2},           {false, Kind::Light, 3},          {true, Kind::Light, 2}};
  for (const Case& c : cases) {
    Arena a(false);
    int shots = 0;
    GameObject* projectileT;
    if (c.kind == Kind::BulletAndArrow) {
      // One projectile with both components shows which delay the launcher picks when two kinds
      // fit, something a plain bullet or arrow would leave open.
      projectileT = &a.ProjectileTemplate<game::bullet>("both");
      projectileT->AddComponent<game::arrow>();
    } else if (c.kind == Kind::Fire) {
      projectileT = &a.ProjectileTemplate<game::bullet_fire>("fire", true);
    } else {
      projectileT = &a.ProjectileTemplate<game::bullet_light>("light", true);
    }
    GameObject& launcherT = c.gun ? a.LauncherTemplate<game::gun>("gun", *projectileT, 100, 1, shots)
                                  : a.LauncherTemplate<game::bow>("bow", *projectileT, 100, 1, shots);
    a.Place(launcherT, kStand);
    a.Steps(1);  // the shot, at 1/60 s
    ASSERT_EQ(a.ActiveShots().size(), 1u);
    // The delay counts from the step of the shot. For 3 s that is 180 steps: after 179 more the
    // projectile is still out, and the 180th brings it back. The interval of 100 s keeps a second
    // shot from hiding the return.
    int out = static_cast<int>(std::lround(c.seconds * 60));
    a.Steps(out - 1);
    EXPECT_EQ(a.ActiveShots().size(), 1u) << "gun " << c.gun << " kind " << int(c.kind) << ": still out";
    a.Steps(1);
    EXPECT_TRUE(a.ActiveShots().empty()) << "gun " << c.gun << " kind " << int(c.kind) << ": back after "
                                         << c.seconds << " s";
  }
}

TEST(WeaponsLauncher, LaunchersHandTheirCoinsToFireAndLightningAndBowsAlsoTheForceToArrows) {
  struct Case {
    bool gun;
    int kind;  // 0 arrow, 1 fire, 2 light, 3 bullet
  };
  // The last case is the exception: a bow firing a bullet hands nothing over. A gun firing a
  // bullet has its own test below.
  for (Case c : {Case{false, 0}, Case{false, 1}, Case{false, 2}, Case{true, 1}, Case{true, 2}, Case{false, 3}}) {
    Arena a(false);
    int shots = 0;
    GameObject* projectileT;
    switch (c.kind) {
      case 0: projectileT = &a.ProjectileTemplate<game::arrow>("arrow"); break;
      case 1: projectileT = &a.ProjectileTemplate<game::bullet_fire>("fire", true); break;
      case 2: projectileT = &a.ProjectileTemplate<game::bullet_light>("light", true); break;
      default: projectileT = &a.ProjectileTemplate<game::bullet>("bullet"); break;
    }
    GameObject& launcherT = c.gun ? a.LauncherTemplate<game::gun>("gun", *projectileT, 100, 44, shots)
                                  : a.LauncherTemplate<game::bow>("bow", *projectileT, 100, 44, shots);
    // 23 and 44 differ from the bullet's own 10 and 0, so a value that was handed over can be told
    // from one that was left alone.
    if (c.gun)
      launcherT.GetComponent<game::gun>()->scoreAtk = 23;
    else
      launcherT.GetComponent<game::bow>()->scoreAtk = 23;
    a.Place(launcherT, kStand);
    a.Steps(1);
    ASSERT_EQ(a.ActiveShots().size(), 1u);
    GameObject& s = *a.ActiveShots()[0];
    // The checks go by the components the shot carries and not by the case number, so a projectile
    // of two kinds would be checked for both.
    if (auto* p = s.GetComponent<game::arrow>()) {
      EXPECT_EQ(p->scoreAtk, 23);
      EXPECT_EQ(p->forceCount, 44.0f);
    }
    if (auto* p = s.GetComponent<game::bullet_fire>()) {
      EXPECT_EQ(p->scoreAtk, 23);
    }
    if (auto* p = s.GetComponent<game::bullet_light>()) {
      EXPECT_EQ(p->scoreAtk, 23);
    }
    if (auto* p = s.GetComponent<game::bullet>()) {
      EXPECT_EQ(p->scoreAtk, 10) << "a bow leaves a bullet its own values";
      EXPECT_EQ(p->forceCount, 0.0f);
    }
  }
}

TEST(WeaponsLauncher, GunHandsItsPoolForceAndCoinsToTheBullet) {
  Arena a(false);
  int shots = 0;
  auto& bulletT = a.ProjectileTemplate<game::bullet>("bullet");
  auto& gunT = a.LauncherTemplate<game::gun>("gun", bulletT, 100, 33, shots);
  gunT.GetComponent<game::gun>()->scoreAtk = 4;
  a.Place(gunT, kStand);
  a.Steps(1);
  ASSERT_EQ(a.ActiveShots().size(), 1u);
  auto* b = a.ActiveShots()[0]->GetComponent<game::bullet>();
  EXPECT_EQ(b->Pooler.get(), a.pool);
  EXPECT_EQ(b->forceCount, 33.0f);
  EXPECT_EQ(b->scoreAtk, 4);
}

TEST(WeaponsLauncher, CopyOfALauncherFiresFromItsOwnMuzzle) {
  Arena a(false);
  int shots = 0;
  auto& bulletT = a.ProjectileTemplate<game::bullet>("bullet");
  auto& gunT = a.LauncherTemplate<game::gun>("gun", bulletT, 100, 10, shots);
  GameObject& copy = a.Place(gunT, kStand);
  auto* g = copy.GetComponent<game::gun>();
  // The template's firePoint refers to the template's own child. Copying has to redirect it to the
  // matching child of the copy, or the copy would fire from the template's muzzle.
  ASSERT_TRUE(g->firePoint);
  EXPECT_EQ(&g->firePoint->gameObject(), &copy.transform().Find("firePoint")->gameObject());
  EXPECT_EQ(g->bullet.get(), &bulletT) << "references outside the template stay";
  EXPECT_EQ(g->Pooler.get(), a.pool) << "the pool handed itself to the template before the copy";
  a.Steps(1);
  ASSERT_EQ(a.ActiveShots().size(), 1u);
  // The bullet may already have flown for part of the step, so it is compared with the muzzle
  // within half a metre and not exactly.
  EXPECT_LT(Distance(a.ActiveShots()[0]->transform().position(), copy.transform().Find("firePoint")->position()), 0.5f);
}

// A held launcher is kinematic and has no collider of its own: nothing can touch it, so the
// physics world leaves it out until a joint holds it; dropped, it falls without entering it.
TEST(WeaponsLauncher, HeldLauncherStaysOutOfThePhysicsWorldUntilItDropsOrIsJointed) {
  // The body count goes 1 for the first shot, 2 with the second gun's shot, then 4 when the hook
  // and the gun it holds join. No shot leaves the count meanwhile: the test lasts 13 steps, far
  // less than a bullet's time out.
  Arena a(false);
  int shots = 0;
  auto& bulletT = a.ProjectileTemplate<game::bullet>("bullet");
  auto& gunT = a.LauncherTemplate<game::gun>("gun", bulletT, 100, 10, shots);
  GameObject& held = a.Place(gunT, kStand);
  a.Steps(1);
  ASSERT_EQ(a.ActiveShots().size(), 1u);
  const int withShot = a.physics->bodyCount();
  EXPECT_EQ(withShot, 1) << "only the shot";
  GameObject& other = a.Place(gunT, kStand + Vec3{2, 0, 0});
  a.Steps(1);
  EXPECT_EQ(a.physics->bodyCount(), withShot + 1) << "the second gun's shot, not the gun";

  GameObject& hook = a.world.CreateObject("hook");
  hook.transform().SetPosition(kStand + Vec3{2, 1, 0});
  hook.AddComponent<engine::Rigidbody>();
  hook.AddComponent<engine::SphereCollider>().SetRadius(0.1f);
  // Until now the second gun was left out of the physics world, as it can touch nothing. The joint
  // needs a body to hold, so this connection brings the gun in although it is still held.
  hook.AddComponent<engine::HingeJoint>().SetConnectedBody(other.GetComponent<engine::Rigidbody>());
  a.Steps(1);
  EXPECT_EQ(a.physics->bodyCount(), withShot + 3) << "the hook and the gun it holds";

  held.SendMessage("mouseUp");
  float y = held.transform().position().y;
  a.Steps(10);
  // With no collider of its own it touches nothing: it falls by the engine's own step, out of
  // Bullet's world.
  EXPECT_EQ(a.physics->bodyCount(), withShot + 3) << "the dropped gun falls outside Bullet's world";
  // Ten steps are a sixth of a second, in which a free fall covers about 0.14 m. The limit of 0.1
  // m leaves little room, so fewer steps would need a smaller one.
  EXPECT_LT(held.transform().position().y, y - 0.1f);
}

}  // namespace
