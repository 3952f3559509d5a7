#pragma once
// A curve of keys (time, value) read at any time: straight lines between neighbouring keys, the
// first and last values held beyond the ends. Effects use it for rates and amplitudes that change
// over a lifetime. A new curve is the flat line from (0, 1) to (1, 1).
#include <initializer_list>
#include <span>
#include <vector>

namespace engine {

struct CurveKey {
  float time = 0;
  float value = 0;
  constexpr bool operator==(const CurveKey&) const = default;
};

class Curve {
 public:
  Curve() : keys_{{0, 1}, {1, 1}} {}
  // Keys in any order; they are kept sorted by time. No keys reads as 0 everywhere.
  Curve(std::initializer_list<CurveKey> keys);

  static Curve Constant(float value) { return Curve{{0, value}, {1, value}}; }
  static Curve Linear(float t0, float v0, float t1, float v1) { return Curve{{t0, v0}, {t1, v1}}; }

  float Evaluate(float time) const;

  // Adds a key (replacing one at the same time) and keeps the order.
  void AddKey(float time, float value);
  std::span<const CurveKey> keys() const { return keys_; }

 private:
  void Sort();
  std::vector<CurveKey> keys_;
};

}  // namespace engine
