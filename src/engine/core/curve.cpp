/*
 * Keeps the keys sorted by time, so that a read is one binary search and a linear blend.
 */
#include "engine/core/curve.h"

#include <algorithm>

namespace engine {

Curve::Curve(std::initializer_list<CurveKey> keys) : keys_(keys) { Sort(); }

void Curve::Sort() {
  // Stable, so of several keys given the same time the last one stays last.
  std::stable_sort(keys_.begin(), keys_.end(), [](const CurveKey& a, const CurveKey& b) { return a.time < b.time; });
}

float Curve::Evaluate(float time) const {
  if (keys_.empty()) return 0;
  if (time <= keys_.front().time) return keys_.front().value;
  if (time >= keys_.back().time) return keys_.back().value;
  // First key later than time, e.g. keys (0, 1) and (2, 5) at 0.5 give 1 + 4 * 0.25 = 2.
  auto next = std::upper_bound(keys_.begin(), keys_.end(), time, [](float t, const CurveKey& k) { return t < k.time; });
  const CurveKey& b = *next;
  const CurveKey& a = *(next - 1);
  float span = b.time - a.time;
  if (span <= 0) return b.value;
  return a.value + (b.value - a.value) * ((time - a.time) / span);
}

void Curve::AddKey(float time, float value) {
  for (CurveKey& k : keys_)
    if (k.time == time) {
      k.value = value;
      return;
    }
  keys_.push_back({time, value});
  Sort();
}

}  // namespace engine
