#pragma once
// A piece of sound in memory: interleaved PCM samples, a sample rate and a channel count.
// Clips are immutable once made and shared by every source that plays them.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

class AudioClip;
using AudioClipPtr = std::shared_ptr<const AudioClip>;

class AudioClip {
 public:
  static constexpr int kMinSampleRate = 1000;
  static constexpr int kMaxSampleRate = 192000;

  // Float samples from -1 to 1, interleaved by channel (1 or 2 channels). Bad input (a sample
  // rate out of range, a channel count other than 1 or 2, a sample count that does not divide by
  // the channel count, non-finite samples) is logged and gives an empty or cleaned clip.
  static AudioClipPtr FromFloat(std::string name, int sampleRate, int channels, std::vector<float> samples);
  // 16-bit signed samples, interleaved; stored as floats.
  static AudioClipPtr FromInt16(std::string name, int sampleRate, int channels, std::span<const int16_t> samples);

  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  const std::string& name() const { return name_; }
  int sampleRate() const { return sampleRate_; }
  int channels() const { return channels_; }
  // Samples per channel.
  size_t frameCount() const { return channels_ > 0 ? samples_.size() / static_cast<size_t>(channels_) : 0; }
  // Seconds.
  float length() const { return sampleRate_ > 0 ? static_cast<float>(frameCount()) / static_cast<float>(sampleRate_) : 0.0f; }
  bool empty() const { return samples_.empty(); }
  std::span<const float> samples() const { return samples_; }
  // Largest absolute sample value.
  float peak() const;
  // Unique for the process; lets device caches tell clips apart even if an address is reused.
  uint64_t serial() const { return serial_; }

 private:
  struct Token {};

 public:
  AudioClip(Token, std::string name, int sampleRate, int channels, std::vector<float> samples);

 private:
  std::string name_;
  int sampleRate_ = 0;
  int channels_ = 1;
  std::vector<float> samples_;
  uint64_t serial_ = 0;
};

}  // namespace engine
