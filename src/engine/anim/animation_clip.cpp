/*
 * Holds position, rotation and scale tracks as lists of timed keys. Insert keeps each list sorted
 * by time, and length and Sample rely on that order.
 */
#include "engine/anim/animation_clip.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace engine {

void AnimationClip::Insert(std::vector<Vec3Key>& track, float time, Vec3 value, const char* what) {
  // NaN compares false with everything and would spoil the sorted order, so it is refused along
  // with infinite and negative times.
  if (!std::isfinite(time) || time < 0.0f) {
    Log::Warning("animation clip '", name_, "': ", what, " key at ", time, " s ignored");
    return;
  }
  auto it = std::lower_bound(track.begin(), track.end(), time, [](const Vec3Key& k, float t) { return k.time < t; });
  // Keying a time again replaces its value.
  if (it != track.end() && std::fabs(it->time - time) < 1e-6f) {
    it->value = value;
    return;
  }
  track.insert(it, Vec3Key{time, value});
}

AnimationClip& AnimationClip::KeyPosition(float time, Vec3 value) {
  Insert(position_, time, value, "position");
  return *this;
}

// Angles are stored as given, without wrapping: 370 stays 370.
AnimationClip& AnimationClip::KeyRotation(float time, Vec3 eulerDegrees) {
  Insert(rotation_, time, eulerDegrees, "rotation");
  return *this;
}

AnimationClip& AnimationClip::KeyScale(float time, Vec3 value) {
  Insert(scale_, time, value, "scale");
  return *this;
}

// The latest key of the three tracks; 0 for an empty clip.
float AnimationClip::length() const {
  float len = 0.0f;
  for (const auto* track : {&position_, &rotation_, &scale_})
    if (!track->empty()) len = std::max(len, track->back().time);
  return len;
}

Vec3 AnimationClip::Sample(std::span<const Vec3Key> keys, float time, Vec3 fallback) {
  if (keys.empty()) return fallback;
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  // The two returns above guarantee a key on both sides. With keys 0 at 0 s and 10 at 2 s, time
  // 0.5 gives 2.5.
  auto next = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Vec3Key& k) { return t < k.time; });
  const Vec3Key& b = *next;
  const Vec3Key& a = *(next - 1);
  const float span = b.time - a.time;
  return span > 0.0f ? Lerp(a.value, b.value, (time - a.time) / span) : b.value;
}

}  // namespace engine
