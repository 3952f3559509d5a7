#pragma once
// The world's sound system: the listener volume, the list of sources, playback time, and the
// optional audio device (SDL2_mixer).
//
// Sources keep their own playback time from the game clock, so headless (the default) this
// system only holds the listener volume and the list of enabled sources. With a device open
// (window runs: the platform layer calls OpenDevice), its Render step, once per frame after
// LateUpdate, mirrors the sources' state onto mixer channels: new voices start, stopped or
// finished ones halt, volume changes apply. Clips are converted to the device format once
// (per pitch step) and cached.
//
// Add it when building the world (`world.AddSystem<Audio>()`, the platform layer does);
// Audio::Of adds one on first use, which must not happen inside another system's step.
#include <memory>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/world.h"

namespace engine {

class AudioSource;
class AudioDevice;

class Audio : public System {
 public:
  Audio();
  ~Audio() override;
  Audio(const Audio&) = delete;
  Audio& operator=(const Audio&) = delete;

  // The world's audio system; a headless one is added on first use.
  static Audio& Of(World& world);

  // The overall listener volume, 0..1 (the game uses it as the effects volume).
  float listenerVolume() const { return listenerVolume_; }
  void SetListenerVolume(float volume);

  // Opens the audio device through SDL2_mixer. Returns false, with a log line, when there is
  // none (or another world holds it); the system then stays headless.
  bool OpenDevice();
  void CloseDevice();
  bool deviceOpen() const { return device_ != nullptr; }
  // Mixer channels busy with our voices (0 headless).
  int deviceVoiceCount() const;
  // Clips converted for the device so far (0 headless).
  int deviceClipCount() const;

  // Sources that are enabled and active (sources made before this system are found at the
  // first Render).
  int sourceCount() const;
  // Voices that sound now, over every source.
  int playingVoiceCount() const;

  void Render(World& world) override;
  void SceneUnloading(World& world) override;

 private:
  friend class AudioSource;
  void List(AudioSource& source);
  void PruneSources();
  void ListExistingSources(World& world);
  bool scannedWorld_ = false;

  float listenerVolume_ = 1.0f;
  std::vector<Ref<AudioSource>> sources_;
  std::unique_ptr<AudioDevice> device_;
};

// The listener volume of a world, as the common engines' static listener reads.
class AudioListener {
 public:
  static float volume(World& world) { return Audio::Of(world).listenerVolume(); }
  static void SetVolume(World& world, float volume) { Audio::Of(world).SetListenerVolume(volume); }
};

}  // namespace engine
