#pragma once
// The SDL2_mixer side of the Audio system (private to the audio folder). Each frame it is told
// which voices sound (with their clip, place, speed and volume) and makes the mixer channels
// follow: new voices start, vanished ones halt, volumes update.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace engine {

struct DeviceVoice {
  uint32_t serial = 0;  // unique per started voice
  const AudioClipPtr* clip = nullptr;
  double position = 0;  // seconds into the clip
  float pitch = 1;
  float volume = 1;     // effective, 0..1
  bool looping = false;
};

class AudioDevice {
 public:
  static constexpr int kChannels = 48;

  // Null, with a log line, when no device can be opened (or another world holds it).
  static std::unique_ptr<AudioDevice> Open();
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  void Sync(std::span<const DeviceVoice> voices);
  int voiceCount() const;
  int clipCount() const { return static_cast<int>(cache_.size()); }

 private:
  struct Converted {
    uint64_t serial = 0;
    int pitchStep = 0;
    std::weak_ptr<const AudioClip> clip;
    std::vector<int16_t> pcm;  // interleaved at the device's rate and channel count
    size_t frames = 0;
  };
  struct Channel;

  AudioDevice(int rate, int channels);
  Converted& Convert(const AudioClipPtr& clip, int pitchStep);
  void Start(int channel, const DeviceVoice& v);
  void Release(int channel);
  void DropUnusedClips();

  int rate_;
  int deviceChannels_;
  std::vector<std::unique_ptr<Converted>> cache_;
  std::unique_ptr<Channel[]> channels_;
  int framesSincePrune_ = 0;
};

}  // namespace engine
