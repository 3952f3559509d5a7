#pragma once
// A small keyframed clip of a transform's local position, rotation and scale.
//
// By default the keys are offsets from the object's rest pose (its local pose when the animator
// woke up): position keys are added to the rest position, rotation keys (Euler degrees, applied
// after the rest rotation) turn it, scale keys multiply the rest scale. So the same "flinch"
// works wherever the head stands. Rotation keys are interpolated per Euler component, so a key
// of 0 followed by one of 360 is a full turn (a knife spin). A track without keys leaves that
// part of the transform alone.
//
//   AnimationClip pop;
//   pop.KeyScale(0, {1, 1, 1}).KeyScale(0.1f, {1.3f, 1.3f, 1}).KeyScale(0.25f, {1, 1, 1});
#include <span>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {

struct Vec3Key {
  float time = 0;  // seconds from the clip's start
  Vec3 value{};
};

// What the object does once the clip has run to its last key.
enum class ClipEnd {
  ReturnToRest,  // jump back to the rest pose (the clip is over)
  HoldLastKey,   // stay at the last key (the clip is over)
  Loop,          // start again from the first key, for ever
};

class AnimationClip {
 public:
  AnimationClip() = default;
  explicit AnimationClip(std::string name) : name_(std::move(name)) {}

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  // Adding a key keeps each track sorted by time; a key at an existing time replaces it.
  // Negative or non-finite times are logged and ignored.
  AnimationClip& KeyPosition(float time, Vec3 value);
  AnimationClip& KeyRotation(float time, Vec3 eulerDegrees);
  AnimationClip& KeyScale(float time, Vec3 value);

  std::span<const Vec3Key> positionKeys() const { return position_; }
  std::span<const Vec3Key> rotationKeys() const { return rotation_; }
  std::span<const Vec3Key> scaleKeys() const { return scale_; }

  ClipEnd end() const { return end_; }
  void SetEnd(ClipEnd end) { end_ = end; }
  // False: keys are local values rather than offsets from the rest pose.
  bool relativeToRest() const { return relative_; }
  void SetRelativeToRest(bool on) { relative_ = on; }

  // Time of the last key over every track (0 for an empty clip).
  float length() const;
  bool empty() const { return position_.empty() && rotation_.empty() && scale_.empty(); }

  // Linear interpolation between the keys around `time`; before the first key the first value,
  // after the last the last value. An empty track gives `fallback`.
  static Vec3 Sample(std::span<const Vec3Key> keys, float time, Vec3 fallback);

 private:
  void Insert(std::vector<Vec3Key>& track, float time, Vec3 value, const char* what);
  std::string name_;
  std::vector<Vec3Key> position_;
  std::vector<Vec3Key> rotation_;
  std::vector<Vec3Key> scale_;
  ClipEnd end_ = ClipEnd::ReturnToRest;
  bool relative_ = true;
};

}  // namespace engine
