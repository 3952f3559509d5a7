/*
 * Builds sounds by summing oscillator notes and other buffers into one interleaved float array,
 * which filters, gain and fades then change in place. Add runs a phase through WaveValue or the
 * noise generator and scales the result by the envelope; ToClip hands the samples to AudioClip.
 * Neither Add nor Mix clamps, so sums may pass 1 along the way. Each operation works on what the
 * buffer holds at that moment, so the order of chained calls matters: a note added after LowPass
 * is not filtered.
 */
#include "engine/audio/synth.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace engine::synth {

namespace {

constexpr float kTwoPi = 6.28318530717958647692f;

// Index of the first frame at or after `seconds`, clamped at 0.
long FrameAt(float seconds, int sampleRate) {
  // Rounds to the nearest frame: 0.3 s at 22050 Hz gives 6615. Negative times give negative
  // frames, which Add and Mix use to cut a beginning.
  return static_cast<long>(std::lround(static_cast<double>(seconds) * sampleRate));
}

float WaveValue(Wave wave, float phase, float duty) {
  switch (wave) {
    case Wave::Sine: return std::sin(kTwoPi * phase);
    case Wave::Square: return phase < duty ? 1.0f : -1.0f;
    // Rises from -1 at phase 0 to 1 at 0.5, then falls back: phase 0.75 gives 3 - 3 = 0.
    case Wave::Triangle: return phase < 0.5f ? 4.0f * phase - 1.0f : 3.0f - 4.0f * phase;
    case Wave::Saw: return 2.0f * phase - 1.0f;
    case Wave::Noise: return 0.0f;  // handled by the caller
  }
  return 0.0f;
}

}  // namespace

float Envelope::At(float t, float duration) const {
  if (t < 0.0f || t > duration || duration <= 0.0f) return 0.0f;
  float level;
  if (attack > 0.0f && t < attack) {
    level = t / attack;
  } else {
    float sinceAttack = t - std::max(attack, 0.0f);
    // With attack 0.1, decay 0.2 and sustain 0.5, t = 0.2 is halfway through the decay: 1 - 0.5 *
    // 0.5 = 0.75.
    level = (decay > 0.0f && sinceAttack < decay) ? 1.0f + (sustain - 1.0f) * (sinceAttack / decay) : sustain;
  }
  float untilEnd = duration - t;
  // The release scales whatever level was reached, so a note too short to finish its attack or
  // decay still ends at zero.
  if (release > 0.0f && untilEnd < release) level *= untilEnd / release;
  return std::clamp(level, 0.0f, 1.0f);
}

// Sizes the array from the adjusted rate and channel count, so the other methods can rely on one
// or two channels. A zero seed is replaced because xorshift would yield zero forever.
SynthBuffer::SynthBuffer(float seconds, int sampleRate, int channels, uint32_t noiseSeed)
    : sampleRate_(std::clamp(sampleRate, AudioClip::kMinSampleRate, AudioClip::kMaxSampleRate)),
      channels_(channels == 2 ? 2 : 1),
      noiseState_(noiseSeed ? noiseSeed : 0x9e3779b9u) {
  if (sampleRate != sampleRate_ || channels != channels_)
    Log::Warning("synth: buffer of ", sampleRate, " Hz and ", channels, " channels adjusted to ", sampleRate_,
                 " Hz and ", channels_);
  samples_.assign(FramesFor(seconds, sampleRate_) * static_cast<size_t>(channels_), 0.0f);
}

float SynthBuffer::NextNoise() {
  // xorshift32: cheap and private to this buffer, so sounds never touch the game's generator.
  uint32_t x = noiseState_;
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  noiseState_ = x;
  // Dividing by 2^31 maps the 32-bit range onto 0..2, and the subtraction centres it on -1..1.
  return static_cast<float>(x) / 2147483648.0f - 1.0f;
}

SynthBuffer& SynthBuffer::Add(const Tone& tone) {
  // The negated comparisons also reject NaN. Both frequencies must be positive because the sweep
  // takes the logarithm of their ratio.
  if (!(tone.duration > 0.0f) || !std::isfinite(tone.start) || !(tone.startHz > 0.0f) || !(tone.endHz > 0.0f)) {
    Log::Warning("synth: note with duration ", tone.duration, " s, start ", tone.start, " s, ", tone.startHz,
                 "..", tone.endHz, " Hz ignored");
    return *this;
  }
  const long total = static_cast<long>(frameCount());
  const long first = FrameAt(tone.start, sampleRate_);
  const long count = FrameAt(tone.duration, sampleRate_);
  const float dt = 1.0f / static_cast<float>(sampleRate_);
  // Interpolating the logarithm makes equal times cover equal pitch intervals: 180 to 60 Hz passes
  // about 104 Hz halfway, not 120.
  const float sweep = std::log(tone.endHz / tone.startHz);
  // A centred note plays at full level on both sides, and panning only lowers the far one: pan 0.5
  // gives left 0.5, right 1.
  const float left = channels_ == 2 ? std::min(1.0f, 1.0f - tone.pan) : 1.0f;
  const float right = std::min(1.0f, 1.0f + tone.pan);
  const float duty = std::clamp(tone.duty, 0.01f, 0.99f);

  float phase = 0.0f;
  // Drawn for every wave, so even a sine note advances the generator and changes the noise notes
  // added after it.
  float noiseFrom = NextNoise(), noiseTo = NextNoise();
  for (long i = 0; i < count; ++i) {
    const long frame = first + i;
    const float t = static_cast<float>(i) * dt;
    float hz = tone.startHz * std::exp(sweep * (t / tone.duration));
    if (tone.vibratoHz > 0.0f) hz *= 1.0f + tone.vibratoDepth * std::sin(kTwoPi * tone.vibratoHz * t);
    float value;
    if (tone.wave == Wave::Noise) {
      value = noiseFrom + (noiseTo - noiseFrom) * phase;  // smoothed sample-and-hold
    } else {
      value = WaveValue(tone.wave, phase, duty);
    }
    // The phase accumulates step by step, so a changing frequency bends the pitch without jumps in
    // the waveform.
    phase += hz * dt;
    if (phase >= 1.0f) {
      // Keeps the phase in 0..1 even when one frame spans several periods; noise still draws just
      // one new value then.
      phase -= std::floor(phase);
      if (tone.wave == Wave::Noise) {
        noiseFrom = noiseTo;
        noiseTo = NextNoise();
      }
    }
    // Checked after the phase has advanced, so a note starting before the buffer enters it
    // mid-wave, as if its beginning had been played.
    if (frame < 0) continue;
    if (frame >= total) break;
    const float s = value * tone.amplitude * tone.envelope.At(t, tone.duration);
    float* out = &samples_[static_cast<size_t>(frame) * static_cast<size_t>(channels_)];
    if (channels_ == 1) {
      out[0] += s;
    } else {
      out[0] += s * left;
      out[1] += s * right;
    }
  }
  return *this;
}

SynthBuffer& SynthBuffer::Mix(const SynthBuffer& other, float start, float gain) {
  // Mixing a buffer into itself would read frames that this loop has already changed.
  if (!std::isfinite(start) || &other == this) {
    Log::Warning("synth: mix at ", start, " s ignored");
    return *this;
  }
  const long total = static_cast<long>(frameCount());
  const long first = FrameAt(start, sampleRate_);
  // A 44100 Hz source in a 22050 Hz buffer gives step 2, so i = 3 reads source frame 6. Frames
  // between are dropped, not averaged.
  const double step = static_cast<double>(other.sampleRate_) / sampleRate_;  // source frames per frame
  const long srcFrames = static_cast<long>(other.frameCount());
  const long count = static_cast<long>(std::ceil(srcFrames / step));
  // With first = -100 the loop begins at i = 100, which lands on frame 0.
  for (long i = std::max(0L, -first); i < count; ++i) {
    const long frame = first + i;
    if (frame >= total) break;
    const long src = static_cast<long>(i * step);
    if (src >= srcFrames) break;
    const float* in = &other.samples_[static_cast<size_t>(src) * static_cast<size_t>(other.channels_)];
    float* out = &samples_[static_cast<size_t>(frame) * static_cast<size_t>(channels_)];
    if (channels_ == other.channels_) {
      for (int c = 0; c < channels_; ++c) out[c] += in[c] * gain;
    } else if (channels_ == 2) {
      out[0] += in[0] * gain;
      out[1] += in[0] * gain;
    } else {
      out[0] += 0.5f * (in[0] + in[1]) * gain;
    }
  }
  return *this;
}

SynthBuffer& SynthBuffer::LowPass(float cutoffHz) {
  if (!(cutoffHz > 0.0f)) return *this;
  // Share of the remaining distance covered per sample, between 0 and 1: 1000 Hz at 22050 Hz gives
  // about 0.25.
  const float a = 1.0f - std::exp(-kTwoPi * cutoffHz / static_cast<float>(sampleRate_));
  for (int c = 0; c < channels_; ++c) {
    float y = 0.0f;
    // Steps over whole frames, so each channel is filtered with its own state.
    for (size_t i = static_cast<size_t>(c); i < samples_.size(); i += static_cast<size_t>(channels_)) {
      y += a * (samples_[i] - y);
      samples_[i] = y;
    }
  }
  return *this;
}

SynthBuffer& SynthBuffer::HighPass(float cutoffHz) {
  if (!(cutoffHz > 0.0f)) return *this;
  const float a = 1.0f - std::exp(-kTwoPi * cutoffHz / static_cast<float>(sampleRate_));
  for (int c = 0; c < channels_; ++c) {
    float low = 0.0f;
    for (size_t i = static_cast<size_t>(c); i < samples_.size(); i += static_cast<size_t>(channels_)) {
      // Follows the low part of the signal as LowPass does; it must read the sample before the
      // next line takes that part out.
      low += a * (samples_[i] - low);
      samples_[i] -= low;
    }
  }
  return *this;
}

SynthBuffer& SynthBuffer::Saturate(float drive) {
  if (!(drive > 0.0f)) return *this;
  for (float& s : samples_) s = std::tanh(s * drive);
  return *this;
}

SynthBuffer& SynthBuffer::Gain(float gain) {
  if (!std::isfinite(gain)) return *this;
  for (float& s : samples_) s *= gain;
  return *this;
}

SynthBuffer& SynthBuffer::Normalize(float peak) {
  const float current = Peak();
  // The threshold keeps a silent or nearly silent buffer from being divided by almost zero.
  if (current > 1e-9f && std::isfinite(peak)) Gain(peak / current);
  return *this;
}

SynthBuffer& SynthBuffer::FadeEdges(float seconds) {
  // Limited to half the buffer so that the two fades never overlap and scale a sample twice.
  const long frames = std::min<long>(FrameAt(std::max(seconds, 0.0f), sampleRate_),
                                     static_cast<long>(frameCount() / 2));
  const size_t ch = static_cast<size_t>(channels_);
  const size_t n = frameCount();
  for (long i = 0; i < frames; ++i) {
    // Four frames give gains 0, 0.25, 0.5 and 0.75, counted inwards from each end, so the
    // outermost samples become zero.
    const float g = static_cast<float>(i) / static_cast<float>(frames);
    for (size_t c = 0; c < ch; ++c) {
      samples_[static_cast<size_t>(i) * ch + c] *= g;
      samples_[(n - 1 - static_cast<size_t>(i)) * ch + c] *= g;
    }
  }
  return *this;
}

float SynthBuffer::Peak() const {
  float p = 0.0f;
  for (float s : samples_) p = std::max(p, std::fabs(s));
  return p;
}

AudioClipPtr SynthBuffer::ToClip(std::string name) const {
  return AudioClip::FromFloat(std::move(name), sampleRate_, channels_, samples_);
}

size_t SynthBuffer::FramesFor(float seconds, int sampleRate) {
  const int rate = std::clamp(sampleRate, AudioClip::kMinSampleRate, AudioClip::kMaxSampleRate);
  // Caps a buffer at ten minutes; a length that is not finite gives an empty one.
  const float len = std::isfinite(seconds) ? std::clamp(seconds, 0.0f, 600.0f) : 0.0f;
  return static_cast<size_t>(FrameAt(len, rate));
}

AudioClipPtr Later(std::string name, float seconds, int sampleRate, int channels, std::function<AudioClipPtr()> make) {
  // The frame count is needed before any sample exists, so it comes from the same function the
  // constructor uses.
  const size_t frames = SynthBuffer::FramesFor(seconds, sampleRate);
  return AudioClip::Deferred(std::move(name), sampleRate, channels, frames, [make = std::move(make)] {
    const AudioClipPtr made = make();
    return made ? std::vector<float>(made->samples().begin(), made->samples().end()) : std::vector<float>{};
  });
}

float Semitones(float semis) { return std::exp2(semis / 12.0f); }

// Note 81 is 12 semitones above 69, so it gives 440 * 2 = 880.
float NoteHz(int midiNote) { return 440.0f * Semitones(static_cast<float>(midiNote - 69)); }

}  // namespace engine::synth
