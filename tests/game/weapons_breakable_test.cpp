// Breakable objects: what breaks them (a fast contact, worn-down health, a press), what a break
// shows, and how a thrown breakable prop comes back whole from the pool.
#include <gtest/gtest.h>

#include "game/weapons/bullet.h"
#include "support/breakable_fixture.h"

namespace {

using engine::GameObject;
using engine::Ref;
using engine::Vec3;
using game::destruction;
using weapons_test::Arena;
using weapons_test::BreakableParts;
using weapons_test::ContactFrom;
using weapons_test::MakeBreakable;

// Launchers in these tests stand here unrotated, at the height of the arena's aim point and 8
// units short of it. Their muzzle sits 0.5 in front, so a shot starts at z = -7.5 and flies
// towards +z.
constexpr Vec3 kStand{0, 1.3f, -8};

// A live breakable standing at `where`, started.
struct Standing {
  // The step at the end lets the component start up, which is when it stores the child poses.
  // Without it the object would have nothing to restore. The struct keeps bare pointers into the
  // arena's world, so the arena has to outlive it.
  explicit Standing(Arena& a, Vec3 where = {0, 1.3f, 0}) {
    GameObject& root = a.world.CreateObject("breakable");
    root.transform().SetPosition(where);
    parts = MakeBreakable(a.world, root);
    breakable = root.GetComponent<destruction>();
    a.Steps(1);
  }
  // Chunk 0 stands for all the chunks. The root's renderer, collider and body are not looked at,
  // so tests that care about those check them separately.
  bool Intact() const {
    return !breakable->broken() && parts.whole->activeSelf() && !parts.fx->activeSelf() && !parts.chunks[0]->activeSelf();
  }
  BreakableParts parts;
  destruction* breakable = nullptr;
};

// The handler is called directly with made-up contacts, so the exact speed is known and no physics
// step is involved. Strength itself, 5, must not break the object: the limit is exclusive.
TEST(WeaponsBreakable, AContactBreaksOnlyWhenFasterThanStrength) {
  struct Case {
    float speed;
    bool breaks;
  };
  for (Case c : {Case{0, false}, Case{4.9f, false}, Case{5, false}, Case{5.01f, true}, Case{40, true}}) {
    // A broken object ignores later contacts, so each speed gets a new arena and a new breakable.
    Arena a(false);
    Standing s(a);
    GameObject& stone = a.world.CreateObject("stone");
    // The velocity is split 0.6 to 0.8 over two axes, which keeps its length equal to the speed.
    // At 5.01 the parts are about 3.01 and -4.01, both under 5, so a check of single axes instead
    // of the length would fail here.
    s.breakable->OnCollisionEnter(ContactFrom(&stone, Vec3{0, c.speed * 0.6f, -c.speed * 0.8f}));
    EXPECT_EQ(s.breakable->broken(), c.breaks) << "contact at " << c.speed << " against strength 5";
    EXPECT_EQ(s.Intact(), !c.breaks) << c.speed;
  }
}

// Each hit costs 34 health: 100, 66, 32, -2. Health is not clamped at zero, and the break comes
// with the hit that takes it below.
TEST(WeaponsBreakable, ThirdBulletsDamageHitBreaksAndNoneBreaksBySpeed) {
  Arena a(false);
  Standing s(a);
  GameObject& shot = a.world.CreateObject("shot");
  shot.AddComponent<game::BulletsDamage>();
  const Vec3 fast{0, 0, 80};  // far above strength: a damage hit never breaks by speed
  EXPECT_EQ(s.breakable->Health, 100);
  s.breakable->OnCollisionEnter(ContactFrom(&shot, fast));
  EXPECT_EQ(s.breakable->Health, 66);
  EXPECT_TRUE(s.Intact());
  s.breakable->OnCollisionEnter(ContactFrom(&shot, fast));
  EXPECT_EQ(s.breakable->Health, 32);
  EXPECT_TRUE(s.Intact());
  s.breakable->OnCollisionEnter(ContactFrom(&shot, fast));
  EXPECT_EQ(s.breakable->Health, -2);
  EXPECT_TRUE(s.breakable->broken());
}

TEST(WeaponsBreakable, BreakingHidesTheWholeShowsTheEffectAndBlowsTheChunksApart) {
  Arena a(false);
  Standing s(a);
  auto* body = s.parts.root->GetComponent<engine::Rigidbody>();
  auto* voice = s.parts.root->GetComponent<engine::AudioSource>();
  const float pitch = voice->pitch();
  EXPECT_GE(pitch, 0.7f);
  EXPECT_LE(pitch, 1.1f);
  // The clip is set not to play on awake, so sound heard after the next call can only come from
  // the break.
  EXPECT_FALSE(voice->isPlaying());
  s.breakable->Crushing();
  EXPECT_FALSE(s.parts.whole->activeSelf());
  EXPECT_TRUE(s.parts.fx->activeSelf());
  EXPECT_TRUE(voice->isPlaying());
  EXPECT_FALSE(s.parts.root->GetComponent<engine::Renderer>()->enabled());
  EXPECT_FALSE(s.parts.root->GetComponent<engine::Collider>()->enabled());
  EXPECT_TRUE(body->isKinematic());
  // Positions are taken after the break but before any physics step, while the chunks are still
  // where they were switched on. They move only once the world runs.
  std::vector<Vec3> before;
  for (GameObject* c : s.parts.chunks) {
    EXPECT_TRUE(c->activeSelf());
    before.push_back(c->transform().position());
  }
  a.Steps(10);
  for (size_t i = 0; i < s.parts.chunks.size(); ++i) {
    GameObject& c = *s.parts.chunks[i];
    auto* chunkBody = c.GetComponent<engine::Rigidbody>();
    EXPECT_GT(Distance(c.transform().position(), before[i]), 0.05f) << c.name() << " is thrown";
    EXPECT_GT(chunkBody->angularVelocity().Length(), 0.01f) << c.name() << " spins";
  }
  EXPECT_EQ(s.parts.root->transform().position(), Vec3(0, 1.3f, 0)) << "the root holds still once kinematic";
}

// Two objects stand 2 units apart so that their colliders do not touch. One keeps the default and
// the other opts in, which shows that the flag alone decides.
TEST(WeaponsBreakable, APressBreaksOnceWhenBreakByClickIsSetAndNeverOtherwise) {
  Arena a(false);
  Standing plain(a, {-1, 1.3f, 0});
  plain.parts.root->SendMessage("OnMouseDown");
  EXPECT_TRUE(plain.Intact()) << "BreakByClick is off";

  Standing s(a, {1, 1.3f, 0});
  s.breakable->BreakByClick = true;
  EXPECT_TRUE(s.parts.root->SendMessage("OnMouseDown"));
  EXPECT_TRUE(s.breakable->broken());
  EXPECT_FALSE(s.breakable->BreakByClick) << "once";
  // Rearming clears the broken state but leaves BreakByClick off, so a press after it has no
  // effect until somebody sets the flag again.
  s.breakable->rearm();
  s.breakable->OnMouseDown();
  EXPECT_FALSE(s.breakable->broken()) << "the press was used up";
}

TEST(WeaponsBreakable, AfterABreakContactsAndPressesDoNothingUntilRearmed) {
  Arena a(false);
  Standing s(a);
  s.breakable->BreakByClick = true;
  GameObject& shot = a.world.CreateObject("shot");
  shot.AddComponent<game::BulletsDamage>();
  GameObject& stone = a.world.CreateObject("stone");
  // The break comes from speed and not from a press, so BreakByClick is still set and Health is
  // still 100. Both can then show whether a later event was wrongly counted.
  s.breakable->OnCollisionEnter(ContactFrom(&stone, Vec3{0, 0, 20}));
  ASSERT_TRUE(s.breakable->broken());
  s.parts.fx->SetActive(false);  // a second break would switch it on again
  for (GameObject* c : s.parts.chunks) c->SetActive(false);

  s.breakable->OnCollisionEnter(ContactFrom(&shot, Vec3{0, 0, 20}));
  s.breakable->OnCollisionEnter(ContactFrom(&stone, Vec3{0, 0, 20}));
  s.breakable->OnMouseDown();
  EXPECT_EQ(s.breakable->Health, 100) << "no damage counted on a broken object";
  EXPECT_TRUE(s.breakable->BreakByClick) << "the press was not used";
  EXPECT_FALSE(s.parts.fx->activeSelf());
  EXPECT_FALSE(s.parts.chunks[0]->activeSelf());

  s.breakable->rearm();
  s.breakable->OnCollisionEnter(ContactFrom(&stone, Vec3{0, 0, 20}));
  EXPECT_TRUE(s.parts.fx->activeSelf()) << "rearmed, it breaks again";
}

// The template asks for 40, yet the copy has 100 after its first frame: start-up overwrites the
// value. A different Health set on a template therefore does not survive into play.
TEST(WeaponsBreakable, RearmAlwaysRestoresFullHealthWhateverTheTemplateSays) {
  Arena a(false);
  GameObject& tpl = a.world.CreateTemplate("breakable");
  MakeBreakable(a.world, tpl);
  tpl.GetComponent<destruction>()->Health = 40;
  GameObject& copy = a.world.Instantiate(tpl);
  a.Steps(1);
  auto* breakable = copy.GetComponent<destruction>();
  EXPECT_EQ(breakable->Health, 100);
  EXPECT_FALSE(breakable->DestroyAftertime);
  breakable->Health = 12;
  breakable->rearm();
  EXPECT_EQ(breakable->Health, 100);
}

// The poses are stored once, at the first start-up, for the children of that moment; a child
// added later has no entry and keeps its own pose, and children without a body are left alone.
TEST(WeaponsBreakable, RestoreSetsChunksBackAndSkipsChildrenAddedAfterTheFirstStartUp) {
  Arena a(false);
  Standing s(a);
  // The count covers every child, with or without a body: the whole, the effect and three chunks
  // make 5.
  ASSERT_EQ(s.breakable->storedChildCount(), 2u + weapons_test::kChunkCount);
  s.breakable->Crushing();
  a.Steps(20);
  // The two skipped children test separate conditions. This one has a body but no stored pose,
  // while the whole has a stored pose but no body.
  GameObject& late = a.world.CreateObject("late", &s.parts.root->transform());
  late.AddComponent<engine::Rigidbody>().SetUseGravity(false);
  late.transform().SetLocalPosition({3, 0, 0});
  s.parts.whole->transform().SetLocalPosition({0, 2, 0});  // no body: not restored
  s.breakable->rearm();
  EXPECT_EQ(s.breakable->storedChildCount(), 2u + weapons_test::kChunkCount) << "stored once only";

  s.breakable->RestoreTransofrmsOfChildObjects();
  for (int i = 0; i < weapons_test::kChunkCount; ++i) {
    engine::Transform& c = s.parts.chunks[static_cast<size_t>(i)]->transform();
    EXPECT_LT(Distance(c.localPosition(), Vec3{0.05f * static_cast<float>(i - 1), 0, 0}), 1e-5f) << c.gameObject().name();
    // The expected angles go through a quaternion as well, because one rotation can read back as
    // different angles, for instance 240 degrees as -120.
    EXPECT_LT(Distance(c.localEulerAngles(), engine::Quat::Euler(0, 120.0f * static_cast<float>(i), 0).EulerAngles()), 1e-3f);
    // Speed has to be cleared along with the pose, or a restored chunk would drift off again at
    // the next step.
    EXPECT_EQ(c.gameObject().GetComponent<engine::Rigidbody>()->velocity(), Vec3::Zero());
  }
  EXPECT_EQ(late.transform().localPosition(), Vec3(3, 0, 0));
  EXPECT_EQ(s.parts.whole->transform().localPosition(), Vec3(0, 2, 0));
}

// No step is run here, so start-up has not happened and the stored list is empty. Restoring must
// cope with having fewer entries than children.
TEST(WeaponsBreakable, NothingStoredMeansNothingRestored) {
  Arena a(false);
  GameObject& root = a.world.CreateObject("breakable");
  BreakableParts parts = MakeBreakable(a.world, root);
  auto* breakable = root.GetComponent<destruction>();
  parts.chunks[0]->transform().SetLocalPosition({1, 1, 1});
  breakable->RestoreTransofrmsOfChildObjects();  // before its first start-up
  EXPECT_EQ(parts.chunks[0]->transform().localPosition(), Vec3(1, 1, 1));
  EXPECT_EQ(breakable->storedChildCount(), 0u);
}

// A prop launcher throws a breakable into a wall: it breaks; after the pool's return and the
// next shot it flies whole again, with its chunks back in place.
TEST(WeaponsBreakable, AThrownPropBreaksOnAWallAndIsWholeAgainWhenFiredAnew) {
  Arena a(false);
  // With a pool of one, the second shot has to reuse the same melon. This must be set before the
  // launcher is placed, since placing it starts the pool.
  a.pool->PoolCount = 1;
  GameObject& wall = a.world.CreateObject("wall");
  wall.transform().SetPosition({0, 1.3f, -4});
  wall.AddComponent<engine::BoxCollider>().SetSize({4, 4, 0.2f});
  GameObject& propT = a.world.CreateTemplate("melon");
  MakeBreakable(a.world, propT);
  propT.AddComponent<game::arrow>();
  int shots = 0;
  auto& launcherT = a.LauncherTemplate<game::prop>("melon cannon", propT, 4, 600, shots);  // 600 N on 0.5 kg: 20 m/s
  a.Place(launcherT, kStand);
  a.Steps(1);
  ASSERT_EQ(a.ActiveShots().size(), 1u);
  Ref<GameObject> melon(a.ActiveShots()[0]);
  auto* breakable = melon->GetComponent<destruction>();
  a.Steps(30);
  ASSERT_TRUE(breakable->broken()) << "a 20 m/s contact with the wall";
  EXPECT_EQ(a.manager->coinCount, 0) << "a wall pays nothing";
  engine::Transform& t = melon->transform();
  // About 3.5 s have now passed since the shot: past the 3 s return, but short of the 4 s
  // cooldown, so the melon is caught lying inactive in the pool.
  a.Steps(3 * 60);  // the 3 s return deactivates every child
  EXPECT_FALSE(melon->activeSelf());
  for (engine::Transform* child : t.children()) EXPECT_FALSE(child->gameObject().activeSelf()) << child->gameObject().name();

  for (int i = 0; i < 90 && shots < 2; ++i) a.Steps(1);  // the next shot, 4 s after the first
  ASSERT_EQ(shots, 2);
  ASSERT_TRUE(melon->activeSelf());
  EXPECT_FALSE(breakable->broken());
  EXPECT_EQ(breakable->Health, 100);
  EXPECT_TRUE(t.Find("whole")->gameObject().activeSelf());
  EXPECT_FALSE(t.Find("break fx")->gameObject().activeSelf());
  for (int i = 0; i < weapons_test::kChunkCount; ++i) {
    engine::Transform& c = *t.Find("chunk " + std::to_string(i));
    EXPECT_FALSE(c.gameObject().activeSelf());
    EXPECT_LT(Distance(c.localPosition(), Vec3{0.05f * static_cast<float>(i - 1), 0, 0}), 1e-4f);
  }
  // The break had switched off the renderer and collider and made the body kinematic. Left that
  // way, the melon would be unseen, pass through the wall or not fly at all.
  EXPECT_TRUE(melon->GetComponent<engine::Renderer>()->enabled());
  EXPECT_TRUE(melon->GetComponent<engine::Collider>()->enabled());
  EXPECT_FALSE(melon->GetComponent<engine::Rigidbody>()->isKinematic());
  a.Steps(30);
  EXPECT_TRUE(breakable->broken()) << "and breaks on the wall again";
}

// Bullets that carry BulletsDamage wear a standing breakable down: the third hit breaks it, and
// every one of them removes itself on its contact.
TEST(WeaponsBreakable, GunShotsWithBulletsDamageBreakAStandingPropOnTheThirdHit) {
  Arena a(false);
  Standing s(a, {0, 1.3f, 0});
  // Kinematic, so that the first two hits cannot push it out of the line of fire.
  s.parts.root->GetComponent<engine::Rigidbody>()->SetIsKinematic(true);
  auto& shotT = a.ProjectileTemplate<game::bullet>("breaker shot");
  shotT.GetComponent<game::bullet>()->forceCount = 60;
  shotT.AddComponent<game::BulletsDamage>();
  int shots = 0;
  auto& gunT = a.LauncherTemplate<game::gun>("breaker", shotT, 0.5f, 60, shots);
  a.Place(gunT, kStand);
  std::vector<int> health;
  int last = 100;
  for (int i = 0; i < 3 * 60 && !s.breakable->broken(); ++i) {
    a.Steps(1);
    // Only changes are recorded, so the starting 100 is absent from the list. Two hits within one
    // frame would show as a single larger drop and fail the comparison.
    if (s.breakable->Health != last) health.push_back(last = s.breakable->Health);
  }
  EXPECT_EQ(health, (std::vector<int>{66, 32, -2}));
  EXPECT_TRUE(s.breakable->broken());
  // The loop ends at the break, so 3 also means that the third hit landed before a fourth shot was
  // due.
  EXPECT_EQ(shots, 3);
}

// Each BulletsDamage shot removes its own object; the pool must go on handing out live objects
// of its kind, never one that was removed, however many shots that takes.
TEST(WeaponsBreakable, TwentyBulletsDamageShotsFromOnePoolEachGetALiveObject) {
  Arena a(false);
  GameObject& wall = a.world.CreateObject("wall");
  wall.transform().SetPosition({0, 1.3f, -6});
  wall.AddComponent<engine::BoxCollider>().SetSize({4, 4, 2});  // thick: no shot passes between two steps
  int copies = 0;
  auto& shotT = a.ProjectileTemplate<game::bullet>("breaker shot");
  shotT.GetComponent<game::bullet>()->forceCount = 120;
  shotT.AddComponent<game::BulletsDamage>();
  shotT.AddComponent<weapons_test::CopyCounter>().counter = &copies;
  int shots = 0;
  auto& gunT = a.LauncherTemplate<game::gun>("breaker", shotT, 0.1f, 120, shots);
  GameObject& gun = a.Place(gunT, kStand);
  // A Ref turns false once its object is removed, which a plain pointer cannot show. A shot stays
  // active for several frames, hence the search before adding it.
  std::vector<Ref<GameObject>> fired;
  for (int i = 0; i < 4 * 60 && shots < 20; ++i) {
    a.Steps(1);
    for (GameObject* o : a.ActiveShots())
      if (std::find(fired.begin(), fired.end(), Ref<GameObject>(o)) == fired.end()) fired.emplace_back(o);
  }
  // Releasing the gun keeps the count at 20 while the last shots reach the wall; the 30 steps
  // would otherwise leave time for about five more.
  gun.SendMessage("mouseUp");
  a.Steps(30);
  EXPECT_EQ(shots, 20) << "the gun never ran out of projectiles";
  EXPECT_EQ(fired.size(), 20u) << "every shot flew on an object of its own";
  for (const auto& f : fired) EXPECT_FALSE(f) << "each one removed itself on the wall";
  EXPECT_EQ(copies, 10 + 10) << "the ten of the pool start, then one new object per shot once those were gone";
  // All twenty copies are gone by now, so this call has to make a new object. It comes back
  // inactive, carrying the template's behaviours.
  GameObject* next = a.pool->GetPooledProjectile(&shotT, false);
  ASSERT_NE(next, nullptr);
  EXPECT_FALSE(next->activeSelf());
  EXPECT_NE(next->GetComponent<game::BulletsDamage>(), nullptr);
}

}  // namespace
