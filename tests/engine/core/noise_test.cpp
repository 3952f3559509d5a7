// Perlin noise: the properties the trails and flickers rely on.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/noise.h"

namespace {

using engine::PerlinNoise;

TEST(PerlinNoise, StaysWithinZeroToOneAndUsesMostOfIt) {
  float lo = 1, hi = 0;
  double sum = 0;
  int n = 0;
  for (float y = -20; y < 20; y += 0.173f)
    for (float x = -20; x < 20; x += 0.131f) {
      float v = PerlinNoise(x, y);
      ASSERT_GE(v, 0.0f) << x << "," << y;
      ASSERT_LE(v, 1.0f) << x << "," << y;
      lo = std::min(lo, v);
      hi = std::max(hi, v);
      sum += v;
      ++n;
    }
  EXPECT_NEAR(sum / n, 0.5, 0.03) << "centred on one half";
  EXPECT_LT(lo, 0.2f);
  EXPECT_GT(hi, 0.8f);
}

TEST(PerlinNoise, IsOneHalfOnTheLatticeAndTheSameForTheSameInput) {
  for (int y = -5; y <= 5; ++y)
    for (int x = -5; x <= 5; ++x) EXPECT_FLOAT_EQ(PerlinNoise(float(x), float(y)), 0.5f) << x << "," << y;
  EXPECT_EQ(PerlinNoise(3.7f, -1.2f), PerlinNoise(3.7f, -1.2f));
}

TEST(PerlinNoise, IsSmoothYetVariesInBothDirections) {
  // Neighbours a thousandth apart differ by little: no jumps at cell borders.
  float worst = 0;
  for (float x = -3; x < 3; x += 0.01f) {
    worst = std::max(worst, std::abs(PerlinNoise(x, 0.3f) - PerlinNoise(x + 0.001f, 0.3f)));
    worst = std::max(worst, std::abs(PerlinNoise(0.3f, x) - PerlinNoise(0.3f, x + 0.001f)));
  }
  EXPECT_LT(worst, 0.01f);
  // Not a function of one coordinate only, nor symmetric in the two.
  EXPECT_NE(PerlinNoise(1.3f, 2.6f), PerlinNoise(1.3f, 5.6f));
  EXPECT_NE(PerlinNoise(1.3f, 2.6f), PerlinNoise(4.3f, 2.6f));
  EXPECT_NE(PerlinNoise(1.3f, 2.6f), PerlinNoise(2.6f, 1.3f));
}

TEST(PerlinNoise, RepeatsEvery256Units) {
  EXPECT_NEAR(PerlinNoise(0.4f, 0.7f), PerlinNoise(256.4f, 0.7f), 1e-4f);
  EXPECT_NEAR(PerlinNoise(0.4f, 0.7f), PerlinNoise(0.4f, -255.3f), 1e-4f);
}

}  // namespace
