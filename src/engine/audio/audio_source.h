#pragma once
// A component that plays sound: one main clip (Play, Stop, Pause, loop) and up to
// kMaxOneShots clips played once on top of it (PlayOneShot).
//
// isPlaying() is true while the main clip plays OR any one-shot still sounds (paused voices do
// not count). So "if the source is playing, skip; otherwise PlayOneShot" plays at most one
// overlapping hit sound at a time: isPlaying turns true at the PlayOneShot call and false once
// the one-shot has run to its end.
//
// Playback positions follow the game clock (World::timeAsDouble, the fixed-step clock inside a
// fixed step): a voice started at clock c is at (now - c) × pitch seconds, with or without an
// audio device and without any per-frame step, so a sound of length L has finished exactly
// when the clock has moved L / pitch past the call. The Audio system only mirrors this state
// onto the device. playOnAwake plays each time the source becomes enabled and active;
// disabling the source or its object stops it.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"

namespace engine {

class Audio;

class AudioSource : public Behaviour<AudioSource> {
 public:
  static constexpr int kMaxOneShots = 8;

  AudioSource() = default;
  // A copy takes the settings (clip, volume, pitch, flags), never the playing voices.
  AudioSource(const AudioSource& o);

  // --- settings ---
  const AudioClipPtr& clip() const { return clip_; }
  void SetClip(AudioClipPtr clip) { clip_ = std::move(clip); }
  float volume() const { return volume_; }
  void SetVolume(float v);   // clamped to 0..1
  float pitch() const { return pitch_; }
  void SetPitch(float p);    // playback speed, clamped to 0.05..4
  bool loop() const { return loop_; }
  // Also applies to the main clip while it plays (a loop switched off plays out its pass).
  void SetLoop(bool on);
  bool playOnAwake() const { return playOnAwake_; }
  void SetPlayOnAwake(bool on) { playOnAwake_ = on; }
  bool mute() const { return mute_; }
  void SetMute(bool on) { mute_ = on; }
  // The music source sets this: the listener volume (the effects volume) does not scale it.
  bool ignoreListenerVolume() const { return ignoreListenerVolume_; }
  void SetIgnoreListenerVolume(bool on) { ignoreListenerVolume_ = on; }

  // --- playback ---
  // Plays the main clip from its start (restarts it if it plays). No clip, or a source that is
  // not enabled and active: nothing happens.
  void Play();
  // Stops the main clip and every one-shot.
  void Stop();
  void Pause();
  void UnPause();
  // Plays `clip` once on top of whatever plays, at volume × volumeScale. When all one-shot
  // voices are busy the one closest to its end makes room. A null clip is logged and ignored.
  void PlayOneShot(AudioClipPtr clip, float volumeScale = 1.0f);

  bool isPlaying() const;
  bool isPaused() const { return paused_; }
  // Position of the main clip in seconds; SetTime moves it (clamped into the clip).
  float time() const;
  void SetTime(float seconds);
  int oneShotCount() const;

  // Volume a voice is heard at: volume × (ignoreListenerVolume ? 1 : listener volume) × scale,
  // 0 when muted. The main clip uses scale 1, a one-shot its volumeScale.
  float EffectiveVolume(float scale = 1.0f) const;

  struct VoiceInfo {
    const AudioClip* clip = nullptr;
    float position = 0;         // seconds into the clip
    float effectiveVolume = 0;
    bool oneShot = false;
    bool looping = false;
  };
  // The voices that sound now (main clip first), appended to `out`.
  void GetVoices(std::vector<VoiceInfo>& out) const;

  // --- lifecycle ---
  void OnEnable();
  void OnDisable();

 private:
  friend class Audio;
  struct Voice {
    AudioClipPtr clip;
    double startClock = 0;     // game clock at which the voice was at startPosition
    double startPosition = 0;  // seconds into the clip
    float scale = 1.0f;        // one-shot volume scale
    bool looping = false;
    uint32_t serial = 0;       // 0: silent; otherwise unique per started voice
  };

  double Clock() const;
  void StartVoice(Voice& v, AudioClipPtr clip, float scale, bool looping);
  // Seconds into the clip at game clock `clock` (wrapped for loops).
  double PositionAt(const Voice& v, double clock) const;
  bool Sounds(const Voice& v, double clock) const;
  // Moves the voice's reference point to `clock`, so a pitch change or pause keeps its place.
  void Rebase(Voice& v, double clock);
  // Silences voices that have run to their end (drops their clip).
  void Settle(double clock);

  // settings
  AudioClipPtr clip_;
  float volume_ = 1.0f;
  float pitch_ = 1.0f;
  bool loop_ = false;
  bool playOnAwake_ = true;
  bool mute_ = false;
  bool ignoreListenerVolume_ = false;

  // runtime state (never copied)
  Voice main_;
  std::array<Voice, kMaxOneShots> oneShots_{};
  bool paused_ = false;
  bool listed_ = false;  // known to the world's Audio system
  bool warnedNullOneShot_ = false;
};

}  // namespace engine
