#include "engine/core/random.h"

#include <algorithm>

namespace engine {
namespace {

uint64_t SplitMix(uint64_t& x) {
  uint64_t z = (x += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

}  // namespace

void Random::Seed(uint64_t seed) {
  uint64_t a = SplitMix(seed), b = SplitMix(seed);
  s_[0] = static_cast<uint32_t>(a);
  s_[1] = static_cast<uint32_t>(a >> 32);
  s_[2] = static_cast<uint32_t>(b);
  s_[3] = static_cast<uint32_t>(b >> 32);
  if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
}

uint32_t Random::NextU32() {
  uint32_t result = Rotl(s_[1] * 5, 7) * 9;
  uint32_t t = s_[1] << 9;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = Rotl(s_[3], 11);
  return result;
}

int Random::Range(int a, int b) {
  if (b <= a) return a;
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - a);
  // Multiply-shift keeps the draw unbiased enough for game use and never divides.
  uint64_t r = (static_cast<uint64_t>(NextU32()) * span) >> 32;
  return static_cast<int>(a + static_cast<int64_t>(r));
}

float Random::Range(float a, float b) {
  // 24 random bits over [0, 2^24] inclusive, so both ends can come up.
  uint32_t bits = NextU32() >> 7;  // 0 .. 2^25-1
  float t = static_cast<float>(bits % 16777217u) / 16777216.0f;
  // Rounding can carry a + (b - a) * t a little past b; the range promises [a, b].
  float v = a + (b - a) * t;
  return a <= b ? std::clamp(v, a, b) : std::clamp(v, b, a);
}

}  // namespace engine
