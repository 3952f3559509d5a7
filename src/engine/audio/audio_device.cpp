#include "engine/audio/audio_device.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace engine {

namespace {

bool gDeviceInUse = false;  // SDL_mixer has one output for the whole process

constexpr int kPitchStepsPerUnit = 100;  // voices convert per 1% of speed

int PitchStep(float pitch) { return std::max(1, static_cast<int>(std::lround(pitch * kPitchStepsPerUnit))); }

int MixerVolume(float v) { return std::clamp(static_cast<int>(std::lround(v * MIX_MAX_VOLUME)), 0, MIX_MAX_VOLUME); }

}  // namespace

struct AudioDevice::Channel {
  uint32_t serial = 0;  // the voice this channel plays (kept after a one-time chunk ends)
  Converted* data = nullptr;
  int pitchStep = 0;
  bool loopingFull = false;  // plays the whole clip on repeat (not just a tail)
  Mix_Chunk chunk{};         // a view into data->pcm; never owns it
};

std::unique_ptr<AudioDevice> AudioDevice::Open() {
  if (gDeviceInUse) {
    Log::Warning("audio: the device is already held by another world; this one stays silent");
    return nullptr;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::Warning("audio: no audio device (", SDL_GetError(), "); running silent");
    return nullptr;
  }
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    Log::Warning("audio: cannot open the mixer (", Mix_GetError(), "); running silent");
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  int rate = 0, channels = 0;
  Uint16 format = 0;
  Mix_QuerySpec(&rate, &format, &channels);
  Mix_AllocateChannels(kChannels);
  gDeviceInUse = true;
  Log::Info("audio: device open at ", rate, " Hz, ", channels, " channels");
  return std::unique_ptr<AudioDevice>(new AudioDevice(rate, channels));
}

AudioDevice::AudioDevice(int rate, int channels)
    : rate_(rate > 0 ? rate : 44100), deviceChannels_(channels == 1 ? 1 : 2), channels_(new Channel[kChannels]) {
  cache_.reserve(32);
}

AudioDevice::~AudioDevice() {
  Mix_HaltChannel(-1);  // before the chunks' memory goes
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  gDeviceInUse = false;
}

int AudioDevice::voiceCount() const {
  int n = 0;
  for (int i = 0; i < kChannels; ++i) n += channels_[i].serial != 0;
  return n;
}

AudioDevice::Converted& AudioDevice::Convert(const AudioClipPtr& clip, int pitchStep) {
  for (auto& c : cache_)
    if (c->serial == clip->serial() && c->pitchStep == pitchStep) return *c;
  auto out = std::make_unique<Converted>();
  out->serial = clip->serial();
  out->pitchStep = pitchStep;
  out->clip = clip;
  // Resample with linear interpolation; speed is folded into the step.
  const double step = static_cast<double>(clip->sampleRate()) * pitchStep / kPitchStepsPerUnit / rate_;
  const size_t inFrames = clip->frameCount();
  const size_t outFrames = step > 0 ? static_cast<size_t>(static_cast<double>(inFrames) / step) : 0;
  const int inCh = clip->channels();
  const auto src = clip->samples();
  out->frames = outFrames;
  out->pcm.resize(outFrames * static_cast<size_t>(deviceChannels_));
  for (size_t f = 0; f < outFrames; ++f) {
    const double at = static_cast<double>(f) * step;
    const size_t i0 = std::min(static_cast<size_t>(at), inFrames - 1);
    const size_t i1 = std::min(i0 + 1, inFrames - 1);
    const float frac = static_cast<float>(at - static_cast<double>(i0));
    for (int c = 0; c < deviceChannels_; ++c) {
      const int sc = std::min(c, inCh - 1);
      const float a = src[i0 * static_cast<size_t>(inCh) + static_cast<size_t>(sc)];
      const float b = src[i1 * static_cast<size_t>(inCh) + static_cast<size_t>(sc)];
      const float s = std::clamp(a + (b - a) * frac, -1.0f, 1.0f);
      out->pcm[f * static_cast<size_t>(deviceChannels_) + static_cast<size_t>(c)] = static_cast<int16_t>(s * 32767.0f);
    }
  }
  cache_.push_back(std::move(out));
  return *cache_.back();
}

void AudioDevice::Start(int channel, const DeviceVoice& v) {
  Channel& ch = channels_[channel];
  const int step = PitchStep(v.pitch);
  Converted& data = Convert(*v.clip, step);
  const double devicePerClipSecond = static_cast<double>(rate_) * kPitchStepsPerUnit / step;
  size_t offset = static_cast<size_t>(std::max(0.0, v.position) * devicePerClipSecond);
  ch.serial = v.serial;
  ch.data = &data;
  ch.pitchStep = step;
  if (data.frames == 0 || offset >= data.frames) {
    ch.loopingFull = false;
    return;  // nothing left to hear; the channel stays reserved until the voice ends
  }
  // A loop that is (nearly) at its start repeats the whole clip; otherwise the tail plays once
  // and the next Sync starts the full loop.
  const bool full = v.looping && offset < static_cast<size_t>(rate_ / 20);
  if (full) offset = 0;
  ch.loopingFull = full;
  const size_t bytesPerFrame = sizeof(int16_t) * static_cast<size_t>(deviceChannels_);
  ch.chunk.allocated = 0;
  ch.chunk.abuf = reinterpret_cast<Uint8*>(data.pcm.data()) + offset * bytesPerFrame;
  ch.chunk.alen = static_cast<Uint32>((data.frames - offset) * bytesPerFrame);
  ch.chunk.volume = MIX_MAX_VOLUME;
  Mix_Volume(channel, MixerVolume(v.volume));
  if (Mix_PlayChannel(channel, &ch.chunk, full ? -1 : 0) < 0) Log::Debug("audio: channel ", channel, ": ", Mix_GetError());
}

void AudioDevice::Release(int channel) {
  Mix_HaltChannel(channel);
  Channel& ch = channels_[channel];
  ch.serial = 0;
  ch.data = nullptr;
  ch.loopingFull = false;
}

void AudioDevice::Sync(std::span<const DeviceVoice> voices) {
  // Halt channels whose voice is gone or now plays at another speed.
  for (int i = 0; i < kChannels; ++i) {
    Channel& ch = channels_[i];
    if (ch.serial == 0) continue;
    auto it = std::find_if(voices.begin(), voices.end(), [&](const DeviceVoice& v) { return v.serial == ch.serial; });
    if (it == voices.end() || PitchStep(it->pitch) != ch.pitchStep) Release(i);
  }
  for (const DeviceVoice& v : voices) {
    int found = -1, free = -1;
    for (int i = 0; i < kChannels; ++i) {
      if (channels_[i].serial == v.serial) {
        found = i;
        break;
      }
      if (free < 0 && channels_[i].serial == 0) free = i;
    }
    if (found < 0) {
      if (free < 0) continue;  // every channel busy: this voice is not heard
      Start(free, v);
      continue;
    }
    Mix_Volume(found, MixerVolume(v.volume));
    // A looping voice whose tail has run out goes on with the whole clip.
    if (v.looping && !channels_[found].loopingFull && Mix_Playing(found) == 0) Start(found, v);
  }
  if (++framesSincePrune_ >= 120) {
    framesSincePrune_ = 0;
    DropUnusedClips();
  }
}

void AudioDevice::DropUnusedClips() {
  std::erase_if(cache_, [&](const std::unique_ptr<Converted>& c) {
    if (!c->clip.expired()) return false;
    for (int i = 0; i < kChannels; ++i)
      if (channels_[i].data == c.get()) return false;
    return true;
  });
}

}  // namespace engine
