// Effect projectiles: the particle body and muzzle flash a launch gives a bullet, and what its
// first contact does (impact, trails left behind, the bullet back to the pool, coins for a body
// hit, a "Destructible" object removed), for each of the three variants.
#include <gtest/gtest.h>

#include "engine/anim/particle_system.h"
#include "game/weapons/DorvatProjectileScript.h"
#include "game/weapons/KeswinProjectileScript.h"
#include "game/weapons/VardelProjectileScript.h"
#include "support/weapons_fixture.h"

namespace {

using engine::GameObject;
using engine::Ref;
using engine::Vec3;
using weapons_test::Arena;

// Both launcher tests put the weapon here. Their wall is centred at z = -5 and is 2 deep, so its
// near face is at z = -6, 2 units in front of the weapon and at the same height.
constexpr Vec3 kStand{0, 1.3f, -8};

// Builds a contact by hand for tests that call the handlers directly. It fills in no contact
// points and no collider of the bullet itself, so what these tests check cannot depend on where
// the bullet was touched.
engine::Collision ContactWith(GameObject& other) {
  engine::Collision c;
  c.gameObject = &other;
  c.transform = &other.transform();
  c.collider = other.GetComponent<engine::Collider>();
  return c;
}

// Effect templates, counted as they are copied, and a bullet template carrying script K.
template <class K>
struct EffectBullet {
  explicit EffectBullet(Arena& a) {
    // Flash gets the counter itself, not its value: the counts rise later, when the world copies
    // the template. The glow template is a plain one and is not counted.
    impact = &a.Flash("impact", impacts);
    muzzle = &a.Flash("muzzle", flashes);
    glow = &a.world.CreateTemplate("glow");
    glow->AddComponent<engine::ParticleSystem>();
    // Three children for three fates: "FireTrail" is listed in trailParticles below, "GlowTrail"
    // has "Trail" in its name but is not listed, and "Sparks" is neither, so it should stay on the
    // particle body.
    for (const char* name : {"FireTrail", "Sparks", "GlowTrail"})
      a.world.CreateObject(name, &glow->transform()).AddComponent<engine::ParticleSystem>();
    tpl = &a.ProjectileTemplate<game::bullet>("effect bullet");
    tpl->GetComponent<game::bullet>()->forceCount = 60;
    tpl->GetComponent<game::bullet>()->scoreAtk = 12;
    K& s = tpl->AddComponent<K>();
    s.impactParticle = *impact;
    s.projectileParticle = *glow;
    s.muzzleParticle = *muzzle;
    // The entry refers to the child of the template, not to one of a copied body. The script has
    // to find the matching child in its own copy by name, which is why an entry whose name fits no
    // child can be skipped.
    s.trailParticles.emplace_back(glow->transform().Find("FireTrail")->gameObject());
  }
  K& Script(GameObject& shot) { return *shot.GetComponent<K>(); }
  // A started copy standing still at `where` (no pool: nothing returns it).
  GameObject& Standing(Arena& a, Vec3 where) {
    GameObject& shot = a.world.Instantiate(*tpl, where, engine::Quat::Identity());
    // Without this the force of the launch would carry the bullet off, and the expected positions
    // and axes would no longer hold.
    shot.GetComponent<engine::Rigidbody>()->SetIsKinematic(true);
    // This step runs the script's start, which makes the particle body and the muzzle flash.
    // Callers can read particleBody() and muzzleFlash() as soon as they have the bullet.
    a.Steps(1);
    return shot;
  }

  // The flash templates go on counting into these two after the constructor has ended, so an
  // EffectBullet must stay where it was built for as long as its arena runs.
  int impacts = 0, flashes = 0;
  GameObject* impact = nullptr;
  GameObject* muzzle = nullptr;
  GameObject* glow = nullptr;
  GameObject* tpl = nullptr;
};

// ----- the variant table -----

struct Variant {
  // The test asks only whether this is above 0, plus fixed checks at about 2.2 s and 3.1 s. A new
  // row with a delay other than 0 or 3 needs new check times too.
  float bodyDelay;     // seconds the particle body outlives the contact
  bool sweepsTrails;   // other "Trail" effects of the bullet are left behind for 2 s
  bool faceAwayFromOrigin;  // impact up axis: the bullet's position scaled to 1 (else impactNormal)
};
// The fallback row is all zero and false. A script added to Kinds without a row of its own
// compiles and is then tested against these values, so add both together.
template <class K>
constexpr Variant kVariant{};
// With no delay and no sweep, "GlowTrail" is still a child of the particle body at the contact and
// disappears with it.
template <>
constexpr Variant kVariant<game::VardelProjectileScript>{0, false, false};
template <>
constexpr Variant kVariant<game::KeswinProjectileScript>{3, true, true};
template <>
constexpr Variant kVariant<game::DorvatProjectileScript>{3, true, false};

template <class K>
class EffectVariant : public ::testing::Test {};
using Kinds = ::testing::Types<game::VardelProjectileScript, game::KeswinProjectileScript, game::DorvatProjectileScript>;
// Each TYPED_TEST of this suite runs once per type in Kinds, with TypeParam as the script.
TYPED_TEST_SUITE(EffectVariant, Kinds);

// Follows one contact through its whole life. The checks stand just before and just after each
// lifetime ends: 2 s for swept trails, 3 s for named trails and a delayed body, 5 s for the
// impact.
TYPED_TEST(EffectVariant, ContactFollowsItsRowOfTheVariantTable) {
  using K = TypeParam;
  const Variant row = kVariant<K>;
  Arena a(false);
  EffectBullet<K> fx(a);
  // Set on the template so that the copy made next carries it. The requires test lets a script
  // without an impactNormal member compile. The x axis is chosen because an unrotated impact has
  // its up axis along y and would fail.
  if constexpr (requires(K & k) { k.impactNormal; }) fx.tpl->template GetComponent<K>()->impactNormal = Vec3{1, 0, 0};
  // The distance from the origin is 5, so scaling the position to length 1 gives (0, 0.6, 0.8),
  // the axis expected when the row faces away from the origin.
  GameObject& shot = fx.Standing(a, {0, 3, 4});
  K& s = fx.Script(shot);
  Ref<GameObject> body(s.particleBody());
  ASSERT_TRUE(body);
  EXPECT_EQ(body->transform().parent(), &shot.transform());
  // These are looked up before the contact, since a detached trail can no longer be found through
  // the body. A Ref turns false once its object is removed, so it can be tested later without
  // touching a dead object.
  Ref<GameObject> named(body->transform().Find("FireTrail")->gameObject());
  Ref<GameObject> sparks(body->transform().Find("Sparks")->gameObject());
  Ref<GameObject> swept(body->transform().Find("GlowTrail")->gameObject());
  GameObject& wall = a.world.CreateObject("wall");

  // The call goes to the bullet, not to the script. That s.collided() turns true shows that the
  // bullet passes its contact on.
  shot.GetComponent<game::bullet>()->OnCollisionEnter(ContactWith(wall));
  ASSERT_TRUE(s.collided());
  ASSERT_TRUE(s.lastImpact());
  const Vec3 up = s.lastImpact()->transform().up();
  const Vec3 expectedUp = row.faceAwayFromOrigin ? Vec3{0, 0.6f, 0.8f} : Vec3{1, 0, 0};
  EXPECT_LT(Distance(up, expectedUp), 1e-4f) << "impact up axis";
  EXPECT_EQ(named->transform().parent(), nullptr) << "the named trail is left where it stands";
  EXPECT_EQ(sparks->transform().parent(), &body->transform());
  EXPECT_EQ(swept->transform().parent() == nullptr, row.sweepsTrails) << "the sweep of other Trail effects";

  // Removal takes effect in a step, so a body with no delay is gone only after this one.
  a.Steps(1);
  EXPECT_EQ(static_cast<bool>(body), row.bodyDelay > 0) << "particle body after the contact";
  EXPECT_TRUE(named);
  a.world.RunFor(1.9f, weapons_test::kStep);  // 1.9 s after the contact
  EXPECT_TRUE(named);
  EXPECT_EQ(static_cast<bool>(swept), row.sweepsTrails) << "a swept trail lives 2 s; otherwise it went with the body";
  // About 2.2 s after the contact: past the 2 s of a swept trail but short of the 3 s of the named
  // trail and the delayed body.
  a.world.RunFor(0.3f, weapons_test::kStep);
  EXPECT_FALSE(swept);
  EXPECT_TRUE(named);
  EXPECT_EQ(static_cast<bool>(body), row.bodyDelay > 0);
  a.world.RunFor(0.9f, weapons_test::kStep);  // 3.1 s
  EXPECT_FALSE(named) << "a named trail lives 3 s";
  EXPECT_FALSE(body);
  EXPECT_TRUE(s.lastImpact());
  a.world.RunFor(2.0f, weapons_test::kStep);  // 5.1 s
  EXPECT_FALSE(s.lastImpact()) << "the impact lives 5 s";
  EXPECT_EQ(fx.impacts, 1);
  EXPECT_TRUE(shot.activeSelf()) << "no pool: the bullet stays out";
}

// A body hit pays the bullet's coins once and drops the bullet with nothing left on it; the
// bullet goes back to its pool right after.
TYPED_TEST(EffectVariant, BodyHitPaysOnceDropsTheBulletAndReturnsIt) {
  using K = TypeParam;
  Arena a(true);
  EffectBullet<K> fx(a);
  // The template must be complete before this call, because the pool fills itself from it.
  a.pool->StartPool(fx.tpl, false);
  GameObject* shot = a.pool->GetPooledProjectile(fx.tpl, false);
  ASSERT_NE(shot, nullptr);
  shot->transform().SetPosition({0, 1.3f, -3});
  shot->SetActive(true);
  // Stands in for the gun, which would set the pool. With no pool here the script would skip its
  // own return and the last checks would fail.
  shot->GetComponent<game::bullet>()->Pooler = a.pool;
  a.Steps(1);
  // Makes sure there is a particle body to lose; otherwise the later check for 0 children would
  // prove nothing.
  ASSERT_GT(shot->transform().childCount(), 0);
  auto* b = shot->GetComponent<game::bullet>();
  b->OnCollisionEnter(ContactWith(*a.bodyPart));
  EXPECT_EQ(a.manager->coinCount, 12);
  EXPECT_FALSE(shot->GetComponent<engine::Collider>()->enabled());
  EXPECT_TRUE(shot->GetComponent<engine::Rigidbody>()->useGravity());
  EXPECT_TRUE(shot->activeSelf()) << "the rest of the contact runs on an active bullet";
  // A second contact before any step has run. The bullet is still active, so the script itself has
  // to refuse it: 12 coins, not 24.
  b->OnCollisionEnter(ContactWith(*a.bodyPart));
  a.Steps(1);
  EXPECT_EQ(a.manager->coinCount, 12) << "paid once";
  EXPECT_EQ(shot->transform().childCount(), 0) << "the particle body and every other child are gone";
  // The children go in the first step and the bullet goes back in the second, so the two are
  // checked one step apart.
  a.Steps(1);
  EXPECT_FALSE(shot->activeSelf()) << "back in the pool";
  EXPECT_FALSE(b->hitDO) << "an effect bullet never sets the bullet's own flag";
}

TYPED_TEST(EffectVariant, AHitOnADestructibleObjectRemovesItAndPaysNothing) {
  using K = TypeParam;
  Arena a(false);
  EffectBullet<K> fx(a);
  GameObject& crate = a.world.CreateObject("crate");
  crate.SetTag("Destructible");
  crate.AddComponent<engine::BoxCollider>();
  GameObject& post = a.world.CreateObject("post");
  Ref<GameObject> crateRef(crate), postRef(post);
  GameObject& first = fx.Standing(a, {0, 1, 0});
  first.GetComponent<game::bullet>()->OnCollisionEnter(ContactWith(crate));
  // A second bullet is needed because a script ignores contacts after its first until it is
  // launched again.
  GameObject& second = fx.Standing(a, {0, 1, 1});
  second.GetComponent<game::bullet>()->OnCollisionEnter(ContactWith(post));
  a.Steps(1);
  EXPECT_FALSE(crateRef);
  EXPECT_TRUE(postRef) << "only objects tagged \"Destructible\"";
  EXPECT_EQ(a.manager->coinCount, 0);
  EXPECT_EQ(fx.impacts, 2) << "every contact shows its impact";
}

// ----- launch and muzzle flash -----

TEST(WeaponsEffectProjectile, ASecondLaunchWithinOneAndAHalfSecondsMakesNoSecondMuzzleFlash) {
  Arena a(false);
  EffectBullet<game::DorvatProjectileScript> fx(a);
  GameObject& shot = fx.Standing(a, {0, 1, 0});
  auto& s = fx.Script(shot);
  EXPECT_EQ(fx.flashes, 1);
  Ref<GameObject> flash(s.muzzleFlash());
  EXPECT_EQ(flash->transform().parent(), nullptr) << "the flash stands on its own";
  // 1.4 s is just inside the flash's life of 1.5 s, so the relaunch that follows finds the first
  // flash still there.
  a.world.RunFor(1.4f, weapons_test::kStep);
  s.StartParticle();
  EXPECT_EQ(fx.flashes, 1) << "the first flash still shows";
  // The relaunch makes a new particle body, and the old one goes in this step. Counting the
  // children before it could show both.
  a.Steps(1);
  EXPECT_EQ(shot.transform().childCount(), 1) << "one particle body rides on the bullet";
  a.world.RunFor(0.2f, weapons_test::kStep);
  EXPECT_FALSE(flash) << "a flash lives 1.5 s";
  s.StartParticle();
  EXPECT_EQ(fx.flashes, 2);
  a.Steps(1);
  EXPECT_EQ(shot.transform().childCount(), 1);
}

TEST(WeaponsEffectProjectile, ALaunchRearmsTheScriptAfterItsContact) {
  Arena a(false);
  EffectBullet<game::VardelProjectileScript> fx(a);
  GameObject& shot = fx.Standing(a, {0, 1, 0});
  auto& s = fx.Script(shot);
  GameObject& wall = a.world.CreateObject("wall");
  // Calls the script directly, so its own guard is tested without the bullet in between. Of the
  // three contacts in this test, the first and the one after launch() show an impact.
  s.OnBulletContact(ContactWith(wall));
  s.OnBulletContact(ContactWith(wall));
  EXPECT_EQ(fx.impacts, 1) << "a disarmed script ignores later contacts";
  shot.GetComponent<game::bullet>()->launch();
  EXPECT_FALSE(s.collided());
  s.OnBulletContact(ContactWith(wall));
  EXPECT_EQ(fx.impacts, 2);
}

TEST(WeaponsEffectProjectile, TrailEntriesThatNameNoChildAreSkippedAndNoEntriesLeaveNothingBehind) {
  Arena a(false);
  EffectBullet<game::VardelProjectileScript> fx(a);
  GameObject& stray = a.world.CreateTemplate("NoSuchTrail");
  auto& s = *fx.tpl->GetComponent<game::VardelProjectileScript>();
  // Put in front of the "FireTrail" entry, so a script that stopped at the first name it could not
  // find would leave the fire trail attached and fail.
  s.trailParticles.insert(s.trailParticles.begin(), engine::Ref<GameObject>(stray));
  s.trailParticles.emplace_back();  // an empty entry
  GameObject& named = fx.Standing(a, {0, 1, 0});
  GameObject& wall = a.world.CreateObject("wall");
  Ref<GameObject> fire(fx.Script(named).particleBody()->transform().Find("FireTrail")->gameObject());
  fx.Script(named).OnBulletContact(ContactWith(wall));
  EXPECT_EQ(fire->transform().parent(), nullptr) << "the entry that names a child still counts";

  // Changes the template, so only bullets copied after this have no entries; the next one is such
  // a copy.
  s.trailParticles.clear();
  GameObject& bare = fx.Standing(a, {0, 1, 2});
  Ref<GameObject> body(fx.Script(bare).particleBody());
  Ref<GameObject> kept(body->transform().Find("FireTrail")->gameObject());
  fx.Script(bare).OnBulletContact(ContactWith(wall));
  EXPECT_EQ(kept->transform().parent(), &body->transform()) << "nothing detached";
  a.Steps(1);
  EXPECT_FALSE(kept) << "it went with the particle body";
}

// A gun sets its bullet's pool; its first contact sends the bullet back within a frame.
TEST(WeaponsEffectProjectile, AGunBulletsFirstContactEndsItsFlightAndReturnsItToThePool) {
  Arena a(false);
  GameObject& wall = a.world.CreateObject("wall");
  wall.transform().SetPosition({0, 1.3f, -5});
  wall.AddComponent<engine::BoxCollider>().SetSize({4, 4, 2});
  EffectBullet<game::KeswinProjectileScript> fx(a);
  int shots = 0;
  auto& gunT = a.LauncherTemplate<game::gun>("effect gun", *fx.tpl, 10, 60, shots);
  a.Place(gunT, kStand);
  a.Steps(1);
  ASSERT_EQ(a.ActiveShots().size(), 1u);
  GameObject& shot = *a.ActiveShots()[0];
  EXPECT_EQ(fx.flashes, 1) << "a fresh bullet launched twice flashes once";
  EXPECT_EQ(shot.transform().childCount(), 1);
  auto& s = fx.Script(shot);
  int frames = 0;
  // The limit of 120 frames, about 2 s, turns a miss into a failed assertion instead of an endless
  // loop.
  while (!s.collided() && frames < 120) {
    a.Steps(1);
    ++frames;
  }
  ASSERT_TRUE(s.collided());
  a.Steps(1);
  EXPECT_FALSE(shot.activeSelf()) << "returned within a frame of its contact";
  // The pool's reset also puts the bullet back at the origin.
  EXPECT_EQ(shot.transform().position(), Vec3::Zero());
}

// A bow sets no pool in its projectile: the script skips its own return, and the bow's
// scheduled return brings the bullet back.
TEST(WeaponsEffectProjectile, WithoutAPoolTheLaunchersScheduledReturnBringsTheBulletBack) {
  Arena a(false);
  GameObject& wall = a.world.CreateObject("wall");
  wall.transform().SetPosition({0, 1.3f, -5});
  wall.AddComponent<engine::BoxCollider>().SetSize({4, 4, 2});
  EffectBullet<game::DorvatProjectileScript> fx(a);
  int shots = 0;
  auto& bowT = a.LauncherTemplate<game::bow>("effect bow", *fx.tpl, 10, 60, shots);
  a.Place(bowT, kStand);
  a.Steps(1);
  ASSERT_EQ(a.ActiveShots().size(), 1u);
  GameObject& shot = *a.ActiveShots()[0];
  ASSERT_FALSE(shot.GetComponent<game::bullet>()->Pooler);
  // One second is plenty to reach the wall. With a pool set, the bullet would be inactive by now,
  // as in the gun test.
  a.Steps(60);
  ASSERT_TRUE(fx.Script(shot).collided());
  EXPECT_TRUE(shot.activeSelf()) << "no pool to go back to yet";
  // Together with the 61 steps before it this comes to just over 5 s since the bow was placed.
  a.world.RunFor(4.0f, weapons_test::kStep);  // the bow's 5 s return for a bullet
  EXPECT_FALSE(shot.activeSelf());
}

}  // namespace
