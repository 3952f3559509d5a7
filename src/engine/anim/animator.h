#pragma once
// Plays small keyframed clips on its own object's transform when named triggers fire.
//
// Each trigger has at most one clip. SetTrigger(name) starts that clip from its first key at
// the animator's next Update (so a trigger fired twice restarts it); triggers fired in one
// frame before that Update: the last one wins. ResetTrigger drops a trigger that has not been
// taken yet. A trigger without a clip does nothing (one log line per name and animator).
// An optional idle clip loops whenever no trigger clip runs (a knife's spin).
//
// The rest pose is the object's local pose when the animator wakes up (Rebind takes it again).
// Evaluation happens in Update, with the frame time times speed(). A disabled animator keeps
// the object where it is, keeps its pending trigger and clip time, and goes on from there once
// enabled again.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/core/component.h"

namespace engine {

class Animator : public Behaviour<Animator> {
 public:
  Animator() = default;
  // A copy shares the clips and takes the settings; its playing state starts fresh, and its
  // rest pose is taken from its own object when it wakes up.
  Animator(const Animator& o);

  // --- clips ---
  // One clip per trigger name; a second call replaces the first.
  void SetClip(std::string trigger, AnimationClip clip);
  void SetClip(std::string trigger, std::shared_ptr<const AnimationClip> clip);
  bool HasClip(std::string_view trigger) const;
  // Loops while no trigger clip plays (null: none). The clip's end setting is not used.
  void SetIdleClip(std::shared_ptr<const AnimationClip> clip);
  void SetIdleClip(AnimationClip clip);

  // --- triggers ---
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);

  // --- state ---
  float speed() const { return speed_; }
  void SetSpeed(float s) { speed_ = s; }
  // A trigger clip runs (pending triggers not counted).
  bool isPlaying() const { return current_ >= 0; }
  // Trigger name of the running clip; empty when only the idle clip or nothing runs.
  std::string_view currentTrigger() const;
  // Seconds into the running clip (trigger or idle).
  float clipTime() const { return time_; }

  // The pose trigger clips are relative to and return to.
  Vec3 restPosition() const { return restPosition_; }
  Quat restRotation() const { return restRotation_; }
  Vec3 restScale() const { return restScale_; }
  // Takes the object's current local pose as the rest pose.
  void Rebind();

  // --- lifecycle ---
  void Awake();
  void Update();

 private:
  struct Entry {
    std::string trigger;
    std::shared_ptr<const AnimationClip> clip;
  };
  int FindClip(std::string_view trigger) const;
  void Apply(const AnimationClip& clip, float t);
  void ApplyRest();
  void WarnMissing(std::string_view trigger);
  void Advance(float dt);

  // settings, shared by copies
  std::vector<Entry> clips_;
  std::shared_ptr<const AnimationClip> idle_;
  float speed_ = 1.0f;

  // runtime state
  int pending_ = -1;      // clip index of the trigger not yet taken
  int current_ = -1;      // clip index that runs, -1 for none/idle
  float time_ = 0;
  bool idleRunning_ = false;
  bool rebound_ = false;  // rest pose taken
  Vec3 restPosition_{};
  Quat restRotation_{};
  Vec3 restScale_{1, 1, 1};
  std::vector<std::string> warned_;
};

}  // namespace engine
