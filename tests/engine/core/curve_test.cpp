// Curves read by time: effects scale their rates and amplitudes with them.
#include <gtest/gtest.h>

#include "engine/core/curve.h"

namespace {

using engine::Curve;

TEST(Curve, ANewCurveIsTheFlatLineFromZeroOneToOneOne) {
  Curve c;
  ASSERT_EQ(c.keys().size(), 2u);
  EXPECT_EQ(c.keys()[0], (engine::CurveKey{0, 1}));
  EXPECT_EQ(c.keys()[1], (engine::CurveKey{1, 1}));
  for (float t : {-3.0f, 0.0f, 0.25f, 1.0f, 7.0f}) EXPECT_FLOAT_EQ(c.Evaluate(t), 1.0f) << t;
}

TEST(Curve, ReadsStraightLinesBetweenKeysAndHoldsTheEnds) {
  // The keys are given out of order, so reading them right shows they are sorted by time. Time 0.5
  // lies halfway from 0 to 4 and reads 2; time 1.5 lies halfway from 4 to 10 and reads 7.
  Curve c{{2, 10}, {0, 0}, {1, 4}};  // given out of order
  struct Case {
    float t, value;
  } cases[] = {{-1, 0}, {0, 0}, {0.5f, 2}, {1, 4}, {1.5f, 7}, {2, 10}, {9, 10}};
  for (const Case& k : cases) EXPECT_FLOAT_EQ(c.Evaluate(k.t), k.value) << k.t;
}

TEST(Curve, AddKeyReplacesAKeyAtTheSameTime) {
  Curve c = Curve::Linear(0, 0, 1, 1);
  c.AddKey(0.5f, 3);
  EXPECT_FLOAT_EQ(c.Evaluate(0.5f), 3);
  c.AddKey(0.5f, 1);
  EXPECT_EQ(c.keys().size(), 3u);
  // Halfway between (0, 0) and (0.5, 1) this reads 0.5; had the older key with value 3 won, it
  // would read 1.5.
  EXPECT_FLOAT_EQ(c.Evaluate(0.25f), 0.5f);
  EXPECT_FLOAT_EQ(Curve::Constant(0).Evaluate(0.3f), 0);
  EXPECT_FLOAT_EQ((Curve{}).Evaluate(0.3f), 1);
  // Passing an explicitly empty key list reads 0, while plain braces above pick the default
  // constructor and read 1.
  EXPECT_FLOAT_EQ((Curve{std::initializer_list<engine::CurveKey>{}}).Evaluate(0.3f), 0);
}

}  // namespace
