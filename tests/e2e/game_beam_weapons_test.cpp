// The effect weapons of the real play scene: the laser beam and the ray blaster strike the target
// from every place a player can put them, pay nothing, and go when the finger is lifted or their
// auto-fire time is over; the lightning leaves its trail.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/physics/physics.h"
#include "engine/render/line_renderer.h"
#include "engine/render/projector.h"
#include "game/effects/ProjectorTextureAnimation.h"
#include "game/arena/WeaponItem.h"
#include "game/beams/BeamWeapon.h"
#include "game/beams/BlasterWeapon.h"
#include "game_harness.h"

namespace {

using e2e::GameRun;
using engine::GameObject;
using engine::Vec3;

// Plays the real scene through the GameRun harness and checks what the beam, the blaster and the
// lightning do to the world. A test finds a weapon's index by name, with -1 for none, selects it
// through the manager, presses at a screen fraction and lets frames pass. It then looks up the
// live objects by name and measures where beams, impacts and scorches ended. Each test has its own
// run, but the floor spots tried within one test share it, so leftovers of one spot can still be
// there at the next.
int AttackObject(GameRun& run, std::string_view name) {
  const auto& atk = run.manager().atkObj;
  for (size_t i = 0; i < atk.size(); ++i)
    if (atk[i] && atk[i]->name() == name) return static_cast<int>(i);
  return -1;
}

// Templates carry the same names as the objects made from them, so they are left out, as is
// anything under an inactive parent. The pointers are good only until a frame destroys the
// objects; a caller that needs to look later wraps one in a Ref.
std::vector<GameObject*> Live(GameRun& run, std::string_view name) {
  std::vector<GameObject*> out;
  run.world().ForEachObject([&](GameObject& o) {
    if (!o.isTemplate() && o.activeInHierarchy() && o.name() == name) out.push_back(&o);
  });
  return out;
}

// The object a ray along the beam meets first, with the beam's own mask.
GameObject* StruckBy(GameRun& run, const game::BeamWeapon& beam, Vec3 end) {
  // Only the direction is taken from the end point. The ray runs on up to the beam's own
  // MaxDistance, so it still finds the surface if the end point lies slightly short of it.
  const Vec3 from = beam.transform().position();
  engine::RaycastHit hit;
  if (!engine::PhysicsWorld::Of(run.world()).Raycast(from, (end - from).Normalized(), hit, beam.MaxDistance, beam.LayerMask))
    return nullptr;
  return hit.gameObject;
}

// Floor spots across the view in front of the target, as screen fractions.
const engine::Vec2 kSpots[] = {{0.5f, 0.85f}, {0.2f, 0.8f}, {0.8f, 0.8f}, {0.35f, 0.66f}, {0.66f, 0.66f}};

TEST(BeamWeapons, BothAreInTheWeaponBarWithAPriceAndACategory) {
  GameRun run;
  run.Frames(2);
  for (auto [name, category] : {std::pair{"laser beam", game::WeaponCategory::Special}, std::pair{"ray blaster", game::WeaponCategory::Gun}}) {
    const int n = AttackObject(run, name);
    // An unknown name gives -1, which would become a huge index once cast to size_t below, so the
    // test stops here.
    ASSERT_GE(n, 0) << name;
    EXPECT_GT(run.manager().atkObjPiece[static_cast<size_t>(n)], 0) << name;
    EXPECT_EQ(run.manager().atkObj[static_cast<size_t>(n)]->GetComponent<game::WeaponItem>()->Category, category);
    EXPECT_EQ(run.CountNamed("weapon " + std::to_string(n)), 0) << "the weapon bar is closed";
    int buttons = 0;
    // The buttons of a closed bar are inactive, so this count leaves out the activity check. Each
    // match adds its bool as 1.
    run.world().ForEachObject([&](GameObject& o) { buttons += !o.isTemplate() && o.name() == "weapon " + std::to_string(n); });
    EXPECT_EQ(buttons, 1) << name << ": its button group";
  }
}

TEST(BeamWeapons, TheLaserBeamStrikesTheTargetFromEverySpotPaysNothingAndGoesOnRelease) {
  GameRun run;
  run.Frames(2);
  const int laser = AttackObject(run, "laser beam");
  ASSERT_GE(laser, 0);
  // Selected once for all the spots: the choice must outlast lifting the finger, or the later
  // presses would place nothing.
  run.manager().btnAtkObj(laser);
  const int coins = run.manager().coinCount;
  for (engine::Vec2 spot : kSpots) {
    SCOPED_TRACE(testing::Message() << "spot " << spot.x << ", " << spot.y);
    run.Down(spot.x, spot.y);
    run.Seconds(0.6f);
    std::vector<GameObject*> placed = Live(run, "laser beam");
    ASSERT_EQ(placed.size(), 1u) << "placed on the floor";
    // The beam script sits on the "firePoint" child, not on the root of the placed weapon.
    auto* beam = placed[0]->transform().Find("firePoint")->gameObject().GetComponent<game::BeamWeapon>();
    ASSERT_NE(beam, nullptr);
    ASSERT_NE(beam->beam(), nullptr) << "the beam is on after its warm-up";
    // Point 1 of the line is its far end, where the beam stopped.
    const Vec3 end = beam->beam()->GetComponent<engine::LineRenderer>()->GetPosition(1);
    GameObject* struck = StruckBy(run, *beam, end);
    ASSERT_NE(struck, nullptr);
    EXPECT_TRUE(struck->CompareTag("body")) << "struck '" << struck->name() << "'";
    EXPECT_FALSE(struck->transform().IsChildOf(placed[0]->transform())) << "never its own weapon";
    ASSERT_NE(beam->impactEffect(), nullptr);
    // The target sways: a scorch for every frame the end point moved, each fading a second after
    // it is replaced (the last ones of the spot before too): at most one per frame of 1.6 s.
    const std::vector<GameObject*> scorches = Live(run, "laser beam scorch");
    EXPECT_GE(scorches.size(), 1u);
    // At 60 frames a second, 1.6 s is 96 frames, which leaves room for two more.
    EXPECT_LE(scorches.size(), 98u);
    ASSERT_NE(beam->currentDecal(), nullptr);
    EXPECT_LT(engine::Distance(beam->currentDecal()->transform().position(), end), 1e-3f) << "the newest at the end point";
    // The scorch is cast into what the beam struck, along the beam rather than down to the floor.
    const auto* caster = beam->currentDecal()->GetComponentInChildren<engine::Projector>();
    ASSERT_NE(caster, nullptr);
    // Both vectors have unit length, so a dot product above 0.5 means less than 60 degrees between
    // them. A caster pointing at the floor under a nearly level beam would give a value near 0.
    EXPECT_GT(engine::Dot(caster->transform().forward(), (end - beam->transform().position()).Normalized()), 0.5f);
    EXPECT_NE(caster->GetComponent<game::ProjectorTextureAnimation>(), nullptr) << "it plays the scorch sheet";
    // The Ref turns false once its object is destroyed, so it can be tested after the release,
    // when the raw pointer in placed would dangle.
    engine::Ref<GameObject> weapon(*placed[0]);
    run.Up(spot.x, spot.y);
    run.Frames(1);
    EXPECT_FALSE(weapon) << "lifting the finger removes it";
    EXPECT_EQ(Live(run, "laser beam impact").size(), 0u);
  }
  EXPECT_EQ(run.manager().coinCount, coins) << "a beam pays no coins";
}

// Scorches cast straight down onto the floor (the embers' decals) in front of the target.
int FloorScorchesBeforeTheTarget(GameRun& run) {
  const float torso = run.world().Find("torso")->transform().position().z;
  int n = 0;
  for (engine::Projector* p : run.world().FindObjectsOfType<engine::Projector>()) {
    // The place is read from the projector's parent and not from the projector itself. It is read
    // before the conditions below are applied, so every projector in the scene needs a parent.
    const Vec3 at = p->transform().parent()->position();
    // All three conditions must hold: cast within about 8 degrees of straight down, lying less
    // than 0.15 above zero height, and at a smaller z than the torso, which is in front of the
    // target. The beam's own scorch, cast along the beam, drops out by its direction.
    n += p->transform().forward().y < -0.99f && at.y < 0.15f && at.z < torso;
  }
  return n;
}

TEST(BeamWeapons, TheLaserBeamsImpactDripsEmbersThatScorchTheFloorWhileItBurns) {
  GameRun run;
  run.Frames(2);
  run.manager().btnAtkObj(AttackObject(run, "laser beam"));
  run.Down(0.3f, 0.8f);
  run.Seconds(0.6f);
  EXPECT_EQ(FloorScorchesBeforeTheTarget(run), 0) << "the first ember is still falling";
  // This makes 2.2 s since the press, time for at least two embers to have fallen.
  run.Seconds(1.6f);
  EXPECT_GE(FloorScorchesBeforeTheTarget(run), 2) << "an ember now and then, each leaving a scorch";
  run.Up(0.3f, 0.8f);
  run.Seconds(3);
  EXPECT_EQ(FloorScorchesBeforeTheTarget(run), 0) << "they go after their lifetime";
}

TEST(BeamWeapons, TheRayBlastersImpactsScorchTheFloorBeforeTheTarget) {
  GameRun run;
  run.Frames(2);
  run.manager().btnAtkObj(AttackObject(run, "ray blaster"));
  run.Down(0.5f, 0.85f);
  int most = 0;
  for (int i = 0; i < 25; ++i) {
    run.Seconds(0.1f);
    // Scorches fade, so one look at the end could miss them. The highest of 25 readings over 2.5 s
    // is kept instead.
    most = std::max(most, FloorScorchesBeforeTheTarget(run));
  }
  EXPECT_GE(most, 1) << "the ember off each impact lands on the floor";
  run.Up(0.5f, 0.85f);
}

// Impacts of the blaster's bolts seen over `seconds`, sampled every few frames.
std::vector<Vec3> BoltImpacts(GameRun& run, float seconds) {
  std::vector<Vec3> seen;
  for (float t = 0; t < seconds; t += 0.1f) {
    run.Seconds(0.1f);
    // An impact that lasts over several samples is listed once for each, so the size of the result
    // counts sightings and not bolts.
    for (GameObject* o : Live(run, "ray blaster bolt impact")) seen.push_back(o->transform().position());
  }
  return seen;
}

float DistanceToTarget(GameRun& run, Vec3 p) {
  // With no aim point in the scene the distance stays at 1e9, which fails the callers' limit of
  // 0.8 instead of passing unnoticed.
  float best = 1e9f;
  for (GameObject* aim : run.world().FindGameObjectsWithTag("playerPoint"))
    best = std::min(best, engine::Distance(aim->transform().position(), p));
  return best;
}

TEST(BeamWeapons, TheRayBlasterHitsTheTargetFromEverySpotAndGoesOnRelease) {
  GameRun run;
  run.Frames(2);
  const int blaster = AttackObject(run, "ray blaster");
  ASSERT_GE(blaster, 0);
  run.manager().btnAtkObj(blaster);
  const int coins = run.manager().coinCount;
  for (engine::Vec2 spot : kSpots) {
    SCOPED_TRACE(testing::Message() << "spot " << spot.x << ", " << spot.y);
    run.Down(spot.x, spot.y);
    ASSERT_EQ(Live(run, "ray blaster").size(), 1u);
    std::vector<Vec3> impacts = BoltImpacts(run, 2.2f);
    ASSERT_FALSE(impacts.empty()) << "its bolts strike something";
    for (Vec3 p : impacts) EXPECT_LT(DistanceToTarget(run, p), 0.8f) << "a bolt ended away from the target";
    engine::Ref<GameObject> weapon(*Live(run, "ray blaster")[0]);
    run.Up(spot.x, spot.y);
    run.Frames(1);
    EXPECT_FALSE(weapon);
    // Without this wait, an impact from this spot could be listed among those of the next.
    run.Seconds(1.5f);  // the bolts in flight end
  }
  EXPECT_EQ(run.manager().coinCount, coins) << "a blaster pays no coins";
}

TEST(BeamWeapons, TheRayBlasterFiresAtTheTargetFromEveryAutoFirePointUntilItsTimeIsOver) {
  GameRun run;
  run.Frames(2);
  const int blaster = AttackObject(run, "ray blaster");
  ASSERT_GE(blaster, 0);
  const size_t points = run.manager().autoFirePoint.size();
  // Each call takes one free point, so as many calls as there are points fill them all.
  for (size_t i = 0; i < points; ++i) run.manager().btnAutoFire(blaster);
  run.Frames(1);
  ASSERT_EQ(Live(run, "ray blaster").size(), points) << "one on every point";
  std::vector<Vec3> impacts = BoltImpacts(run, 3);
  EXPECT_GE(impacts.size(), points * 3);
  for (Vec3 p : impacts) EXPECT_LT(DistanceToTarget(run, p), 0.8f);
  // The 3 s of sampling have already passed, so the wait ends about that much after the timer runs
  // out.
  run.Seconds(run.manager().autoFireCD);
  EXPECT_TRUE(Live(run, "ray blaster").empty()) << "the auto-fire timer removes them";
  // A point is switched off while a weapon holds it, so an active point is a free one.
  for (const auto& point : run.manager().autoFirePoint) EXPECT_TRUE(point->gameObject().activeSelf()) << "points freed";
}

TEST(BeamWeapons, TheLightningLeavesATrail) {
  GameRun run;
  run.Frames(2);
  const int gun = AttackObject(run, "lightning gun");
  ASSERT_GE(gun, 0);
  run.manager().btnAtkObj(gun);
  run.Down(0.5f, 0.85f);
  bool seen = false;
  for (int i = 0; i < 90 && !seen; ++i) {
    run.Frames(1);
    for (GameObject* trail : Live(run, "lightning trail")) {
      const auto* line = trail->GetComponent<engine::LineRenderer>();
      // Three points alone are not enough, since they could all lie on one spot. The two ends must
      // also be more than 0.3 apart.
      if (line && line->positionCount() >= 3 &&
          engine::Distance(line->GetPosition(0), line->GetPosition(line->positionCount() - 1)) > 0.3f)
        seen = true;
    }
  }
  EXPECT_TRUE(seen) << "a bolt in flight draws a line of several points behind it";
  run.Up(0.5f, 0.85f);
}

}  // namespace
