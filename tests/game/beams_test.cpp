// The beam weapon, its line setter, the blaster and its bullets, in a small headless scene: a
// wall ahead of the weapon along +z, the floor ("groud") under it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/render/line_renderer.h"
#include "game/beams/BeamPositionSetter.h"
#include "game/beams/BeamWeapon.h"
#include "game/beams/BlasterBullet.h"
#include "game/beams/BlasterWeapon.h"

namespace {

using engine::GameObject;
using engine::Quat;
using engine::Ref;
using engine::Vec3;
using engine::World;

// The fixed step handed to each World, so times turn into whole frames: 0.3 s is about 18 of them.
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kWallZ = 5;

// Counts the live copies of a template by name.
int Live(World& w, const std::string& name) {
  // Templates bear the same name as their copies and are visited too, hence the isTemplate check.
  // The active state is not looked at, so a switched-off object still counts.
  int n = 0;
  w.ForEachObject([&](GameObject& o) { n += !o.isTemplate() && o.name() == name; });
  return n;
}

// Shared ground of the beam, blaster and bullet stages, which add their own weapon to it. Weapons
// stand at height 1 and aim along +z, so a level shot stays clear of the floor and meets the
// middle of the wall.
struct Stage {
  World world{engine::WorldOptions{7, kFrame, ""}};
  GameObject* wall = nullptr;
  GameObject* floor = nullptr;
  Stage() {
    engine::World::BuildScope scope(world);
    wall = &world.CreateObject("wall");
    // The position is the box's centre. With a depth of 0.2 the near face lies at 5.1 - 0.1 = 5,
    // which is kWallZ, the depth that hits are compared with.
    wall->transform().SetPosition({0, 1, kWallZ + 0.1f});
    wall->AddComponent<engine::BoxCollider>().SetSize({4, 4, 0.2f});
    floor = &world.CreateObject("floor");
    floor->SetTag("groud");
    // A box of height 1 centred at -0.5 has its top at y = 0.
    floor->transform().SetPosition({0, -0.5f, 0});
    floor->AddComponent<engine::BoxCollider>().SetSize({40, 1, 40});
  }
};

struct BeamStage : Stage {
  game::BeamWeapon* beam = nullptr;
  GameObject* weapon = nullptr;
  // The short default has the beam up well within the 0.3 s that most tests run first; the warm-up
  // test passes a longer delay to catch the halo. The fields are set before any frame runs, so the
  // weapon starts with them.
  explicit BeamStage(float delay = 0.1f) {
    auto& line = world.CreateTemplate("line");
    line.AddComponent<engine::LineRenderer>();
    line.AddComponent<game::BeamPositionSetter>();
    auto& flash = world.CreateTemplate("flash");
    auto& impact = world.CreateTemplate("impact");
    auto& decal = world.CreateTemplate("decal");
    auto& halo = world.CreateTemplate("halo");
    weapon = &world.CreateObject("beam gun");
    weapon->transform().SetPosition({0, 1, 0});
    beam = &weapon->AddComponent<game::BeamWeapon>();
    beam->BeamPrefab = line;
    beam->MuzzleFlashPrefab = flash;
    beam->ImpactEffectPrefab = impact;
    beam->ImpactEffectDecalPrefab = decal;
    beam->AureolePrefab = halo;
    beam->IsUsingAureole = true;
    beam->InstantiateDelay = delay;
    beam->InstantiateMuzzleFlashDelay = 0.05f;
    // Tests that wait for a decal to fade run 0.55 or 0.6 s, just over this value.
    beam->ImpactDecalLifeTime = 0.5f;
  }
  // Null until the beam has been created, and it is looked up anew at each call. End() does not
  // check for that, so it may only be used once the beam is up.
  engine::LineRenderer* line() const {
    return beam->beam() ? beam->beam()->GetComponent<engine::LineRenderer>() : nullptr;
  }
  Vec3 End() const { return line()->GetPosition(1); }
};

TEST(BeamWeapon, WarmsUpWithItsHaloThenDrawsToWhatItStrikes) {
  BeamStage s(0.3f);
  // Two frames are about 0.03 s, far short of the 0.3 s delay. The 0.35 s that follow bring the
  // total to about 0.38 s, past it.
  s.world.RunFrames(2);
  EXPECT_EQ(Live(s.world, "halo"), 1);
  EXPECT_EQ(s.beam->beam(), nullptr) << "not before InstantiateDelay";
  s.world.RunFor(0.35f);
  ASSERT_NE(s.line(), nullptr);
  EXPECT_EQ(Live(s.world, "halo"), 0) << "the halo goes when the beam comes";
  EXPECT_EQ(s.beam->beam()->transform().parent(), &s.weapon->transform());
  EXPECT_NEAR(s.line()->GetPosition(0).z, 0, 1e-4f);
  EXPECT_NEAR(s.End().z, kWallZ, 1e-3f);
  ASSERT_NE(s.beam->impactEffect(), nullptr);
  EXPECT_NEAR(s.beam->impactEffect()->transform().position().z, kWallZ, 1e-3f);
  EXPECT_EQ(s.beam->impactEffect()->transform().parent(), &s.weapon->transform());
}

// The 1.5 s are about 90 frames and three decal lifetimes. A beam that burnt a new decal each
// frame would have some thirty alive at the end, so a count of one shows that an unmoved end point
// adds none.
TEST(BeamWeapon, AStillBeamOnAStillTargetLeavesExactlyOneDecal) {
  BeamStage s;
  s.world.RunFor(1.5f);
  EXPECT_EQ(Live(s.world, "decal"), 1);
  EXPECT_EQ(Live(s.world, "impact"), 1);
}

TEST(BeamWeapon, ASweepingBeamLeavesADecalPerMovedFrameEachFadingAfterItsLifeTime) {
  BeamStage s;
  s.world.RunFor(0.3f);
  ASSERT_EQ(Live(s.world, "decal"), 1);
  // Five steps of 0.1 stay on the wall, which reaches 2 to each side, and take about 0.08 s, so no
  // decal has faded yet: the first one and five new ones make six.
  for (int i = 0; i < 5; ++i) {
    s.weapon->transform().SetPosition({0.1f * static_cast<float>(i + 1), 1, 0});
    s.world.RunFrames(1);
  }
  EXPECT_EQ(Live(s.world, "decal"), 6) << "one per frame in which the end point moved";
  // Each stays where it was burnt in, on the wall, however the weapon turns on.
  std::vector<Vec3> marks;
  s.world.ForEachObject([&](GameObject& o) {
    if (!o.isTemplate() && o.name() == "decal") {
      EXPECT_EQ(o.transform().parent(), &s.wall->transform());
      marks.push_back(o.transform().position());
    }
  });
  // The turn moves the end point once more and so adds a seventh decal. Only the old marks are
  // matched below, and as they lie 0.1 apart none can be counted twice, so six means that not one
  // of them moved.
  s.weapon->transform().SetRotation(Quat::Euler(0, 5, 0));
  s.world.RunFrames(1);
  int kept = 0;
  s.world.ForEachObject([&](GameObject& o) {
    if (o.isTemplate() || o.name() != "decal") return;
    for (Vec3 m : marks) kept += engine::Distance(m, o.transform().position()) < 1e-4f;
  });
  EXPECT_EQ(kept, 6);
  s.world.RunFor(0.6f);
  EXPECT_EQ(Live(s.world, "decal"), 1) << "replaced decals last ImpactDecalLifeTime, the current one stays";
}

TEST(BeamWeapon, OnTheGroundItKeepsItsLastEndPointImpactAndDecal) {
  BeamStage s;
  s.world.RunFor(0.3f);
  const Vec3 end = s.End();
  GameObject* impact = s.beam->impactEffect();
  ASSERT_NE(impact, nullptr);
  // The local position is compared because the impact is a child of the weapon: its world position
  // changes with the turn below even when nobody moves it.
  const Vec3 impactLocal = impact->transform().localPosition();
  // From height 1 and tilted by 60 degrees the beam meets the floor about 0.58 ahead, long before
  // the wall, so the floor is what it strikes.
  s.weapon->transform().SetRotation(Quat::Euler(60, 0, 0));  // down to the floor
  s.world.RunFor(0.5f);
  EXPECT_EQ(s.End(), end);
  EXPECT_EQ(s.beam->impactEffect(), impact);
  EXPECT_EQ(impact->transform().localPosition(), impactLocal) << "not moved: it only turns with the weapon it hangs on";
  EXPECT_EQ(Live(s.world, "decal"), 1);
}

TEST(BeamWeapon, LosingItsTargetRemovesTheImpactAtOnceAndFadesTheDecal) {
  BeamStage s;
  s.world.RunFor(0.3f);
  // With the wall off nothing stands in the way: the beam runs level at height 1 and never reaches
  // the floor.
  s.wall->SetActive(false);
  s.world.RunFrames(1);
  EXPECT_EQ(Live(s.world, "impact"), 0) << "at once";
  EXPECT_EQ(s.beam->impactEffect(), nullptr);
  EXPECT_NEAR(s.End().z, s.beam->MaxDistance, 1e-2f) << "the line reaches MaxDistance ahead";
  EXPECT_EQ(Live(s.world, "decal"), 1) << "the decal fades, it does not vanish";
  s.world.RunFor(0.55f);
  EXPECT_EQ(Live(s.world, "decal"), 0);
  // Back on the same spot: a fresh impact and a fresh decal, although the end point is the same.
  s.wall->SetActive(true);
  s.world.RunFrames(2);
  EXPECT_EQ(Live(s.world, "impact"), 1);
  EXPECT_EQ(Live(s.world, "decal"), 1);
}

TEST(BeamWeapon, ItsLastScorchFadesWhenTheWeaponGoes) {
  BeamStage s;
  s.world.RunFor(0.3f);
  ASSERT_EQ(Live(s.world, "decal"), 1);
  // The beam component goes with its weapon, so from here on only Live may be asked; s.beam and
  // s.weapon must not be used again.
  s.world.Destroy(*s.weapon);
  s.world.RunFrames(1);
  EXPECT_EQ(Live(s.world, "decal"), 1) << "it stays on the wall a while";
  s.world.RunFor(0.55f);
  EXPECT_EQ(Live(s.world, "decal"), 0) << "then goes after ImpactDecalLifeTime";
}

TEST(BeamWeapon, ItsLayerMaskLeavesLayersOut) {
  BeamStage s;
  // The wall stays active and solid; only its layer changes. An end point past it therefore comes
  // from the mask alone.
  s.wall->SetLayer(engine::kIgnoreRaycastLayer);
  s.beam->LayerMask = engine::kDefaultRaycastLayers;
  s.world.RunFor(0.3f);
  EXPECT_EQ(s.beam->impactEffect(), nullptr) << "passes the wall on the left-out layer";
  EXPECT_GT(s.End().z, kWallZ + 1);
}

TEST(BeamWeapon, NothingIsUpdatedWithoutTheMuzzleFlash) {
  BeamStage s;
  // Cleared before the first frame, so no flash is ever made. The line still appears, which
  // separates creating the beam from updating it.
  s.beam->MuzzleFlashPrefab = nullptr;
  s.world.RunFor(0.5f);
  ASSERT_NE(s.line(), nullptr);
  EXPECT_EQ(s.beam->impactEffect(), nullptr);
  EXPECT_EQ(s.End(), Vec3{}) << "the line keeps the template's points";
}

TEST(BeamPositionSetter, SetsBothEndsAndIgnoresAMissingLine) {
  World w{engine::WorldOptions{7, kFrame, ""}};
  auto& obj = w.CreateObject("beam");
  auto& line = obj.AddComponent<engine::LineRenderer>();
  auto& setter = obj.AddComponent<game::BeamPositionSetter>();
  setter.Set({1, 2, 3}, {4, 5, 6});
  EXPECT_EQ(line.GetPosition(0), (Vec3{1, 2, 3}));
  EXPECT_EQ(line.GetPosition(1), (Vec3{4, 5, 6}));
  auto& bare = w.CreateObject("bare").AddComponent<game::BeamPositionSetter>();
  bare.Set({1, 2, 3}, {4, 5, 6});  // no line: nothing, no crash
  SUCCEED();
}

// --- blaster ---

struct BlasterStage : Stage {
  game::BlasterWeapon* blaster = nullptr;
  int fired = 0;
  BlasterStage() {
    auto& bullet = world.CreateTemplate("bolt");
    bullet.AddComponent<game::BlasterBullet>();
    auto& gun = world.CreateObject("blaster");
    gun.transform().SetPosition({0, 1, -100});  // far from the wall: the bolts fly free
    blaster = &gun.AddComponent<game::BlasterWeapon>();
    blaster->BulletPrefab = bullet;
    blaster->Enabled = true;
    // Longer than the counting tests run, so no bolt expires meanwhile and Live gives the number
    // of shots fired.
    blaster->LifeTime = 10;
  }
};

TEST(BlasterWeapon, FiresOneSecondAfterStartThenEveryHalfSecond) {
  BlasterStage s;
  // The run times add up to 0.98, 1.03, 1.48, 1.53 and 2.53 s. Each shot is thus boxed in from
  // both sides: the first at 1.0, the second at 1.5, and by 2.53 those at 2.0 and 2.5 as well.
  s.world.RunFor(0.98f);
  EXPECT_EQ(Live(s.world, "bolt"), 0);
  s.world.RunFor(0.05f);
  EXPECT_EQ(Live(s.world, "bolt"), 1);
  s.world.RunFor(0.45f);
  EXPECT_EQ(Live(s.world, "bolt"), 1);
  s.world.RunFor(0.05f);
  EXPECT_EQ(Live(s.world, "bolt"), 2);
  s.world.RunFor(1.0f);
  EXPECT_EQ(Live(s.world, "bolt"), 4);
}

TEST(BlasterWeapon, EnabledOffKeepsTheTicksAndOnAgainFiresAtTheNextTick) {
  BlasterStage s;
  s.world.RunFor(1.1f);
  ASSERT_EQ(Live(s.world, "bolt"), 1);
  s.blaster->Enabled = false;
  // Now at 2.3 s. The run below to 2.45 s must stay silent and the one to 2.55 s must fire, which
  // shows that switching Enabled back on neither fires at once nor shifts the rhythm.
  s.world.RunFor(1.2f);  // ticks at 1.5 and 2.0 create nothing
  EXPECT_EQ(Live(s.world, "bolt"), 1);
  s.blaster->Enabled = true;  // at 2.3 s: the 2.5 s tick fires
  s.world.RunFor(0.15f);
  EXPECT_EQ(Live(s.world, "bolt"), 1);
  s.world.RunFor(0.1f);
  EXPECT_EQ(Live(s.world, "bolt"), 2);
}

TEST(BlasterWeapon, GivesEachBulletItsSpeedAndLifeTimeAndRemovesItAfterIt) {
  BlasterStage s;
  s.blaster->BulletSpeed = 6;
  s.blaster->LifeTime = 0.4f;
  // Just after the first shot at 1.0 s, so exactly one bolt exists and the search below cannot
  // pick another.
  s.world.RunFor(1.02f);
  GameObject* bolt = nullptr;
  s.world.ForEachObject([&](GameObject& o) { if (!o.isTemplate() && o.name() == "bolt") bolt = &o; });
  ASSERT_NE(bolt, nullptr);
  auto* b = bolt->GetComponent<game::BlasterBullet>();
  EXPECT_EQ(b->Speed, 6);
  EXPECT_EQ(b->LifeTime, 0.4f);
  EXPECT_EQ(bolt->transform().forward(), s.blaster->transform().forward());
  // The Ref turns empty when its object is destroyed, while the raw pointer would dangle. At 1.47
  // s the bolt has outlived its 0.4 s.
  Ref<GameObject> ref(*bolt);
  s.world.RunFor(0.45f);
  EXPECT_FALSE(ref);
}

// A single bullet made straight from its template, without a blaster. At speed 10 it reaches the
// wall face at z = 5 after about 0.5 s.
struct BulletStage : Stage {
  GameObject* bullet = nullptr;
  game::BlasterBullet* shot = nullptr;
  explicit BulletStage(bool destroyOnCollision) {
    auto& impact = world.CreateTemplate("impact");
    auto& body = world.CreateTemplate("bolt body");
    auto& tpl = world.CreateTemplate("bolt");
    // The fields are set on the template before Instantiate, so the copy already holds them when
    // it starts.
    auto& b = tpl.AddComponent<game::BlasterBullet>();
    b.Speed = 10;
    b.LifeTime = 3;
    b.BulletEffect = body;
    b.DestroyOnCollision = destroyOnCollision;
    b.ImpactEffect = impact;
    bullet = &world.Instantiate(tpl, {0, 1, 0}, Quat::Identity());
    shot = bullet->GetComponent<game::BlasterBullet>();
  }
};

TEST(BlasterBullet, FliesStraightWithItsBodyFollowing) {
  BulletStage s(true);
  s.world.RunFrames(10);
  // Ten frames at speed 10 cover 10 * 10 / 60, about 1.67, so the bullet is still well short of
  // the wall.
  EXPECT_NEAR(s.bullet->transform().position().z, 10 * 10 * kFrame, 1e-3f);
  ASSERT_NE(s.shot->bulletEffect(), nullptr);
  EXPECT_EQ(s.shot->bulletEffect()->transform().position(), s.bullet->transform().position());
}

TEST(BlasterBullet, StopsAtTheFirstSurfaceWithAnImpactAndGoes) {
  BulletStage s(true);
  Ref<GameObject> ref(*s.bullet);
  // Twice the time needed to reach the wall, and far below the LifeTime of 3 s, so only the hit
  // can have removed the bullet.
  s.world.RunFor(1);
  EXPECT_FALSE(ref) << "removed at its hit";
  EXPECT_EQ(Live(s.world, "bolt body"), 0);
  ASSERT_EQ(Live(s.world, "impact"), 1);
  GameObject* impact = nullptr;
  s.world.ForEachObject([&](GameObject& o) { if (!o.isTemplate() && o.name() == "impact") impact = &o; });
  EXPECT_NEAR(impact->transform().position().z, kWallZ, 1e-3f);
  EXPECT_NEAR(engine::Dot(impact->transform().forward(), Vec3{0, 0, -1}), 1, 1e-3f) << "looks along the hit normal";
}

TEST(BlasterBullet, WithoutDestroyOnCollisionItMeetsTheSurfaceAndFliesOnThroughIt) {
  BulletStage s(false);
  Ref<GameObject> ref(*s.bullet);
  s.world.RunFor(1);
  ASSERT_TRUE(ref);
  // The wall is 0.2 deep and the bullet moves about 0.17 a frame, so it can be inside for more
  // than one frame; it must still leave a single impact.
  EXPECT_EQ(Live(s.world, "impact"), 1) << "one impact for the one wall";
  EXPECT_GT(s.bullet->transform().position().z, kWallZ + 5);
  ASSERT_NE(s.shot->bulletEffect(), nullptr);
  EXPECT_EQ(s.shot->bulletEffect()->transform().position(), s.bullet->transform().position());
  // Together with the first second this makes 3.1 s, just past the LifeTime of 3 s set on the
  // template.
  s.world.RunFor(2.1f);
  EXPECT_FALSE(ref) << "its LifeTime ends it";
  EXPECT_EQ(Live(s.world, "bolt body"), 0);
}

}  // namespace
