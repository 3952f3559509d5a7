/*
 * Moves the object's transform from keyframed clips, with trigger clips taking precedence over an
 * idle clip. Setting a trigger only records an index in pending_; Update turns it into the running
 * clip, or else lets Advance move the clock. Both kinds of clip share time_, while current_ and
 * idleRunning_ tell which one holds the pose. ApplyRest reads those two, so it has to run before
 * they change.
 */
#include "engine/anim/animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {

Animator::Animator(const Animator& o) : Behaviour(o), clips_(o.clips_), idle_(o.idle_), speed_(o.speed_) {}

void Animator::SetClip(std::string trigger, AnimationClip clip) {
  SetClip(std::move(trigger), std::make_shared<const AnimationClip>(std::move(clip)));
}

void Animator::SetClip(std::string trigger, std::shared_ptr<const AnimationClip> clip) {
  const int i = FindClip(trigger);
  if (i >= 0) {
    if (current_ == i) ApplyRest();  // the replaced clip must not leave its pose behind
    clips_[static_cast<size_t>(i)].clip = std::move(clip);
    if (current_ == i) current_ = -1;
    // Entries are never erased, so the indices in current_ and pending_ stay valid. A pending
    // trigger survives the swap and plays the new clip, unless that is null, which Update would
    // dereference.
    if (pending_ == i && !clips_[static_cast<size_t>(i)].clip) pending_ = -1;
    return;
  }
  clips_.push_back(Entry{std::move(trigger), std::move(clip)});
}

bool Animator::HasClip(std::string_view trigger) const {
  const int i = FindClip(trigger);
  return i >= 0 && clips_[static_cast<size_t>(i)].clip != nullptr;
}

void Animator::SetIdleClip(std::shared_ptr<const AnimationClip> clip) {
  // Has to come before idle_ is replaced, since ApplyRest looks at the old clip's tracks to know
  // what to put back.
  if (current_ < 0 && idleRunning_) ApplyRest();
  idle_ = std::move(clip);
  idleRunning_ = false;
}

void Animator::SetIdleClip(AnimationClip clip) { SetIdleClip(std::make_shared<const AnimationClip>(std::move(clip))); }

int Animator::FindClip(std::string_view trigger) const {
  for (size_t i = 0; i < clips_.size(); ++i)
    if (clips_[i].trigger == trigger) return static_cast<int>(i);
  return -1;
}

void Animator::WarnMissing(std::string_view trigger) {
  if (std::find(warned_.begin(), warned_.end(), trigger) != warned_.end()) return;
  warned_.emplace_back(trigger);
  Log::Warning("animator on '", gameObject().name(), "': no clip for trigger '", trigger, "'");
}

void Animator::SetTrigger(std::string_view name) {
  const int i = FindClip(name);
  // A failed call leaves an earlier pending trigger in place.
  if (i < 0 || !clips_[static_cast<size_t>(i)].clip) {
    WarnMissing(name);
    return;
  }
  pending_ = i;
}

void Animator::ResetTrigger(std::string_view name) {
  const int i = FindClip(name);
  if (i >= 0 && pending_ == i) pending_ = -1;
}

// The view points into clips_, so adding another trigger with SetClip can invalidate it.
std::string_view Animator::currentTrigger() const {
  return current_ >= 0 ? std::string_view(clips_[static_cast<size_t>(current_)].trigger) : std::string_view();
}

// Called while a clip runs, this takes the animated pose as the rest pose.
void Animator::Rebind() {
  const Transform& t = transform();
  restPosition_ = t.localPosition();
  restRotation_ = t.localRotation();
  restScale_ = t.localScale();
  rebound_ = true;
}

void Animator::Awake() {
  if (!rebound_) Rebind();
}

// Works from the stored rest pose, not the current one, so offsets don't add up over frames: with
// a rest scale of 2, a key of 1.3 gives 2.6 each time, or 1.3 if the clip is not relative.
void Animator::Apply(const AnimationClip& clip, float t) {
  Transform& tr = transform();
  const bool rel = clip.relativeToRest();
  if (!clip.positionKeys().empty()) {
    const Vec3 v = AnimationClip::Sample(clip.positionKeys(), t, {});
    tr.SetLocalPosition(rel ? restPosition_ + v : v);
  }
  if (!clip.rotationKeys().empty()) {
    const Quat r = Quat::Euler(AnimationClip::Sample(clip.rotationKeys(), t, {}));
    tr.SetLocalRotation(rel ? restRotation_ * r : r);
  }
  if (!clip.scaleKeys().empty()) {
    const Vec3 v = AnimationClip::Sample(clip.scaleKeys(), t, Vec3::One());
    tr.SetLocalScale(rel ? Scale(restScale_, v) : v);
  }
}

// Puts back the rest values of the parts the running clip (trigger or idle) moves.
void Animator::ApplyRest() {
  const AnimationClip* clip = current_ >= 0 ? clips_[static_cast<size_t>(current_)].clip.get()
                                            : (idleRunning_ ? idle_.get() : nullptr);
  if (!clip) return;
  Transform& tr = transform();
  if (!clip->positionKeys().empty()) tr.SetLocalPosition(restPosition_);
  if (!clip->rotationKeys().empty()) tr.SetLocalRotation(restRotation_);
  if (!clip->scaleKeys().empty()) tr.SetLocalScale(restScale_);
}

void Animator::Update() {
  if (pending_ >= 0) {
    // A new trigger clip starts at its first key this frame; what the clip before it moved
    // goes back to rest first, so a pop cut short does not leave the counter swollen.
    ApplyRest();
    current_ = pending_;
    pending_ = -1;
    time_ = 0;
    idleRunning_ = false;
    Apply(*clips_[static_cast<size_t>(current_)].clip, 0.0f);
    return;
  }
  Advance(world().deltaTime() * speed_);
}

void Animator::Advance(float dt) {
  if (!std::isfinite(dt)) return;
  if (current_ >= 0) {
    const AnimationClip& clip = *clips_[static_cast<size_t>(current_)].clip;
    const float len = clip.length();
    time_ += dt;
    // A time equal to the length counts as the end, so a clip whose only key is at 0 ends at the
    // first Advance after it starts.
    if (time_ < len) {
      Apply(clip, time_);
      return;
    }
    if (clip.end() == ClipEnd::Loop && len > 0.0f) {
      // Keeps the overshoot so the loop does not drift: at length 0.25, a time of 0.26 becomes
      // 0.01.
      time_ = std::fmod(time_, len);
      Apply(clip, time_);
      return;
    }
    if (clip.end() == ClipEnd::HoldLastKey)
      Apply(clip, len);
    else
      ApplyRest();
    current_ = -1;
    time_ = 0;
    if (!idle_) return;
    idleRunning_ = true;  // the idle loop takes over from its start
    Apply(*idle_, 0.0f);
    return;
  }
  if (!idle_) return;
  if (!idleRunning_) {
    idleRunning_ = true;
    time_ = 0;
  } else {
    time_ += dt;
  }
  const float len = idle_->length();
  if (len > 0.0f) time_ = std::fmod(time_, len);
  // fmod keeps the sign, so a negative speed needs this wrap: at length 2, -0.5 becomes 1.5.
  if (time_ < 0.0f) time_ += len;
  Apply(*idle_, time_);
}

}  // namespace engine
