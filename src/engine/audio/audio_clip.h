#pragma once
// A piece of sound in memory: interleaved PCM samples, a sample rate and a channel count.
// Clips are immutable once made and shared by every source that plays them.
#include <cstddef>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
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
  // A clip whose samples are made when they are first needed (a device plays it, someone reads
  // them): its name, rate, channels and length are known at once, so a scene full of sounds
  // costs nothing to build and a run that plays none (headless) never makes them. `render`
  // runs once and should give frames × channels samples; other counts are cut or padded with
  // silence (logged), and the samples are cleaned as FromFloat does.
  using Render = std::function<std::vector<float>()>;
  static AudioClipPtr Deferred(std::string name, int sampleRate, int channels, size_t frames, Render render);

  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  const std::string& name() const { return name_; }
  int sampleRate() const { return sampleRate_; }
  int channels() const { return channels_; }
  // Samples per channel.
  size_t frameCount() const { return frames_; }
  // Seconds.
  float length() const { return sampleRate_ > 0 ? static_cast<float>(frameCount()) / static_cast<float>(sampleRate_) : 0.0f; }
  bool empty() const { return frames_ == 0; }
  // Makes a deferred clip's samples on the first call (from any thread, once).
  std::span<const float> samples() const;
  // Whether the samples exist yet (a deferred clip before its first use: no).
  bool rendered() const;
  // Largest absolute sample value.
  float peak() const;
  // Unique for the process; lets device caches tell clips apart even if an address is reused.
  uint64_t serial() const { return serial_; }

 private:
  struct Token {};

 public:
  AudioClip(Token, std::string name, int sampleRate, int channels, std::vector<float> samples);
  AudioClip(Token, std::string name, int sampleRate, int channels, size_t frames, Render render);

 private:
  void RenderNow() const;

  std::string name_;
  int sampleRate_ = 0;
  int channels_ = 1;
  size_t frames_ = 0;
  mutable Render render_;  // empty once the samples are made
  mutable std::atomic<bool> rendered_{true};
  mutable std::once_flag renderOnce_;
  mutable std::vector<float> samples_;
  uint64_t serial_ = 0;
};

}  // namespace engine
