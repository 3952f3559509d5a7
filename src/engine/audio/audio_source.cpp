/*
 * Works out playback from the clock on demand instead of advancing it each frame. A voice stores a
 * clock reading and its place in the clip at that moment; PositionAt and Sounds derive the rest
 * from the shared pitch and pause flag. Code that changes speed, looping or pause must therefore
 * rebase running voices first, or their past would be recomputed under the new setting. Finished
 * voices keep their clip until Settle clears them.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {

namespace {

uint32_t NextVoiceSerial() {
  static uint32_t next = 0;
  if (++next == 0) ++next;  // 0 marks a silent voice
  return next;
}

// Kept in double, unlike AudioClip::length, to match the clock arithmetic.
double ClipSeconds(const AudioClip& clip) {
  return clip.sampleRate() > 0 ? static_cast<double>(clip.frameCount()) / clip.sampleRate() : 0.0;
}

}  // namespace

// Runtime members take their defaults, so the copy is silent and unlisted and joins the Audio
// system by itself.
AudioSource::AudioSource(const AudioSource& o)
    : Behaviour(o),
      clip_(o.clip_),
      volume_(o.volume_),
      pitch_(o.pitch_),
      loop_(o.loop_),
      playOnAwake_(o.playOnAwake_),
      mute_(o.mute_),
      ignoreListenerVolume_(o.ignoreListenerVolume_) {}

void AudioSource::SetVolume(float v) {
  if (!std::isfinite(v)) {
    Log::Warning("audio source '", gameObject().name(), "': volume ", v, " ignored");
    return;
  }
  volume_ = Clamp01(v);
}

void AudioSource::SetPitch(float p) {
  if (!std::isfinite(p)) {
    Log::Warning("audio source '", gameObject().name(), "': pitch ", p, " ignored");
    return;
  }
  // Keep every voice at its place: positions so far were made at the old speed.
  const double now = Clock();
  // Must come before pitch_ changes: 2 seconds played at pitch 1 would otherwise read as 4 at
  // pitch 2.
  Rebase(main_, now);
  for (Voice& v : oneShots_) Rebase(v, now);
  pitch_ = Clamp(p, 0.05f, 4.0f);
}

void AudioSource::SetLoop(bool on) {
  if (on == loop_) return;
  loop_ = on;
  if (main_.serial == 0) return;  // never played: nothing to carry over
  const double now = Clock();
  if (!Sounds(main_, now)) return;
  // Must come before looping changes, while PositionAt still wraps. A 3 second loop running for 7
  // seconds is rebased to 1 and plays its last 2; unwrapped, 7 would count as past the end.
  Rebase(main_, now);  // the place within the current pass
  main_.looping = on;
}

double AudioSource::Clock() const { return world().timeAsDouble(); }

void AudioSource::StartVoice(Voice& v, AudioClipPtr clip, float scale, bool looping) {
  v.clip = std::move(clip);
  v.startClock = Clock();
  v.startPosition = 0;
  v.scale = scale;
  v.looping = looping;
  // A fresh serial even for the same clip makes the device drop the old channel and start again.
  v.serial = NextVoiceSerial();
}

double AudioSource::PositionAt(const Voice& v, double clock) const {
  if (!v.clip) return 0;
  // While paused the position stays at startPosition, which Pause has brought up to date. A clock
  // earlier than the start counts as no time passed.
  const double elapsed = paused_ ? 0.0 : std::max(0.0, clock - v.startClock);
  double pos = v.startPosition + elapsed * pitch_;
  const double len = ClipSeconds(*v.clip);
  if (v.looping && len > 0) pos = std::fmod(pos, len);
  return pos;
}

bool AudioSource::Sounds(const Voice& v, double clock) const {
  if (v.serial == 0 || !v.clip || v.clip->empty()) return false;
  if (v.looping) return true;
  const double elapsed = paused_ ? 0.0 : std::max(0.0, clock - v.startClock);
  // The end is exclusive: a 1 second clip at position 1.0 has finished.
  return v.startPosition + elapsed * pitch_ < ClipSeconds(*v.clip);
}

void AudioSource::Rebase(Voice& v, double clock) {
  if (v.serial == 0 || !v.clip) return;
  // Computed before startClock moves, since it depends on the old value.
  v.startPosition = PositionAt(v, clock);
  v.startClock = clock;
}

void AudioSource::Settle(double clock) {
  auto settle = [&](Voice& v) {
    // The reset also sets the serial to 0, which frees the slot for PlayOneShot.
    if (v.serial != 0 && !Sounds(v, clock)) v = Voice{};
  };
  settle(main_);
  for (Voice& v : oneShots_) settle(v);
}

void AudioSource::Play() {
  if (!clip_ || !isActiveAndEnabled()) return;  // a disabled source cannot play
  // The pause flag covers all voices, so the new one would stay frozen if it were left set.
  UnPause();  // one-shots held by a pause go on from where they were
  StartVoice(main_, clip_, 1.0f, loop_);
}

void AudioSource::Stop() {
  main_ = Voice{};
  for (Voice& v : oneShots_) v = Voice{};
  paused_ = false;
}

void AudioSource::Pause() {
  if (paused_) return;
  const double now = Clock();
  Settle(now);
  // Runs while paused_ is still false; afterwards elapsed time reads as 0 and the progress since
  // the last rebase would be lost.
  Rebase(main_, now);
  for (Voice& v : oneShots_) Rebase(v, now);
  paused_ = true;
}

void AudioSource::UnPause() {
  if (!paused_) return;
  paused_ = false;
  const double now = Clock();
  // Leaves the pause out of the elapsed time: held at 1.5 for 10 seconds, a voice resumes at 1.5.
  main_.startClock = now;
  for (Voice& v : oneShots_) v.startClock = now;
}

void AudioSource::PlayOneShot(AudioClipPtr clip, float volumeScale) {
  if (!clip) {
    if (!warnedNullOneShot_) Log::Warning("audio source '", gameObject().name(), "': PlayOneShot without a clip");
    warnedNullOneShot_ = true;
    return;
  }
  if (clip->empty() || !isActiveAndEnabled()) return;
  const double now = Clock();
  // Clears ended voices first, so any slot still in use below has a clip to measure.
  Settle(now);
  Voice* slot = nullptr;
  double leastLeft = 0;
  for (Voice& v : oneShots_) {
    if (v.serial == 0) {
      slot = &v;
      break;
    }
    // Clip seconds suffice for comparing, as all voices share one pitch. With 0.4, 0.1 and 0.9
    // left, the second is replaced; on a tie the earlier slot goes.
    const double left = ClipSeconds(*v.clip) - PositionAt(v, now);
    if (!slot || left < leastLeft) {
      slot = &v;
      leastLeft = left;
    }
  }
  // A non-finite scale counts as 1 and a negative one as 0; values above 1 are kept. On a paused
  // source the voice waits at its start until UnPause.
  StartVoice(*slot, std::move(clip), std::isfinite(volumeScale) ? std::max(0.0f, volumeScale) : 1.0f, false);
}

bool AudioSource::isPlaying() const {
  if (paused_) return false;
  const double now = Clock();
  if (Sounds(main_, now)) return true;
  return std::any_of(oneShots_.begin(), oneShots_.end(), [&](const Voice& v) { return Sounds(v, now); });
}

float AudioSource::time() const {
  const double now = Clock();
  // A paused clip still reports its held position.
  return Sounds(main_, now) ? static_cast<float>(PositionAt(main_, now)) : 0.0f;
}

void AudioSource::SetTime(float seconds) {
  const double now = Clock();
  if (!Sounds(main_, now) || !std::isfinite(seconds)) return;
  // Seeking to the very end finishes a clip that plays once, while a looping one wraps to 0.
  main_.startPosition = std::clamp(static_cast<double>(seconds), 0.0, ClipSeconds(*main_.clip));
  main_.startClock = now;
}

int AudioSource::oneShotCount() const {
  if (paused_) return 0;
  const double now = Clock();
  return static_cast<int>(std::count_if(oneShots_.begin(), oneShots_.end(), [&](const Voice& v) { return Sounds(v, now); }));
}

float AudioSource::EffectiveVolume(float scale) const {
  if (mute_) return 0.0f;
  float listener = 1.0f;
  // GetSystem, unlike Audio::Of, never adds a system from this const query; without one the
  // listener factor stays 1.
  if (!ignoreListenerVolume_)
    if (const Audio* audio = world().GetSystem<Audio>()) listener = audio->listenerVolume();
  return volume_ * listener * scale;
}

void AudioSource::GetVoices(std::vector<VoiceInfo>& out) const {
  if (paused_) return;
  const double now = Clock();
  auto add = [&](const Voice& v, bool oneShot) {
    if (!Sounds(v, now)) return;
    out.push_back(VoiceInfo{v.clip.get(), static_cast<float>(PositionAt(v, now)), EffectiveVolume(v.scale), oneShot,
                            v.looping});
  };
  add(main_, false);
  for (const Voice& v : oneShots_) add(v, true);
}

void AudioSource::OnEnable() {
  // With no Audio system yet the source stays unlisted, and the scan at the first Render picks it
  // up.
  if (!listed_)
    if (Audio* audio = world().GetSystem<Audio>()) audio->List(*this);
  if (playOnAwake_ && clip_) Play();
}

// Stop clears the pause as well, so a source enabled again does not come back paused.
void AudioSource::OnDisable() { Stop(); }

}  // namespace engine
