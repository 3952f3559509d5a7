/*
 * Builds immutable clips from samples at hand or from a function that runs at the first read.
 * Input passes a layout check and a clean-up, and a refused layout gives an empty clip, not a null
 * pointer. Deferred clips keep their function until samples() runs RenderNow under a once-flag,
 * which fills the mutable members of an otherwise const object.
 */
#include "engine/audio/audio_clip.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/core/log.h"

namespace engine {

namespace {

// Relaxed increments are enough: the numbers only have to differ, and they order no other memory.
std::atomic<uint64_t> gNextSerial{1};

// Returns false (with a log line) when the layout cannot describe a clip.
bool ValidLayout(const std::string& name, int sampleRate, int channels, size_t sampleCount) {
  if (sampleRate < AudioClip::kMinSampleRate || sampleRate > AudioClip::kMaxSampleRate) {
    Log::Warning("audio clip '", name, "': sample rate ", sampleRate, " out of range; clip left empty");
    return false;
  }
  if (channels != 1 && channels != 2) {
    Log::Warning("audio clip '", name, "': ", channels, " channels (1 or 2 expected); clip left empty");
    return false;
  }
  // The channel count is known to be 1 or 2 here, so the remainder is defined. Five samples in
  // stereo are refused.
  if (sampleCount % static_cast<size_t>(channels) != 0) {
    Log::Warning("audio clip '", name, "': ", sampleCount, " samples do not divide into ", channels,
                 " channels; clip left empty");
    return false;
  }
  return true;
}

// Non-finite samples become silence, the rest is clamped to -1..1.
void CleanSamples(const std::string& name, std::vector<float>& samples) {
  size_t cleaned = 0;
  for (float& s : samples) {
    // Tested before clamping because std::clamp lets NaN through; infinities also become 0 rather
    // than full scale.
    if (!std::isfinite(s)) {
      s = 0.0f;
      ++cleaned;
    } else {
      s = std::clamp(s, -1.0f, 1.0f);
    }
  }
  if (cleaned > 0)
    Log::Warning("audio clip '", name, "': ", cleaned, " non-finite samples replaced by silence");
}

}  // namespace

// frames_ is declared before samples_, so the size is read before the vector is moved away.
// Swapping those members would make it 0.
AudioClip::AudioClip(Token, std::string name, int sampleRate, int channels, std::vector<float> samples)
    : name_(std::move(name)),
      sampleRate_(sampleRate),
      channels_(channels),
      frames_(channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0),
      samples_(std::move(samples)),
      serial_(gNextSerial.fetch_add(1, std::memory_order_relaxed)) {}

AudioClip::AudioClip(Token, std::string name, int sampleRate, int channels, size_t frames, Render render)
    : name_(std::move(name)),
      sampleRate_(sampleRate),
      channels_(channels),
      frames_(frames),
      render_(std::move(render)),
      rendered_(false),
      serial_(gNextSerial.fetch_add(1, std::memory_order_relaxed)) {}

AudioClipPtr AudioClip::Deferred(std::string name, int sampleRate, int channels, size_t frames, Render render) {
  // The product always divides by a valid channel count, so only the rate or the count itself can
  // be refused. The fallback drops the requested length and has zero frames.
  if (!render || !ValidLayout(name, sampleRate, channels, frames * static_cast<size_t>(channels == 2 ? 2 : 1)))
    return FromFloat(std::move(name), sampleRate, channels, {});
  return std::make_shared<const AudioClip>(Token{}, std::move(name), sampleRate, channels, frames, std::move(render));
}

std::span<const float> AudioClip::samples() const {
  // Threads arriving together wait for the one that renders. If the render function throws, the
  // flag stays unset and the next call tries again.
  std::call_once(renderOnce_, [this] { RenderNow(); });
  return samples_;
}

bool AudioClip::rendered() const { return rendered_.load(std::memory_order_acquire); }

void AudioClip::RenderNow() const {
  if (!render_) return;
  std::vector<float> made = render_();
  // Frees whatever the function captured, as it is not called again.
  render_ = nullptr;
  // For example, 100 stereo frames want 200 samples; if 150 are made, 50 zeros follow. This keeps
  // frameCount() true to the data.
  const size_t want = frames_ * static_cast<size_t>(channels_);
  if (made.size() != want) {
    Log::Warning("audio clip '", name_, "': made ", made.size(), " samples instead of ", want, "; cut or padded");
    made.resize(want, 0.0f);
  }
  CleanSamples(name_, made);
  samples_ = std::move(made);
  rendered_.store(true, std::memory_order_release);
}

AudioClipPtr AudioClip::FromFloat(std::string name, int sampleRate, int channels, std::vector<float> samples) {
  if (!ValidLayout(name, sampleRate, channels, samples.size())) {
    // Even an empty clip gets a usable format: a rate of 500 becomes 1000, and 6 channels become
    // 1.
    int rate = std::clamp(sampleRate, kMinSampleRate, kMaxSampleRate);
    int ch = channels == 2 ? 2 : 1;
    return std::make_shared<const AudioClip>(Token{}, std::move(name), rate, ch, std::vector<float>{});
  }
  CleanSamples(name, samples);
  return std::make_shared<const AudioClip>(Token{}, std::move(name), sampleRate, channels, std::move(samples));
}

AudioClipPtr AudioClip::FromInt16(std::string name, int sampleRate, int channels, std::span<const int16_t> samples) {
  std::vector<float> f(samples.size());
  // Dividing by 32768 maps -32768 to exactly -1 and 32767 to just under 1, so clamping changes
  // nothing.
  std::transform(samples.begin(), samples.end(), f.begin(),
                 [](int16_t s) { return static_cast<float>(s) / 32768.0f; });
  return FromFloat(std::move(name), sampleRate, channels, std::move(f));
}

// Reading the peak makes a deferred clip's samples; an empty clip gives 0.
float AudioClip::peak() const {
  float p = 0.0f;
  for (float s : samples()) p = std::max(p, std::fabs(s));
  return p;
}

}  // namespace engine
