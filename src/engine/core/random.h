#pragma once
#include <cstdint>

namespace engine {

// The engine's one seedable generator (xoshiro128**). Draw order is the caller's business.
class Random {
 public:
  explicit Random(uint64_t seed = 0x5eed) { Seed(seed); }
  void Seed(uint64_t seed);
  uint32_t NextU32();
  // Integer from [a, b); a when b <= a.
  int Range(int a, int b);
  // Float from [a, b], both ends included.
  float Range(float a, float b);
  // Float from [0, 1].
  float value() { return Range(0.0f, 1.0f); }

 private:
  uint32_t s_[4];
};

}  // namespace engine
