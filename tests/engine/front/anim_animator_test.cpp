/*
 * Drives an Animator on a scene object frame by frame and checks the pose it writes to the
 * transform, its clip time and its playing state. A typical case registers a clip under a name,
 * fires that name as a trigger, steps the world and compares the result with the rest pose. A
 * trigger is taken on the next frame with clip time 0, so n frames after SetTrigger give n - 1
 * steps of clip time. The last case needs no world and checks the key tracks of AnimationClip
 * directly.
 */
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

using namespace engine;

namespace {

// A power of two is exact in binary floating point, so frame times add up without rounding and the
// clip times below can be compared closely.
constexpr float kFrame = 1.0f / 64.0f;

void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

// The counter pop: scale up and back in a quarter second.
AnimationClip Pop() {
  AnimationClip c("pop");
  c.KeyScale(0, {1, 1, 1}).KeyScale(0.125f, {1.5f, 1.5f, 1}).KeyScale(0.25f, {1, 1, 1});
  return c;
}

// The head flinch: a nod back and a push away, half a second.
AnimationClip Flinch() {
  AnimationClip c("flinch");
  // Keys are offsets from the rest pose, so the zero keys at both ends bring the object back: a
  // rest z of 3 dips to 2.5 and returns.
  c.KeyPosition(0, {}).KeyPosition(0.25f, {0, 0, -0.5f}).KeyPosition(0.5f, {});
  c.KeyRotation(0, {}).KeyRotation(0.25f, {-20, 0, 0}).KeyRotation(0.5f, {});
  return c;
}

// Member order matters: head is created through world, so world must be declared first.
struct AnimatorFixture : ::testing::Test {
  World world;
  GameObject& head = world.CreateObject("head");
  Animator* animator = nullptr;

  void SetUp() override {
    // The rest values differ from zero and one, so a clip that overwrote the pose instead of
    // building on it would show. They are set before the Animator is added and before any frame
    // runs.
    head.transform().SetLocalPosition({1, 2, 3});
    head.transform().SetLocalScale({2, 2, 2});
    animator = &head.AddComponent<Animator>();
  }
  void Frames(int n) { world.RunFrames(n, kFrame); }
};

TEST_F(AnimatorFixture, TriggerPlaysItsClipAroundTheRestPoseAndReturns) {
  animator->SetClip("hit", Flinch());
  EXPECT_TRUE(animator->HasClip("hit"));
  animator->SetTrigger("hit");
  EXPECT_FALSE(animator->isPlaying()) << "taken at the next frame";
  Frames(1);
  EXPECT_TRUE(animator->isPlaying());
  EXPECT_EQ(animator->currentTrigger(), "hit");
  ExpectNear(head.transform().localPosition(), {1, 2, 3});

  Frames(8);  // 0.125 s: half way to the key at 0.25
  EXPECT_FLOAT_EQ(animator->clipTime(), 0.125f);
  ExpectNear(head.transform().localPosition(), {1, 2, 2.75f});
  // Half of the -20 degree nod is -10, which EulerAngles reports as 350.
  ExpectNear(head.transform().localRotation().EulerAngles(), {350, 0, 0}, 1e-2f);
  Frames(8);
  ExpectNear(head.transform().localPosition(), {1, 2, 2.5f});
  ExpectNear(head.transform().localScale(), {2, 2, 2});  // no scale keys: scale untouched

  Frames(16);  // the clip's end
  EXPECT_FALSE(animator->isPlaying());
  EXPECT_EQ(animator->currentTrigger(), "");
  ExpectNear(head.transform().localPosition(), {1, 2, 3});
  EXPECT_NEAR(Angle(head.transform().localRotation(), Quat::Identity()), 0.0f, 1e-2f);
}

TEST_F(AnimatorFixture, ScaleKeysMultiplyTheRestScale) {
  animator->SetClip("play", Pop());
  animator->SetTrigger("play");
  Frames(9);  // taken, then 0.125 s
  // The peak factor 1.5 times the rest scale 2 gives 3, while z keeps the factor 1 and stays at 2.
  ExpectNear(head.transform().localScale(), {3, 3, 2});
  Frames(20);
  ExpectNear(head.transform().localScale(), {2, 2, 2});
}

TEST_F(AnimatorFixture, TriggerAgainRestartsTheClipAndLastTriggerOfAFrameWins) {
  animator->SetClip("play", Pop());
  animator->SetClip("hit", Flinch());
  animator->SetTrigger("play");
  Frames(5);
  animator->SetTrigger("play");
  Frames(1);
  EXPECT_FLOAT_EQ(animator->clipTime(), 0.0f);
  Frames(4);
  // Four steps into the restarted pop the factor is 1.25, so x is about 2.5. The scale must be
  // visibly off its rest value here, or the check after the cut would prove nothing.
  EXPECT_GT(head.transform().localScale().x, 2.1f);
  animator->SetTrigger("play");
  animator->SetTrigger("hit");
  Frames(1);
  EXPECT_EQ(animator->currentTrigger(), "hit");
  // The pop cut short puts its scale back; the flinch does not move the scale.
  ExpectNear(head.transform().localScale(), {2, 2, 2});
  animator->SetTrigger("play");
  // Resetting withdraws the pending trigger before a frame takes it, and the flinch already
  // running is left alone.
  animator->ResetTrigger("play");
  Frames(1);
  EXPECT_EQ(animator->currentTrigger(), "hit");
}

TEST_F(AnimatorFixture, UnknownTriggerDoesNothingAndLogsOnce) {
  // The capture has to exist before the triggers fire, or the message would be missed.
  LogCapture log;
  animator->SetTrigger("jump");
  animator->SetTrigger("jump");
  Frames(2);
  EXPECT_FALSE(animator->isPlaying());
  EXPECT_EQ(log.Count("no clip for trigger 'jump'"), 1u);
  ExpectNear(head.transform().localPosition(), {1, 2, 3});
}

TEST_F(AnimatorFixture, DisabledAnimatorHoldsThePoseAndGoesOnWhenEnabled) {
  animator->SetClip("hit", Flinch());
  animator->SetTrigger("hit");
  Frames(9);
  const Vec3 held = head.transform().localPosition();
  animator->SetEnabled(false);
  // Fifty frames would run well past the half-second clip if time still advanced.
  Frames(50);
  ExpectNear(head.transform().localPosition(), held);
  EXPECT_FLOAT_EQ(animator->clipTime(), 0.125f);
  animator->SetEnabled(true);
  Frames(8);
  ExpectNear(head.transform().localPosition(), {1, 2, 2.5f});

  // A trigger fired while disabled waits for the animator.
  Frames(30);
  // The flinch needed only 16 of those 30 frames to end, so the playing state seen below can come
  // only from the new trigger.
  animator->SetEnabled(false);
  animator->SetTrigger("hit");
  Frames(5);
  EXPECT_FALSE(animator->isPlaying());
  animator->SetEnabled(true);
  Frames(1);
  EXPECT_TRUE(animator->isPlaying());
}

TEST_F(AnimatorFixture, IdleClipSpinsAFullTurnAndResumesAfterATrigger) {
  AnimationClip spin("spin");
  // The ends 0 and 360 are the same orientation, so the turn appears only if the angles themselves
  // are interpolated, not the rotations they stand for.
  spin.KeyRotation(0, {0, 0, 0}).KeyRotation(0.5f, {360, 0, 0});
  animator->SetIdleClip(spin);
  // The first frame starts the idle clip at time 0; the frame counts after it are pure clip time.
  Frames(1);
  Frames(8);  // a quarter turn
  EXPECT_NEAR(Angle(head.transform().localRotation(), Quat::Euler(90, 0, 0)), 0.0f, 0.05f);
  Frames(16);  // three quarters
  EXPECT_NEAR(Angle(head.transform().localRotation(), Quat::Euler(270, 0, 0)), 0.0f, 0.05f);
  Frames(16);  // wrapped round: a quarter again
  EXPECT_NEAR(Angle(head.transform().localRotation(), Quat::Euler(90, 0, 0)), 0.0f, 0.05f);
  EXPECT_FALSE(animator->isPlaying()) << "the idle loop is not a trigger clip";

  animator->SetClip("hit", Pop());
  animator->SetTrigger("hit");
  Frames(1);
  EXPECT_TRUE(animator->isPlaying());
  // Sixteen frames are the whole 0.25 s pop, so the idle clip takes over on this last frame with
  // its time at 0.
  Frames(16);
  EXPECT_FALSE(animator->isPlaying());
  EXPECT_NEAR(animator->clipTime(), 0.0f, 1e-6f) << "the idle loop starts over";
}

TEST_F(AnimatorFixture, ClipEndsHoldLoopOrAbsoluteKeys) {
  AnimationClip hold = Pop();
  // A key at an existing time replaces the old one, so the clip now ends on 0.5 and the held scale
  // is 2 * 0.5 = 1. Holding the pose does not count as playing.
  hold.KeyScale(0.25f, {0.5f, 0.5f, 0.5f});
  hold.SetEnd(ClipEnd::HoldLastKey);
  animator->SetClip("hold", hold);
  animator->SetTrigger("hold");
  Frames(40);
  EXPECT_FALSE(animator->isPlaying());
  ExpectNear(head.transform().localScale(), {1, 1, 1});

  AnimationClip loop = Pop();
  loop.SetEnd(ClipEnd::Loop);
  animator->SetClip("loop", loop);
  animator->SetTrigger("loop");
  Frames(41);  // 2.5 loops after it was taken
  EXPECT_TRUE(animator->isPlaying());
  ExpectNear(head.transform().localScale(), {3, 3, 2});

  AnimationClip absolute("abs");
  absolute.SetRelativeToRest(false);
  // With rest offsets off, the keys are the local position itself: half way through, y is 6 and
  // the rest x of 1 and z of 3 do not come in.
  absolute.KeyPosition(0, {0, 5, 0}).KeyPosition(1, {0, 7, 0});
  animator->SetClip("abs", absolute);
  animator->SetTrigger("abs");
  Frames(33);
  ExpectNear(head.transform().localPosition(), {0, 6, 0});
}

TEST_F(AnimatorFixture, SpeedScalesTheClipTime) {
  animator->SetClip("hit", Flinch());
  animator->SetSpeed(2.0f);
  animator->SetTrigger("hit");
  // Four steps at double speed are 0.125 s of clip time; the 12 further frames below bring it to
  // exactly 0.5 s, the end.
  Frames(5);
  ExpectNear(head.transform().localPosition(), {1, 2, 2.75f});
  Frames(12);
  EXPECT_FALSE(animator->isPlaying());
}

TEST_F(AnimatorFixture, CopySharesClipsAndTakesItsOwnRestPose) {
  GameObject& tmpl = world.CreateTemplate("knife");
  tmpl.transform().SetLocalPosition({5, 0, 0});
  Animator& a = tmpl.AddComponent<Animator>();
  a.SetClip("hit", Flinch());
  a.SetSpeed(0.5f);
  GameObject& copy = world.Instantiate(tmpl, Vec3{0, 0, 9}, Quat::Identity());
  Animator* c = copy.GetComponent<Animator>();
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(c->HasClip("hit"));
  EXPECT_FLOAT_EQ(c->speed(), 0.5f);
  // The rest pose comes from where the copy was placed, not from the template's own (5, 0, 0).
  ExpectNear(c->restPosition(), {0, 0, 9});
  c->SetTrigger("hit");
  world.RunFrames(1, kFrame);
  EXPECT_TRUE(c->isPlaying());
  EXPECT_FALSE(a.isPlaying());
}

TEST(AnimationClipTest, KeysStaySortedReplaceAtTheSameTimeAndBadTimesAreRejected) {
  LogCapture log;
  AnimationClip c("c");
  // Keys are added out of order and 0.25 is set twice, which leaves three sorted keys with the
  // later value 2 in the middle.
  c.KeyPosition(0.5f, {5, 0, 0}).KeyPosition(0, {0, 0, 0}).KeyPosition(0.25f, {1, 0, 0}).KeyPosition(0.25f, {2, 0, 0});
  // A negative time and a NaN are each refused with one log line.
  c.KeyPosition(-1, {9, 9, 9}).KeyPosition(std::nanf(""), {9, 9, 9});
  ASSERT_EQ(c.positionKeys().size(), 3u);
  EXPECT_EQ(c.positionKeys()[1].value, (Vec3{2, 0, 0}));
  EXPECT_EQ(log.lines().size(), 2u);
  EXPECT_FLOAT_EQ(c.length(), 0.5f);
  // The length is that of the longest track, so a scale key at 2 s extends a clip whose positions
  // end at 0.5 s.
  c.KeyScale(2.0f, {1, 1, 1});
  EXPECT_FLOAT_EQ(c.length(), 2.0f);

  EXPECT_EQ(AnimationClip::Sample(c.positionKeys(), -1, {}), (Vec3{0, 0, 0}));
  // Half way between the keys at 0.25 and 0.5 gives (2 + 5) / 2 = 3.5. Times outside the keys
  // clamp to the first or last value.
  EXPECT_EQ(AnimationClip::Sample(c.positionKeys(), 0.375f, {}), (Vec3{3.5f, 0, 0}));
  EXPECT_EQ(AnimationClip::Sample(c.positionKeys(), 9, {}), (Vec3{5, 0, 0}));
  // A track with no keys returns the fallback argument.
  EXPECT_EQ(AnimationClip::Sample(c.rotationKeys(), 0.3f, {7, 7, 7}), (Vec3{7, 7, 7}));
  EXPECT_TRUE(AnimationClip().empty());
  EXPECT_FLOAT_EQ(AnimationClip().length(), 0.0f);
}

}  // namespace
