#include "engine/audio/audio_clip.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/core/log.h"

namespace engine {

namespace {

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
  if (sampleCount % static_cast<size_t>(channels) != 0) {
    Log::Warning("audio clip '", name, "': ", sampleCount, " samples do not divide into ", channels,
                 " channels; clip left empty");
    return false;
  }
  return true;
}

}  // namespace

AudioClip::AudioClip(Token, std::string name, int sampleRate, int channels, std::vector<float> samples)
    : name_(std::move(name)),
      sampleRate_(sampleRate),
      channels_(channels),
      samples_(std::move(samples)),
      serial_(gNextSerial.fetch_add(1, std::memory_order_relaxed)) {}

AudioClipPtr AudioClip::FromFloat(std::string name, int sampleRate, int channels, std::vector<float> samples) {
  if (!ValidLayout(name, sampleRate, channels, samples.size())) {
    int rate = std::clamp(sampleRate, kMinSampleRate, kMaxSampleRate);
    int ch = channels == 2 ? 2 : 1;
    return std::make_shared<const AudioClip>(Token{}, std::move(name), rate, ch, std::vector<float>{});
  }
  size_t cleaned = 0;
  for (float& s : samples) {
    if (!std::isfinite(s)) {
      s = 0.0f;
      ++cleaned;
    } else {
      s = std::clamp(s, -1.0f, 1.0f);
    }
  }
  if (cleaned > 0)
    Log::Warning("audio clip '", name, "': ", cleaned, " non-finite samples replaced by silence");
  return std::make_shared<const AudioClip>(Token{}, std::move(name), sampleRate, channels, std::move(samples));
}

AudioClipPtr AudioClip::FromInt16(std::string name, int sampleRate, int channels, std::span<const int16_t> samples) {
  std::vector<float> f(samples.size());
  std::transform(samples.begin(), samples.end(), f.begin(),
                 [](int16_t s) { return static_cast<float>(s) / 32768.0f; });
  return FromFloat(std::move(name), sampleRate, channels, std::move(f));
}

float AudioClip::peak() const {
  float p = 0.0f;
  for (float s : samples_) p = std::max(p, std::fabs(s));
  return p;
}

}  // namespace engine
