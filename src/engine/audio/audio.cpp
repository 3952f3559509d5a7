/*
 * Gathers what every listed source plays and hands it to the device as one flat list per frame. A
 * source gets into the list when it is enabled or through a single scan of the world at the first
 * Render. Voice state stays in the sources; Render settles it, then passes on the voices that
 * still sound. Without a device the settling goes on and nothing is mirrored.
 */
#include "engine/audio/audio.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_device.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"

namespace engine {

namespace {
// Device voices gathered each frame; one list for the process, reused (one device at most).
std::vector<DeviceVoice>& FrameVoices() {
  static std::vector<DeviceVoice> v = [] {
    std::vector<DeviceVoice> r;
    r.reserve(AudioDevice::kChannels * 2);
    return r;
  }();
  return v;
}
}  // namespace

Audio::Audio() { sources_.reserve(64); }

Audio::~Audio() = default;

Audio& Audio::Of(World& world) {
  if (Audio* a = world.GetSystem<Audio>()) return *a;
  return world.AddSystem<Audio>();
}

void Audio::SetListenerVolume(float volume) {
  if (!std::isfinite(volume)) {
    Log::Warning("audio: listener volume ", volume, " ignored");
    return;
  }
  listenerVolume_ = Clamp01(volume);
}

bool Audio::OpenDevice() {
  if (device_) return true;
  device_ = AudioDevice::Open();
  return device_ != nullptr;
}

void Audio::CloseDevice() { device_.reset(); }

int Audio::deviceVoiceCount() const { return device_ ? device_->voiceCount() : 0; }
int Audio::deviceClipCount() const { return device_ ? device_->clipCount() : 0; }

void Audio::List(AudioSource& source) {
  // Both OnEnable and the world scan may offer the same source; a second entry would gather its
  // voices twice.
  if (source.listed_) return;
  source.listed_ = true;
  sources_.emplace_back(&source);
}

void Audio::PruneSources() {
  std::erase_if(sources_, [](const Ref<AudioSource>& r) { return !r; });
}

// Sources made before this system existed listed themselves nowhere; find them once.
void Audio::ListExistingSources(World& world) {
  if (scannedWorld_) return;
  scannedWorld_ = true;
  world.ForEachObject([&](GameObject& obj) {
    std::vector<AudioSource*> found;
    obj.GetComponents(found);
    for (AudioSource* s : found) List(*s);
  });
}

int Audio::sourceCount() const {
  return static_cast<int>(std::count_if(sources_.begin(), sources_.end(), [](const Ref<AudioSource>& r) {
    const AudioSource* s = r.get();
    return s && s->isActiveAndEnabled();
  }));
}

int Audio::playingVoiceCount() const {
  int n = 0;
  for (const Ref<AudioSource>& r : sources_) {
    const AudioSource* s = r.get();
    // The pause needs its own test, since Sounds still returns true for a voice held by a pause.
    if (!s || s->paused_) continue;
    const double now = s->Clock();
    n += s->Sounds(s->main_, now);
    for (const auto& v : s->oneShots_) n += s->Sounds(v, now);
  }
  return n;
}

void Audio::Render(World& world) {
  ListExistingSources(world);
  PruneSources();
  std::vector<DeviceVoice>& voices = FrameVoices();
  voices.clear();
  for (const Ref<AudioSource>& r : sources_) {
    AudioSource* s = r.get();
    if (!s) continue;
    const double now = s->Clock();
    // Runs before the device and pause checks, so a headless world releases finished clips too.
    s->Settle(now);  // finished voices let go of their clips
    // A paused source adds no voices, so Sync halts its channels; after UnPause the same serials
    // start again at their held positions.
    if (!device_ || s->paused_) continue;
    auto add = [&](const AudioSource::Voice& v) {
      if (!s->Sounds(v, now)) return;
      // The entry points at the clip inside the source's Voice, so voices must not change between
      // here and Sync.
      voices.push_back(DeviceVoice{v.serial, &v.clip, s->PositionAt(v, now), s->pitch_, s->EffectiveVolume(v.scale),
                                   v.looping});
    };
    add(s->main_);
    for (const auto& v : s->oneShots_) add(v);
  }
  if (device_) device_->Sync(voices);
}

void Audio::SceneUnloading(World&) {
  // The leaving sources stop as they are disabled; their list entries go at the next Render.
}

}  // namespace engine
