// Projectiles: what a launch does, what a hit on the target pays, and how each kind ends its
// flight (arrows stick, bullets go back at once, fire and lightning push the part back).
#include <gtest/gtest.h>

#include <cmath>

#include "support/weapons_fixture.h"

namespace {

using engine::GameObject;
using engine::Quat;
using engine::Vec3;
using weapons_test::Arena;
using weapons_test::kStep;

constexpr Vec3 kStand{0, 1.3f, -8};

// A fresh pooled bullet is launched by the gun's call with the force the template holds, and
// once more when its deferred start runs, with the gun's force. A reused bullet: once.
TEST(WeaponsProjectile, FreshPooledBulletIsLaunchedTwiceOnItsFirstShotAndOnceLater) {
  Arena a(false);
  a.pool->PoolCount = 1;  // the same bullet every time
  int shots = 0;
  auto& bulletT = a.ProjectileTemplate<game::bullet>("bullet");
  bulletT.GetComponent<game::bullet>()->forceCount = 60;  // 60 N for one step on 0.1 kg: 10 m/s
  auto& gunT = a.LauncherTemplate<game::gun>("gun", bulletT, 6, 150, shots);  // 150 N: 25 m/s
  a.Place(gunT, kStand);
  a.Steps(1);
  ASSERT_EQ(a.ActiveShots().size(), 1u);
  auto* body = a.ActiveShots()[0]->GetComponent<engine::Rigidbody>();
  EXPECT_NEAR(body->velocity().Length(), 10.0f, 0.05f) << "the gun's launch, with the template's force";
  a.Steps(1);
  EXPECT_NEAR(body->velocity().Length(), 35.0f, 0.1f) << "the deferred start launches again, with the gun's force";
  a.Steps(5 * 60);  // the 5 s return, then the next shot at 6 s
  a.Steps(62);
  ASSERT_EQ(a.ActiveShots().size(), 1u);
  ASSERT_EQ(a.pool->ProjectilePool.size(), 1u);
  EXPECT_NEAR(body->velocity().Length(), 25.0f, 0.05f);
  a.Steps(1);
  EXPECT_NEAR(body->velocity().Length(), 25.0f, 0.05f) << "started once only";
}

TEST(WeaponsProjectile, BulletStartRunsDeferredNotInsideTheCallThatActivatesIt) {
  Arena a(false);
  auto& bulletT = a.ProjectileTemplate<game::bullet>("bullet");
  bulletT.GetComponent<game::bullet>()->forceCount = 60;
  a.pool->StartPool(&bulletT, false);
  GameObject* b = a.pool->GetPooledProjectile(&bulletT, false);
  ASSERT_NE(b, nullptr);
  b->SetActive(true);
  auto* body = b->GetComponent<engine::Rigidbody>();
  a.world.Step(kStep);  // pending starts run before the physics step: one launch
  EXPECT_NEAR(body->velocity().Length(), 10.0f, 0.05f);
  a.world.Step(kStep);
  EXPECT_NEAR(body->velocity().Length(), 10.0f, 0.05f);
}

TEST(WeaponsProjectile, GunBulletHitOnTheBodyPaysItsScoreReturnsAndFliesCoinsToTheCounter) {
  Arena a;
  int shots = 0, hits = 0;
  auto& bulletT = a.ProjectileTemplate<game::bullet>("bullet");
  bulletT.GetComponent<game::bullet>()->forceCount = 30;  // 5 m/s, and 5 more from the deferred start
  bulletT.GetComponent<game::bullet>()->fxHit = a.Flash("fxHit", hits);
  auto& gunT = a.LauncherTemplate<game::gun>("gun", bulletT, 100, 30, shots);
  gunT.GetComponent<game::gun>()->scoreAtk = 7;
  a.Place(gunT, kStand);
  int coinsAtStart = a.manager->coinCount;
  a.Steps(1);
  engine::Ref<GameObject> shot(a.ActiveShots().at(0));
  int frames = 0;
  while (a.manager->coinCount == coinsAtStart && frames < 120) {
    a.Steps(1);
    ++frames;
  }
  EXPECT_EQ(a.manager->coinCount, coinsAtStart + 7);
  EXPECT_EQ(hits, 1);
  EXPECT_LT(frames, 60) << "7.5 m at 10 m/s";
  auto coins = a.Coins();
  EXPECT_EQ(coins.size(), 2u) << "7 coins make 7 / 5 + 1 flying coins";
  a.Steps(1);
  EXPECT_FALSE(shot->activeSelf()) << "a bullet that hit goes back to the pool";
  EXPECT_FALSE(shot->GetComponent<game::bullet>()->hitDO) << "and is reset there";
  EXPECT_EQ(shot->transform().position(), Vec3::Zero());
  EXPECT_EQ(a.manager->coinCount, coinsAtStart + 7) << "paid once";

  // The coins start at the aim point, curve towards "coinPoint" and go after 1.5 s.
  ASSERT_FALSE(coins.empty());
  engine::Ref<GameObject> coin(coins[0]->gameObject());
  float nearest = Distance(coin->transform().position(), weapons_test::kCoinPoint);
  EXPECT_NEAR(nearest, Distance(weapons_test::kAimPoint, weapons_test::kCoinPoint), 0.3f);
  for (int i = 0; i < 80 && coin; ++i) {
    a.Steps(1);
    if (coin) nearest = std::min(nearest, Distance(coin->transform().position(), weapons_test::kCoinPoint));
  }
  EXPECT_LT(nearest, 1.0f);
  a.Steps(15);
  EXPECT_FALSE(coin);
  EXPECT_TRUE(a.Coins().empty());
}

TEST(WeaponsProjectile, BulletThatHitsAnythingButTheBodyPaysNothingAndFliesOn) {
  Arena a(false);
  GameObject& wall = a.world.CreateObject("wall");
  wall.transform().SetPosition({0, 1.3f, 0});
  wall.AddComponent<engine::BoxCollider>().SetSize({2, 2, 0.2f});
  int shots = 0;
  auto& bulletT = a.ProjectileTemplate<game::bullet>("bullet");
  bulletT.GetComponent<game::bullet>()->forceCount = 30;
  auto& gunT = a.LauncherTemplate<game::gun>("gun", bulletT, 100, 30, shots);
  a.Place(gunT, kStand);
  a.Steps(120);
  EXPECT_EQ(a.manager->coinCount, 0);
  ASSERT_EQ(a.ActiveShots().size(), 1u) << "it stays out until the gun's 5 s return";
  GameObject& shot = *a.ActiveShots()[0];
  EXPECT_FALSE(shot.GetComponent<game::bullet>()->hitDO);
  EXPECT_LT(shot.transform().position().z, -0.1f) << "stopped by the wall";
}

// An arrow that strikes a body part pays, sticks into it and moves with it until the bow's
// return delay resets it.
TEST(WeaponsProjectile, ArrowSticksIntoTheBodyPartMovesWithItAndIsLooseAfterItsReturn) {
  Arena a;
  a.bodyPart->AddComponent<engine::Rigidbody>().SetIsKinematic(true);
  int shots = 0, hits = 0;
  auto& arrowT = a.ProjectileTemplate<game::arrow>("arrow");
  arrowT.GetComponent<game::arrow>()->fxHit = a.Flash("fxHit", hits);
  auto& bowT = a.LauncherTemplate<game::bow>("bow", arrowT, 100, 60, shots);  // 10 m/s
  bowT.GetComponent<game::bow>()->scoreAtk = 12;
  a.Place(bowT, kStand);
  a.Steps(1);
  engine::Ref<GameObject> shot(a.ActiveShots().at(0));
  a.Steps(60);
  EXPECT_EQ(a.manager->coinCount, 12);
  EXPECT_EQ(hits, 1);
  EXPECT_EQ(a.Coins().size(), 3u);
  auto* logic = shot->GetComponent<game::arrow>();
  EXPECT_TRUE(logic->hitDO);
  ASSERT_NE(shot->transform().parent(), nullptr);
  EXPECT_EQ(&shot->transform().parent()->gameObject(), a.bodyPart);
  EXPECT_TRUE(shot->GetComponent<engine::Rigidbody>()->isKinematic());
  EXPECT_FALSE(shot->GetComponent<engine::Collider>()->enabled());

  Vec3 before = shot->transform().position();
  a.bodyPart->transform().SetPosition(weapons_test::kAimPoint + Vec3{1, 0, 0});
  a.Steps(5);
  EXPECT_LT(Distance(shot->transform().position(), before + Vec3{1, 0, 0}), 1e-3f) << "moves with the part";
  EXPECT_EQ(a.manager->coinCount, 12);

  a.Steps(3 * 60 - 66);  // the bow's 3 s return for an arrow
  EXPECT_TRUE(shot->activeSelf());
  a.Steps(1);
  EXPECT_FALSE(shot->activeSelf());
  EXPECT_EQ(shot->transform().parent(), nullptr);
  EXPECT_FALSE(logic->hitDO);
  EXPECT_FALSE(shot->GetComponent<engine::Rigidbody>()->isKinematic());
  EXPECT_TRUE(shot->GetComponent<engine::Collider>()->enabled());
}

// Contact rules, without the flight: only "body" pays, and only once per flight.
TEST(WeaponsProjectile, ContactsPayOnlyForBodyPartsAndOnlyOncePerFlight) {
  Arena a;
  GameObject& ground = a.world.CreateObject("ground");
  ground.SetTag("groud");
  auto& groundCollider = ground.AddComponent<engine::BoxCollider>();
  auto& bodyCollider = *a.bodyPart->GetComponent<engine::Collider>();
  auto contactWith = [](engine::Collider& c) {
    engine::Collision hit;
    hit.collider = &c;
    hit.gameObject = &c.gameObject();
    hit.transform = &c.transform();
    return hit;
  };
  a.Steps(1);

  GameObject& arrowObj = a.world.CreateObject("arrow");
  arrowObj.AddComponent<engine::Rigidbody>();
  arrowObj.AddComponent<engine::SphereCollider>();
  auto& arrowLogic = arrowObj.AddComponent<game::arrow>();
  GameObject& bulletObj = a.world.CreateObject("bullet");
  bulletObj.AddComponent<engine::Rigidbody>();
  bulletObj.AddComponent<engine::SphereCollider>();
  auto& bulletLogic = bulletObj.AddComponent<game::bullet>();
  a.Steps(1);

  arrowLogic.OnCollisionEnter(contactWith(groundCollider));
  bulletLogic.OnCollisionEnter(contactWith(groundCollider));
  EXPECT_EQ(a.manager->coinCount, 0);
  EXPECT_FALSE(arrowLogic.hitDO);
  EXPECT_FALSE(bulletLogic.hitDO);
  arrowLogic.OnCollisionEnter(contactWith(bodyCollider));
  bulletLogic.OnCollisionEnter(contactWith(bodyCollider));
  EXPECT_EQ(a.manager->coinCount, 20) << "a ground touch first does not stop the body hit";
  EXPECT_TRUE(arrowLogic.hitDO);
  EXPECT_TRUE(bulletLogic.hitDO);
  EXPECT_EQ(arrowObj.transform().parent(), &a.bodyPart->transform());
  arrowLogic.OnCollisionEnter(contactWith(bodyCollider));
  bulletLogic.OnCollisionEnter(contactWith(bodyCollider));
  EXPECT_EQ(a.manager->coinCount, 20);
  EXPECT_TRUE(bulletObj.GetComponent<engine::Rigidbody>()->useGravity()) << "a bullet that hit falls";
  EXPECT_FALSE(bulletObj.GetComponent<engine::Collider>()->enabled());
}

TEST(WeaponsProjectile, WithoutAnArenaManagerNothingIsPaidAndNothingBreaks) {
  engine::World world(engine::WorldOptions{1, kStep, ""});
  engine::PhysicsWorld::Of(world);
  GameObject& part = world.CreateObject("torso");
  part.SetTag("body");
  auto& c = part.AddComponent<engine::BoxCollider>();
  GameObject& arrowObj = world.CreateObject("arrow");
  auto& logic = arrowObj.AddComponent<game::arrow>();
  auto& fire = arrowObj.AddComponent<game::bullet_fire>();
  world.Step(kStep);
  engine::Collision hit;
  hit.collider = &c;
  hit.gameObject = &part;
  hit.transform = &part.transform();
  logic.OnCollisionEnter(hit);
  fire.OnTriggerEnter(c);
  EXPECT_FALSE(logic.hitDO);
  EXPECT_FALSE(fire.hitDO);
}

// Fire: pays once, switches its own collider off and pushes the part along the part's own
// backward axis, whichever way it faces; back in the pool after 2 s.
TEST(WeaponsProjectile, FirePaysOncePushesThePartBackAndReturnsAfterTwoSeconds) {
  Arena a;
  GameObject& part = a.world.CreateObject("arm");
  part.SetTag("body");
  part.transform().SetPosition({5, 10, 0});
  part.transform().SetRotation(Quat::Euler(0, 90, 0));  // faces +x
  auto& partBody = part.AddComponent<engine::Rigidbody>();
  partBody.SetMass(2);
  partBody.SetUseGravity(false);
  auto& partCollider = part.AddComponent<engine::BoxCollider>();
  auto& fireT = a.ProjectileTemplate<game::bullet_fire>("fire", true);
  fireT.GetComponent<game::bullet_fire>()->scoreAtk = 6;
  a.pool->StartPool(&fireT, false);
  GameObject* fire = a.pool->GetPooledProjectile(&fireT, false);
  fire->transform().SetPosition({-5, 10, 0});
  fire->SetActive(true);
  a.Steps(1);
  auto* logic = fire->GetComponent<game::bullet_fire>();
  logic->OnTriggerEnter(partCollider);
  logic->OnTriggerEnter(partCollider);
  EXPECT_EQ(a.manager->coinCount, 6);
  EXPECT_TRUE(logic->hitDO);
  EXPECT_FALSE(fire->GetComponent<engine::Collider>()->enabled());
  a.Steps(1);
  Vec3 v = partBody.velocity();
  EXPECT_NEAR(v.x, -100.0f * kStep / 2.0f, 0.02f) << "pushed along its own backward axis";
  EXPECT_NEAR(v.z, 0.0f, 0.02f);
  a.Steps(118);
  EXPECT_TRUE(fire->activeSelf());
  a.Steps(2);
  EXPECT_FALSE(fire->activeSelf());
  EXPECT_FALSE(logic->hitDO);
}

// Lightning: stretches along z every physics step; an entry into the ground shows the hit
// effect at "hitPoint" and pays nothing; a body entry pays, stops the stretch, pushes the part
// and returns after 1 s. The stretch is not undone by the pool.
TEST(WeaponsProjectile, LightningStretchesShowsHitsAtItsTipAndPaysOnTheBodyOnly) {
  Arena a;
  auto partBody = &a.bodyPart->AddComponent<engine::Rigidbody>();
  partBody->SetUseGravity(false);
  partBody->SetIsKinematic(false);
  int hits = 0;
  auto& lightT = a.ProjectileTemplate<game::bullet_light>("light", true);
  auto* lightLogicT = lightT.GetComponent<game::bullet_light>();
  lightLogicT->scaleSpeed = 0.5f;
  lightLogicT->fxHit = a.Flash("fxHit", hits);
  lightLogicT->scoreAtk = 9;
  GameObject& tip = a.world.CreateObject("hitPoint", &lightT.transform());
  tip.transform().SetLocalPosition({0, 0, 2});
  GameObject& ground = a.world.CreateObject("ground");
  ground.SetTag("groud");
  ground.transform().SetPosition({0, -50, 0});
  auto& groundCollider = ground.AddComponent<engine::BoxCollider>();

  a.pool->StartPool(&lightT, false);
  GameObject* light = a.pool->GetPooledProjectile(&lightT, false);
  light->transform().SetPosition({0, 20, 30});
  light->SetActive(true);
  a.Steps(4);
  EXPECT_NEAR(light->transform().localScale().z, 3.0f, 1e-4f) << "1 + 4 steps of 0.5";
  auto* logic = light->GetComponent<game::bullet_light>();
  logic->OnTriggerEnter(groundCollider);
  EXPECT_EQ(hits, 1);
  EXPECT_EQ(a.manager->coinCount, 0);
  auto flashes = a.world.FindObjectsOfType<weapons_test::CopyCounter>();
  ASSERT_EQ(flashes.size(), 1u);
  EXPECT_LT(Distance(flashes[0]->transform().position(), light->transform().Find("hitPoint")->position()), 1e-3f);
  logic->OnTriggerEnter(*a.bodyPart->GetComponent<engine::Collider>());
  EXPECT_EQ(a.manager->coinCount, 9);
  EXPECT_EQ(hits, 2);
  EXPECT_TRUE(logic->stretchStopped());
  float length = light->transform().localScale().z;
  a.Steps(2);
  EXPECT_EQ(light->transform().localScale().z, length);
  EXPECT_LT(partBody->velocity().z, -0.1f) << "pushed back along the part's own backward axis";
  a.Steps(60);
  EXPECT_FALSE(light->activeSelf());
  EXPECT_EQ(light->transform().localScale().z, length) << "the pool does not undo the stretch";
}

}  // namespace
