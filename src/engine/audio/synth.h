#pragma once
// A small synthesis toolkit: every sound of the game is made by code from oscillators,
// envelopes, pitch sweeps, filters and mixing, then frozen into an AudioClip.
//
//   engine::synth::SynthBuffer b(0.3f);
//   b.Add({.wave = Wave::Sine, .startHz = 180, .endHz = 60, .duration = 0.25f, .amplitude = 0.8f});
//   b.Add({.wave = Wave::Noise, .startHz = 3000, .endHz = 800, .duration = 0.05f, .amplitude = 0.3f});
//   AudioClipPtr thump = b.LowPass(2000).Normalize(0.9f).ToClip("thump");
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace engine::synth {

enum class Wave { Sine, Square, Triangle, Saw, Noise };

// Attack, decay to the sustain level, hold, release at the end of the note. Times in seconds.
struct Envelope {
  float attack = 0.002f;
  float decay = 0.1f;
  float sustain = 0.0f;  // level held after the decay, 0..1
  float release = 0.02f;
  // Gain at `t` seconds into a note of `duration` seconds (0 outside the note).
  float At(float t, float duration) const;
};

// One note. For noise, the frequency is how often a new random value is drawn (low: rumble).
struct Tone {
  Wave wave = Wave::Sine;
  float startHz = 440.0f;
  float endHz = 440.0f;   // exponential sweep from startHz to endHz over the note
  float start = 0.0f;     // seconds into the buffer
  float duration = 0.2f;  // seconds
  float amplitude = 0.5f;
  Envelope envelope{};
  float pan = 0.0f;       // -1 left .. 1 right, stereo buffers only
  float duty = 0.5f;      // square wave: fraction of the period that is high
  float vibratoHz = 0.0f; // pitch wobble rate, 0 for none
  float vibratoDepth = 0.0f;  // fraction of the pitch, e.g. 0.02
};

// Floating-point sample buffer that notes are mixed into. Noise comes from its own seeded
// generator, so making a sound never draws from the game's random sequence.
class SynthBuffer {
 public:
  explicit SynthBuffer(float seconds, int sampleRate = 22050, int channels = 1, uint32_t noiseSeed = 1);

  int sampleRate() const { return sampleRate_; }
  int channels() const { return channels_; }
  size_t frameCount() const { return samples_.size() / static_cast<size_t>(channels_); }
  float length() const { return static_cast<float>(frameCount()) / static_cast<float>(sampleRate_); }
  std::span<float> samples() { return samples_; }
  std::span<const float> samples() const { return samples_; }

  // Mixes a note in; the part past the buffer's end is cut.
  SynthBuffer& Add(const Tone& tone);
  // Mixes another buffer in at `start` seconds with a gain (mono to stereo is spread to both,
  // another sample rate is resampled). A negative start cuts the other buffer's beginning:
  // mixing a buffer's tail in at -length folds it onto the start of a loop.
  SynthBuffer& Mix(const SynthBuffer& other, float start = 0.0f, float gain = 1.0f);
  // One-pole filters over the whole buffer.
  SynthBuffer& LowPass(float cutoffHz);
  SynthBuffer& HighPass(float cutoffHz);
  // Soft clipping (tanh) with a drive factor: grit for shots and explosions.
  SynthBuffer& Saturate(float drive);
  SynthBuffer& Gain(float gain);
  // Scales so that the largest absolute sample is `peak` (silence stays silence).
  SynthBuffer& Normalize(float peak = 0.9f);
  // Short linear fades at both ends, so a looping clip does not click at the seam.
  SynthBuffer& FadeEdges(float seconds);
  float Peak() const;

  // Freezes the buffer into a clip (samples clamped to -1..1).
  AudioClipPtr ToClip(std::string name) const;
  // Frames of a buffer of `seconds` (as the constructor counts them).
  static size_t FramesFor(float seconds, int sampleRate);

 private:
  float NextNoise();
  int sampleRate_;
  int channels_;
  uint32_t noiseState_;
  std::vector<float> samples_;
};

// A clip of `seconds` that `make` synthesises only when it is first needed (first play), so
// that building scenes full of sounds costs nothing (see AudioClip::Deferred). `make` builds a
// buffer of the same length, rate and channels and returns it frozen.
AudioClipPtr Later(std::string name, float seconds, int sampleRate, int channels, std::function<AudioClipPtr()> make);

// Semitone offset to frequency ratio (12 gives 2).
float Semitones(float semis);
// Frequency of a MIDI note number (69 = A4 = 440 Hz).
float NoteHz(int midiNote);

}  // namespace engine::synth
