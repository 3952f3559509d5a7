// The object pool: standard and auto-fire pools, growth, delayed returns and the reset.
#include <gtest/gtest.h>

#include "game/weapons/arrow.h"
#include "game/weapons/bow.h"
#include "game/weapons/bullet.h"
#include "game/weapons/bullet_fire.h"
#include "game/weapons/bullet_light.h"
#include "game/weapons/gun.h"
#include "support/arena_scene.h"

namespace {

using arena_test::ArenaScene;
using engine::GameObject;

// Each test builds its own scene, and the pool under test is the one that scene already holds. The
// scene must be declared before the reference, because members are initialised in declaration
// order and the reference is taken from it.
struct Pool : ::testing::Test {
  ArenaScene s;
  game::ObjectsPooler& pool = *s.pool;

  // The base projectile has no launcher or hit script. The caller adds the script component, and
  // the tests later look for that component to tell which kind a pool holds.
  GameObject& Projectile(const std::string& name) {
    GameObject& p = s.world.CreateTemplate(name);
    auto& body = p.AddComponent<engine::Rigidbody>();
    body.SetMass(0.1f);
    // Gravity starts off, and the reset test relies on this when it expects a returned projectile
    // to have gravity off again.
    body.SetUseGravity(false);
    p.AddComponent<engine::SphereCollider>().SetRadius(0.05f);
    return p;
  }
  GameObject& ArrowTemplate() {
    GameObject& p = Projectile("arrow");
    p.AddComponent<game::arrow>();
    return p;
  }
  GameObject& BulletTemplate() {
    GameObject& p = Projectile("bullet");
    p.AddComponent<game::bullet>();
    return p;
  }
  // Works for launcher components that have a projectile reference and a cooldown field. The
  // reference is what leads the pool from a weapon to the template it copies.
  template <class Launcher>
  GameObject& LauncherTemplate(const std::string& name, GameObject& projectile) {
    GameObject& w = s.world.CreateTemplate(name);
    w.AddComponent<engine::Rigidbody>().SetIsKinematic(true);
    auto& l = w.AddComponent<Launcher>();
    l.bullet = projectile;
    l.atkCD = 100;  // no second shot in these tests
    return w;
  }
  // Raw pointers are enough to compare identity and order while the objects live. Where a test
  // expects objects to be destroyed it holds Refs instead, which turn false rather than dangle.
  std::vector<GameObject*> Objects(const game::ObjectsPooler::PoolList& list) {
    std::vector<GameObject*> out;
    for (auto& r : list) out.push_back(r.get());
    return out;
  }
};

TEST_F(Pool, AFirstStandardStartMakesTenInactiveCopiesAtTheOriginAndHandsThePoolOver) {
  s.Frames(1);
  GameObject& arrowTpl = ArrowTemplate();
  GameObject& bowTpl = LauncherTemplate<game::bow>("bow", arrowTpl);
  pool.StartPoolStandart(&bowTpl);
  ASSERT_EQ(pool.ProjectilePool.size(), 10u);
  for (GameObject* o : Objects(pool.ProjectilePool)) {
    ASSERT_NE(o, nullptr);
    EXPECT_FALSE(o->activeSelf());
    EXPECT_NE(o->GetComponent<game::arrow>(), nullptr);
    EXPECT_EQ(o->transform().position(), engine::Vec3::Zero());
    EXPECT_EQ(o->transform().parent(), nullptr);
  }
  // The pool keeps the projectile template itself, not one of the copies, and the start also
  // writes the pool into the launcher it was given.
  EXPECT_EQ(pool.GetProjectileToPool(), &arrowTpl);
  EXPECT_EQ(bowTpl.GetComponent<game::bow>()->Pooler.get(), &pool);
}

TEST_F(Pool, AStartWithTheSameKindChangesNothingAndAnotherKindReplacesEveryObject) {
  s.Frames(1);
  GameObject& arrowTpl = ArrowTemplate();
  GameObject& bulletTpl = BulletTemplate();
  GameObject& bowTpl = LauncherTemplate<game::bow>("bow", arrowTpl);
  GameObject& gunTpl = LauncherTemplate<game::gun>("gun", bulletTpl);
  pool.StartPoolStandart(&bowTpl);
  std::vector<GameObject*> before = Objects(pool.ProjectilePool);
  pool.StartPoolStandart(&bowTpl);
  // The same pointers in the same order show that the second start rebuilt nothing, so projectiles
  // already in flight would survive it.
  EXPECT_EQ(Objects(pool.ProjectilePool), before);

  // One arrow in flight.
  GameObject* flying = pool.GetPooledProjectile(&arrowTpl, false);
  flying->SetActive(true);
  engine::Ref<GameObject> inFlight(flying);
  // The list is copied before the start replaces it, so that the old objects can still be watched
  // afterwards.
  std::vector<engine::Ref<GameObject>> old(pool.ProjectilePool.begin(), pool.ProjectilePool.end());
  pool.StartPoolStandart(&gunTpl);
  // A frame passes before the check, so the old objects need not be gone by the time the call
  // returns.
  s.Frames(1);
  EXPECT_FALSE(inFlight);
  for (auto& r : old) EXPECT_FALSE(r);
  ASSERT_EQ(pool.ProjectilePool.size(), 10u);
  EXPECT_NE(pool.ProjectilePool[0]->GetComponent<game::bullet>(), nullptr);
  EXPECT_EQ(pool.GetProjectileToPool(), &bulletTpl);
}

TEST_F(Pool, TheEleventhDrawWithoutReturnsGrowsThePoolByOne) {
  s.Frames(1);
  GameObject& arrowTpl = ArrowTemplate();
  GameObject& bowTpl = LauncherTemplate<game::bow>("bow", arrowTpl);
  pool.StartPoolStandart(&bowTpl);
  std::vector<GameObject*> drawn;
  for (int i = 0; i < 10; ++i) {
    GameObject* o = pool.GetPooledProjectile(&arrowTpl, false);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o, pool.ProjectilePool[static_cast<size_t>(i)].get()) << "first free object, in order";
    // A draw returns an inactive object and leaves it inactive. Activating it is what marks it as
    // taken: without this line each draw would return the same first entry.
    o->SetActive(true);
    drawn.push_back(o);
  }
  EXPECT_EQ(pool.ProjectilePool.size(), 10u);
  // All ten entries are active now, so no free one is left and the pool appends a new copy,
  // inactive like the others.
  GameObject* eleventh = pool.GetPooledProjectile(&arrowTpl, false);
  ASSERT_NE(eleventh, nullptr);
  EXPECT_EQ(pool.ProjectilePool.size(), 11u);
  EXPECT_FALSE(eleventh->activeSelf());
  EXPECT_EQ(std::count(drawn.begin(), drawn.end(), eleventh), 0);
  // A free object is reused before the pool grows again.
  drawn[3]->SetActive(false);
  // Two objects are free at this point, since the eleventh was never activated. Entry 3 comes
  // before entry 10 in the list, so the search stops there.
  EXPECT_EQ(pool.GetPooledProjectile(&arrowTpl, false), drawn[3]);
  EXPECT_EQ(pool.ProjectilePool.size(), 11u);
}

// Damage slugs remove themselves on a hit: their entries go at the next draw, so a pool fired
// from for a long time holds its live objects only.
TEST_F(Pool, ProjectilesThatRemoveThemselvesLeaveNoEntriesBehind) {
  s.Frames(1);
  GameObject& arrowTpl = ArrowTemplate();
  GameObject& bowTpl = LauncherTemplate<game::bow>("bow", arrowTpl);
  pool.StartPoolStandart(&bowTpl);
  // Fifty shots are five times the starting size. The first ten use up the original copies; if
  // dead entries stayed, the other forty would each add one and the list would end at 50.
  for (int shot = 0; shot < 50; ++shot) {
    GameObject* o = pool.GetPooledProjectile(&arrowTpl, false);
    ASSERT_NE(o, nullptr) << "shot " << shot;
    o->SetActive(true);
    s.world.Destroy(*o);  // hit and gone
    // The frame lets the destruction finish, so the next draw meets an entry whose object is gone.
    s.Frames(1);
  }
  EXPECT_LE(pool.ProjectilePool.size(), 10u);
  // At most the last shot's entry, gone at the next draw.
  EXPECT_LE(std::count_if(pool.ProjectilePool.begin(), pool.ProjectilePool.end(), [](auto& r) { return !r; }), 1);
  // Free objects are still used first, in order.
  GameObject* next = pool.GetPooledProjectile(&arrowTpl, false);
  ASSERT_NE(next, nullptr);
  EXPECT_FALSE(next->activeSelf());
}

TEST_F(Pool, AStandardDrawBeforeAnyStartGivesNone) {
  s.Frames(1);
  GameObject& arrowTpl = ArrowTemplate();
  // An empty pool grows only once a start has given it a kind to copy. Before that, both modes
  // give null.
  EXPECT_EQ(pool.GetPooledProjectile(&arrowTpl, false), nullptr);
  EXPECT_EQ(pool.GetPooledProjectile(&arrowTpl, true), nullptr);
  GameObject& plain = s.world.CreateTemplate("plain");
  pool.StartPoolStandart(&plain);  // no known kind: nothing
  EXPECT_TRUE(pool.ProjectilePool.empty());
  // The failed start also leaves no template recorded, so later draws have nothing to copy.
  EXPECT_EQ(pool.GetProjectileToPool(), nullptr);
}

TEST_F(Pool, AReturnedProjectileIsFullyReset) {
  s.Frames(1);
  // One projectile carries all four hit scripts, so a single return shows that each script's flag
  // is cleared.
  GameObject& tpl = Projectile("everything");
  tpl.AddComponent<game::arrow>();
  tpl.AddComponent<game::bullet>();
  tpl.AddComponent<game::bullet_fire>();
  tpl.AddComponent<game::bullet_light>();
  GameObject& bowTpl = LauncherTemplate<game::bow>("bow", tpl);
  pool.StartPoolStandart(&bowTpl);
  GameObject* p = pool.GetPooledProjectile(&tpl, false);
  // What a flight and a hit leave behind: stuck into a body part, kinematic, flags set, the
  // collider off, gravity on, turned and far away.
  GameObject& part = s.world.CreateObject("bodyPart");
  part.transform().SetPosition({3, 1, 3});
  p->transform().SetPositionAndRotation({3, 1, 2.8f}, engine::Quat::Euler(10, 20, 30));
  p->SetActive(true);
  // The return must detach the projectile from this part, or it would go on following the body it
  // hit.
  p->transform().SetParent(&part.transform());
  auto* body = p->GetComponent<engine::Rigidbody>();
  body->SetUseGravity(true);
  body->SetVelocity({1, 2, 3});
  body->SetIsKinematic(true);
  p->GetComponent<engine::Collider>()->SetEnabled(false);
  p->GetComponent<game::arrow>()->hitDO = true;
  p->GetComponent<game::bullet>()->hitDO = true;
  p->GetComponent<game::bullet_fire>()->hitDO = true;
  p->GetComponent<game::bullet_light>()->hitDO = true;

  // The checks at 0.4 s and 0.6 s leave 0.1 s on either side of the 0.5 s delay, so frame steps
  // cannot blur the result.
  pool.ReturnPooledProjectile(p, 0.5f);
  s.Seconds(0.4f);
  EXPECT_TRUE(p->activeSelf());
  s.Seconds(0.2f);
  EXPECT_FALSE(p->activeSelf());
  EXPECT_FALSE(p->GetComponent<game::arrow>()->hitDO);
  EXPECT_FALSE(p->GetComponent<game::bullet>()->hitDO);
  EXPECT_FALSE(p->GetComponent<game::bullet_fire>()->hitDO);
  EXPECT_FALSE(p->GetComponent<game::bullet_light>()->hitDO);
  EXPECT_EQ(p->transform().parent(), nullptr);
  EXPECT_FALSE(body->isKinematic());
  EXPECT_EQ(body->velocity(), engine::Vec3::Zero());
  EXPECT_FALSE(body->useGravity());
  EXPECT_TRUE(p->GetComponent<engine::Collider>()->enabled());
  EXPECT_EQ(p->transform().position(), engine::Vec3::Zero());
  EXPECT_EQ(p->transform().rotation(), engine::Quat::Identity());
  // Ready to be drawn again.
  EXPECT_EQ(pool.GetPooledProjectile(&tpl, false), p);
}

TEST_F(Pool, ReturnsOfInactiveObjectsDoNothingAndAStaleReturnLeavesALaterFlightAlone) {
  s.Frames(1);
  GameObject& arrowTpl = ArrowTemplate();
  GameObject& bowTpl = LauncherTemplate<game::bow>("bow", arrowTpl);
  pool.StartPoolStandart(&bowTpl);
  GameObject* p = pool.GetPooledProjectile(&arrowTpl, false);
  pool.ReturnPooledProjectile(p, 0.1f);  // inactive: ignored
  p->SetActive(true);
  // The wait is longer than the ignored return's 0.1 s. Had that call started a timer, the
  // projectile would be switched off by now.
  s.Seconds(0.3f);
  EXPECT_TRUE(p->activeSelf());

  pool.ReturnPooledProjectile(p, 5.0f);  // the launcher's return
  pool.ReturnPooledProjectile(p, 0.0f);  // the hit's early return
  s.Frames(2);
  EXPECT_FALSE(p->activeSelf());
  EXPECT_EQ(pool.GetPooledProjectile(&arrowTpl, false), p);
  p->SetActive(true);  // fired again
  p->transform().SetPosition({1, 1, 1});
  // Counted from here, the stale return falls due just before 5 s and this flight's own at 6 s.
  // The checks come at 4.0, 5.1 and 6.1 s, one before both, one between them and one after.
  pool.ReturnPooledProjectile(p, 6.0f);  // this flight's own return, due 1 s after the stale one
  s.Seconds(4.0f);
  EXPECT_TRUE(p->activeSelf());
  s.Seconds(1.1f);  // the earlier flight's 5 s return is due: it leaves this flight alone
  EXPECT_TRUE(p->activeSelf());
  // The position is checked as well as the active flag, because a stale return could reset the
  // flight without switching it off.
  EXPECT_EQ(p->transform().position(), (engine::Vec3{1, 1, 1}));
  s.Seconds(1.0f);  // and this flight's own return still resets it
  EXPECT_FALSE(p->activeSelf());
  EXPECT_EQ(p->transform().position(), engine::Vec3::Zero());
}

TEST_F(Pool, AReturnOfAnObjectRemovedByAClearDoesNothing) {
  s.Frames(1);
  GameObject& arrowTpl = ArrowTemplate();
  GameObject& bowTpl = LauncherTemplate<game::bow>("bow", arrowTpl);
  pool.StartPoolStandart(&bowTpl);
  GameObject* p = pool.GetPooledProjectile(&arrowTpl, false);
  p->SetActive(true);
  pool.ReturnPooledProjectile(p, 0.5f);
  // Clearing the standard pool needs no weapon. The list is empty as soon as the call returns,
  // while the 0.5 s return is still pending.
  pool.ClearPool(nullptr, false);
  EXPECT_TRUE(pool.ProjectilePool.empty());
  s.Seconds(1.0f);  // no crash, nothing to reset
  // The arrow template still exists and has this component, but the search does not count
  // templates.
  EXPECT_EQ(s.world.FindObjectsOfType<game::arrow>(true).size(), 0u);
}

TEST_F(Pool, AutoFirePoolsArePerKindSharedAndSwitchTheStandardPool) {
  s.Frames(1);
  GameObject& arrowTpl = ArrowTemplate();
  GameObject& bulletTpl = BulletTemplate();
  GameObject& bowTpl = LauncherTemplate<game::bow>("bow", arrowTpl);
  GameObject& gunTpl = LauncherTemplate<game::gun>("gun", bulletTpl);
  pool.StartPoolStandart(&bowTpl);
  // Two separate weapons made from one template refer to the same bullet template, which is what
  // makes them share a pool.
  GameObject& gunA = s.world.Instantiate(gunTpl);
  GameObject& gunB = s.world.Instantiate(gunTpl);
  pool.StartPoolAutoFire(&gunA);
  EXPECT_EQ(gunA.GetComponent<game::gun>()->Pooler.get(), &pool);
  ASSERT_EQ(pool.AutoFireProjectilePools.size(), 1u);
  // The templates and the pools are parallel lists: index 0 in one belongs to index 0 in the
  // other. GetPoolIndex searches by template and gives -1 for a kind with no auto-fire pool.
  EXPECT_EQ(pool.AutoFireObjectsPooling[0].get(), &bulletTpl);
  EXPECT_EQ(pool.AutoFireProjectilePools[0]->size(), 10u);
  EXPECT_EQ(pool.GetPoolIndex(&bulletTpl), 0);
  EXPECT_EQ(pool.GetPoolIndex(&arrowTpl), -1);
  // The standard pool follows the kind of the auto-fire start.
  EXPECT_EQ(pool.GetProjectileToPool(), &bulletTpl);
  EXPECT_NE(pool.ProjectilePool[0]->GetComponent<game::bullet>(), nullptr);

  pool.StartPoolAutoFire(&gunB);
  ASSERT_EQ(pool.AutoFireProjectilePools.size(), 1u);
  // A second weapon of the same kind adds its own ten copies to the existing pool, 10 + 10 = 20,
  // and opens no new one.
  EXPECT_EQ(pool.AutoFireProjectilePools[0]->size(), 20u);
  EXPECT_EQ(pool.activeAutoFirePool(), pool.AutoFireProjectilePools[0].get());

  GameObject* drawn = pool.GetPooledProjectile(&bulletTpl, true);
  ASSERT_NE(drawn, nullptr);
  EXPECT_EQ(drawn, (*pool.AutoFireProjectilePools[0])[0].get());
  drawn->SetActive(true);
  engine::Ref<GameObject> inFlight(drawn);

  // The first weapon to end clears the shared pool, also the projectile in flight.
  pool.ClearPool(&gunA, true);
  s.Frames(1);
  EXPECT_FALSE(inFlight);
  EXPECT_TRUE(pool.AutoFireProjectilePools.empty());
  EXPECT_TRUE(pool.AutoFireObjectsPooling.empty());
  // The standard pool still holds free bullets, yet an auto-fire draw neither falls back on them
  // nor grows a pool that was cleared.
  EXPECT_EQ(pool.GetPooledProjectile(&bulletTpl, true), nullptr);
  // The second one finds its pool gone: nothing happens.
  pool.ClearPool(&gunB, true);
  // Neither auto-fire clear touches the standard pool, which keeps its ten copies.
  EXPECT_EQ(pool.ProjectilePool.size(), 10u);
}

TEST_F(Pool, ACopyOwnsItsOwnLists) {
  s.Frames(1);
  GameObject& bulletTpl = BulletTemplate();
  GameObject& gunTpl = LauncherTemplate<game::gun>("gun", bulletTpl);
  GameObject& gunA = s.world.Instantiate(gunTpl);
  pool.StartPoolAutoFire(&gunA);
  auto copy = pool.Clone();
  auto& c = static_cast<game::ObjectsPooler&>(*copy);
  ASSERT_EQ(c.AutoFireProjectilePools.size(), 1u);
  EXPECT_NE(c.AutoFireProjectilePools[0].get(), pool.AutoFireProjectilePools[0].get());
  // The active pool is a pointer into the owned lists, so a copy has to aim it at its own pool.
  // Left as it was, it would point into the original's list and dangle once that was cleared.
  EXPECT_EQ(c.activeAutoFirePool(), c.AutoFireProjectilePools[0].get());
  EXPECT_EQ(c.PoolCount, 10);
  // The lists are separate, but both poolers refer to the same projectile template.
  EXPECT_EQ(c.GetProjectileToPool(), &bulletTpl);
}

}  // namespace
