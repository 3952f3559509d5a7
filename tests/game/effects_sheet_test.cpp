// Sprite-sheet animations on a renderer's material and on a projector's material.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/projector.h"
#include "engine/render/renderer.h"
#include "game/effects/ProjectorTextureAnimation.h"
#include "game/effects/UvAnimation.h"
#include "game/effects/sprite_sheet.h"

namespace {

using engine::GameObject;
using engine::Vec2;
using engine::World;

// At 30 cells a second one cell lasts 8 of these frames, since (1/30) / (1/240) = 8. A coarser
// step would blur the cell times, and the tolerances of one or two frames below are stated in this
// unit.
constexpr float kFrame = 1.0f / 240.0f;  // fine frames, so that sheet frames land close to their times

World MakeWorld() { return World(engine::WorldOptions{3, kFrame, ""}); }

// One index change: `time` is the world clock after the step that revealed it, so it can lie up to
// a frame behind the moment the cell was due.
struct Shown {
  float time;
  int index;
};

// Runs `seconds` and notes every index change (and the index at the first frame).
template <class Anim>
std::vector<Shown> Watch(World& w, const Anim& anim, float seconds) {
  std::vector<Shown> seen;
  // An index that no sheet in these tests gives, so the first frame is always recorded even when
  // nothing has been played yet.
  int last = -1000;
  // Rounded rather than cut: 1.2 s is 288 frames, and a quotient that comes out just below that
  // would otherwise lose the last one.
  int frames = static_cast<int>(std::lround(seconds / kFrame));
  for (int i = 0; i < frames; ++i) {
    // The step comes before the read, so an entry holds the state after a whole frame and the
    // first entry belongs to the first step, not to the moment of the call.
    w.Step(kFrame);
    if (anim.index() != last) {
      last = anim.index();
      seen.push_back({w.time(), last});
    }
  }
  return seen;
}

// Returns the component and hands the object back through `obj`; both belong to the world, which
// must outlive them. No frame has run yet, so a test can still set fields such as StartDelay
// before the animation starts.
game::UvAnimation& SheetOnQuad(World& w, GameObject*& obj) {
  obj = &engine::CreatePrimitive(w, engine::PrimitiveType::Quad, "flipbook");
  return obj->AddComponent<game::UvAnimation>();
}

// Cells are counted along the rows, and y counts down from 1. In a 4 by 4 sheet index 5 is column
// 1 of row 1, so x = 1/4 and y = 1 - 1/4 = 0.75. Index 16, one past the last cell, gives column 0
// of row 4 and so {0, 0}; reverse play does show that index.
TEST(SpriteSheet, CellOffsetsFollowTheRowsOfTheIndex) {
  struct Case {
    int index;
    Vec2 offset;
  } cases[] = {{4, {0, 0.75f}}, {5, {0.25f, 0.75f}}, {15, {0.75f, 0.25f}}, {0, {0, 1}}, {3, {0.75f, 1}}, {16, {0, 0}}};
  for (const Case& c : cases) {
    Vec2 o = game::SheetCellOffset(c.index, 4, 4);
    EXPECT_FLOAT_EQ(o.x, c.offset.x) << c.index;
    EXPECT_FLOAT_EQ(o.y, c.offset.y) << c.index;
  }
  // Two rows make each cell half the texture high.
  EXPECT_FLOAT_EQ(game::SheetCellScale(4, 2).y, 0.5f);
  EXPECT_FLOAT_EQ(game::SheetCellScale(0, 0).x, 1.0f) << "no columns counts as one";
}

TEST(UvAnimation, FourByFourAtThirtyShowsACellEveryThirtiethAndACycleInSixteenThirtieths) {
  World w = MakeWorld();
  GameObject* obj = nullptr;
  auto& anim = SheetOnQuad(w, obj);
  std::vector<Shown> seen = Watch(w, anim, 1.2f);
  // 1.2 s holds about 36 cells; 33 are enough for two whole cycles and the first cell of a third.
  // It must be an ASSERT because the entries are indexed below.
  ASSERT_GE(seen.size(), 33u);
  EXPECT_EQ(seen[0].index, 4) << "the first frame is shown at once, with index TilesX";
  for (size_t i = 1; i < 33; ++i) {
    // A cell can only change on a frame boundary, so a gap may miss 1/30 s by one frame; the extra
    // 1e-4 covers float rounding of the clock.
    EXPECT_NEAR(seen[i].time - seen[i - 1].time, 1.0f / 30.0f, kFrame + 1e-4f) << i;
    EXPECT_EQ(seen[i].index, (seen[i - 1].index + 1) % 16) << i;
  }
  EXPECT_NEAR(seen[16].time - seen[0].time, 16.0f / 30.0f, 2 * kFrame) << "the next cycle starts after 16/30 s";
  EXPECT_EQ(seen[16].index, 4);
  // The material shows the cell of the index.
  const auto& m = anim.instanceMaterial();
  ASSERT_TRUE(m);
  Vec2 want = game::SheetCellOffset(anim.index(), 4, 4);
  EXPECT_FLOAT_EQ(m->GetTextureOffset("_MainTex").x, want.x);
  EXPECT_FLOAT_EQ(m->GetTextureOffset("_MainTex").y, want.y);
  EXPECT_FLOAT_EQ(m->GetTextureScale("_MainTex").x, 0.25f);
  EXPECT_EQ(obj->GetComponent<engine::Renderer>()->sharedMaterial(), m) << "the renderer's own copy is animated";
}

// A reverse cycle runs 2, 1, 16, 15 and so on down to 3, which is 16 cells with 16 standing where
// forward play has 0. The 0.8 s give about 24 cells, more than the 20 compared.
TEST(UvAnimation, ReversePlayGoesTwoOneSixteenFifteenAndLoops) {
  World w = MakeWorld();
  GameObject* obj = nullptr;
  auto& anim = SheetOnQuad(w, obj);
  anim.IsReverse = true;
  std::vector<Shown> seen = Watch(w, anim, 0.8f);
  const int want[] = {2, 1, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 16, 15};
  ASSERT_GE(seen.size(), std::size(want));
  for (size_t i = 0; i < std::size(want); ++i) EXPECT_EQ(seen[i].index, want[i]) << i;
}

// Forward play shows 4 to 15 and then 0 to 3, reverse play 2, 1, 16 and down to 3, so both end on
// 3 after 16 cells.
TEST(UvAnimation, WithoutLoopForwardAndReverseStopOnTheLastCellAfterSixteenFrames) {
  for (bool reverse : {false, true}) {
    World w = MakeWorld();
    GameObject* obj = nullptr;
    auto& anim = SheetOnQuad(w, obj);
    anim.IsLoop = false;
    anim.IsReverse = reverse;
    std::vector<Shown> seen = Watch(w, anim, 1.5f);
    // An exact count over 1.5 s, though the cells need only about half a second: it also proves
    // that the index stays put after the last one.
    ASSERT_EQ(seen.size(), 16u) << reverse;
    EXPECT_EQ(seen.back().index, 3) << "index TilesX - 1, 16 frames after the start";
    // Sixteen cells have fifteen gaps between them, hence 15/30 and not 16/30.
    EXPECT_NEAR(seen.back().time - seen.front().time, 15.0f / 30.0f, 2 * kFrame);
    EXPECT_TRUE(anim.stopped());
    EXPECT_FALSE(anim.playing()) << "the routine ended";
    // Enabled again, it plays again from its first frame.
    obj->SetActive(false);
    obj->SetActive(true);
    std::vector<Shown> again = Watch(w, anim, 1.0f);
    ASSERT_FALSE(again.empty());
    EXPECT_EQ(again.front().index, reverse ? 2 : 4) << reverse;
    EXPECT_EQ(again.size(), 16u) << reverse;
  }
}

// A delay of exactly 0.0001 still counts as none; only a larger one postpones the first cell.
TEST(UvAnimation, StartDelayAboveATenThousandthWaitsForTheFirstFrame) {
  struct Case {
    float delay;
    float firstFrameAfter;
  } cases[] = {{0, 0}, {0.0001f, 0}, {0.5f, 0.5f}};
  for (const Case& c : cases) {
    World w = MakeWorld();
    GameObject* obj = nullptr;
    auto& anim = SheetOnQuad(w, obj);
    anim.StartDelay = c.delay;
    w.Step(kFrame);  // starts here
    float started = w.time();
    std::vector<Shown> seen = Watch(w, anim, 0.6f);
    ASSERT_FALSE(seen.empty());
    if (c.firstFrameAfter == 0) {
      EXPECT_EQ(seen.front().index, 4) << "shown in the first frame";
      // Watch notes its first entry one step after `started`. Cell 4 lasts about 8 frames, so it
      // is still the one on show.
      EXPECT_NEAR(seen.front().time, started + kFrame, 1e-4f) << c.delay;
    } else {
      // Before any cell is played the index is 3, that is TilesX - 1, so the first real cell is
      // the second entry here.
      EXPECT_EQ(seen.front().index, 3) << "nothing shown during the delay";
      ASSERT_GE(seen.size(), 2u);
      EXPECT_EQ(seen[1].index, 4);
      EXPECT_NEAR(seen[1].time - started, c.firstFrameAfter, 2 * kFrame) << c.delay;
    }
  }
}

TEST(UvAnimation, ACurveValueOfTwoHalvesTheWait) {
  World w = MakeWorld();
  GameObject* obj = nullptr;
  auto& anim = SheetOnQuad(w, obj);
  // The curve value divides the wait: 1/30 s over 2 is 1/60 s, or 4 frames.
  anim.FrameOverTime = engine::Curve::Constant(2);
  std::vector<Shown> seen = Watch(w, anim, 0.3f);
  ASSERT_GE(seen.size(), 10u);
  for (size_t i = 1; i < 10; ++i) EXPECT_NEAR(seen[i].time - seen[i - 1].time, 1.0f / 60.0f, kFrame + 1e-4f) << i;
}

TEST(UvAnimation, DisablingStopsAndCancelsTheDelayedStart) {
  World w = MakeWorld();
  GameObject* obj = nullptr;
  auto& anim = SheetOnQuad(w, obj);
  anim.StartDelay = 0.2f;
  w.Step(kFrame);
  obj->SetActive(false);
  // Runs well past the 0.2 s delay, so a start that was still pending would have moved the index
  // off 3.
  w.RunFor(0.5f, kFrame);
  EXPECT_EQ(anim.index(), 3) << "the delayed start was cancelled";
  EXPECT_FALSE(w.IsInvoking(anim, "PlayDelay"));
}

TEST(UvAnimation, WithoutARendererItLogsTheErrorAndNeverPlays) {
  World w = MakeWorld();
  engine::LogCapture log;
  GameObject& obj = w.CreateObject("bare");
  auto& anim = obj.AddComponent<game::UvAnimation>();
  w.RunFor(0.3f, kFrame);
  EXPECT_TRUE(log.Contains("UvTextureAnimator can't get renderer"));
  EXPECT_FALSE(anim.playing());
  // Switching the object off and on must not try again: the count below stays at one and no second
  // error is logged.
  obj.SetActive(false);
  obj.SetActive(true);
  w.RunFor(0.1f, kFrame);
  EXPECT_EQ(log.Count("UvTextureAnimator can't get renderer"), 1u) << "re-enabling before any start does nothing";
}

TEST(UvAnimation, BothNamespaceNamesAreTheOneClass) {
  // Checked at compile time: were either name to become a class of its own, this would no longer
  // build.
  static_assert(std::is_same_v<game::ifx::UvAnimation, game::sfx::UvAnimation>);
  static_assert(std::is_same_v<game::ifx::ProjectorTextureAnimation, game::sfx::ProjectorTextureAnimation>);
  SUCCEED();
}

// --- projector ---

struct ProjectorRig {
  World w = MakeWorld();
  GameObject* obj = nullptr;
  engine::Projector* projector = nullptr;
  // Kept by the rig so that tests can tell by pointer whether the projector holds its own material
  // or a copy.
  std::shared_ptr<engine::Material> own;
  game::ProjectorTextureAnimation* anim = nullptr;
  // The material is set before the animation is added and before any frame runs; with
  // `withMaterial` false the projector has none at all.
  explicit ProjectorRig(bool withMaterial = true) {
    obj = &w.CreateObject("decal");
    projector = &obj->AddComponent<engine::Projector>();
    if (withMaterial) {
      own = engine::Material::Create("Projector/Decal");
      projector->SetMaterial(own);
    }
    anim = &obj->AddComponent<game::ProjectorTextureAnimation>();
  }
};

TEST(ProjectorTextureAnimation, PlaysACopyOfTheProjectorsMaterialAndAlwaysLoops) {
  ProjectorRig rig;
  std::vector<Shown> seen = Watch(rig.w, *rig.anim, 1.2f);
  ASSERT_GE(seen.size(), 33u);
  EXPECT_EQ(seen[0].index, 4);
  for (size_t i = 1; i < 33; ++i) {
    EXPECT_NEAR(seen[i].time - seen[i - 1].time, 1.0f / 30.0f, kFrame + 1e-4f) << i;
    EXPECT_EQ(seen[i].index, (seen[i - 1].index + 1) % 16) << i;
  }
  ASSERT_NE(rig.projector->material(), rig.own) << "a copy is animated";
  EXPECT_EQ(rig.projector->material(), rig.anim->projectorMaterial());
  Vec2 want = game::SheetCellOffset(rig.anim->index(), 4, 4);
  EXPECT_FLOAT_EQ(rig.projector->material()->mainTextureOffset().x, want.x);
  EXPECT_FLOAT_EQ(rig.projector->material()->mainTextureOffset().y, want.y);
  // Writing offsets to the original would change every other user of that material, so it must
  // still read zero after 1.2 s of play.
  EXPECT_EQ(rig.own->mainTextureOffset(), (Vec2{0, 0})) << "the projector's own material is untouched";
}

TEST(ProjectorTextureAnimation, EveryStopPutsTheOwnMaterialBackAndEveryPlayMakesAFreshCopy) {
  ProjectorRig rig;
  rig.w.RunFor(0.2f, kFrame);
  // Holding the first copy keeps it alive, so the second cannot be given the same address and the
  // comparison below means something.
  auto first = rig.projector->material();
  rig.obj->SetActive(false);
  EXPECT_EQ(rig.projector->material(), rig.own);
  EXPECT_FALSE(rig.anim->playing());
  int stoppedAt = rig.anim->index();
  rig.w.RunFor(0.2f, kFrame);
  EXPECT_EQ(rig.anim->index(), stoppedAt) << "the routine ended";
  rig.obj->SetActive(true);
  // No step has run since SetActive(true): enabling starts the play at once and shows cell 4
  // within that call.
  EXPECT_TRUE(rig.anim->playing());
  EXPECT_NE(rig.projector->material(), first);
  EXPECT_NE(rig.projector->material(), rig.own);
  EXPECT_EQ(rig.anim->index(), 4) << "played again from the first frame";
  engine::Ref<GameObject> ref(*rig.obj);
  rig.w.Destroy(*rig.obj);
  // The removal is checked only after a step, by which time the reference must have let go of the
  // object.
  rig.w.Step(kFrame);
  EXPECT_FALSE(ref) << "removed while playing, without touching what is gone";
}

TEST(ProjectorTextureAnimation, WithoutAProjectorItRaisesTheErrorAndWithoutAMaterialNothingPlays) {
  {
    World w = MakeWorld();
    engine::LogCapture log;
    GameObject& obj = w.CreateObject("no projector");
    auto& anim = obj.AddComponent<game::ProjectorTextureAnimation>();
    w.RunFor(0.2f, kFrame);
    EXPECT_TRUE(log.Contains("Could not get projector"));
    EXPECT_FALSE(anim.playing());
  }
  ProjectorRig rig(false);
  rig.w.RunFor(0.2f, kFrame);
  EXPECT_FALSE(rig.anim->playing());
  // Without a material no copy is made either, so the projector's slot stays null.
  EXPECT_FALSE(rig.projector->material());
}

}  // namespace
