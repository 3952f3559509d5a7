/*
 * Builds the sounds of breaking things and of the effect guns from layered tones and noise. Each
 * maker adds its layers to a SynthBuffer, shapes the sum and ends with Normalize and ToClip. The
 * public functions hand a maker to Later together with the clip's name and length, which repeat
 * the maker's own values and must be kept equal to them.
 */
#include "content/sounds_breaking.h"

#include <string>

#include "engine/audio/synth.h"

namespace content::sounds {

using engine::AudioClipPtr;
using engine::synth::Envelope;
using engine::synth::SynthBuffer;
using engine::synth::Wave;

namespace {

// This constant and the two helpers below share their names with those in sounds.cpp; the unnamed
// namespace keeps the two sets apart at link time.
constexpr int kRate = 22050;

// A struck sound: 1 ms of attack, then a fall to silence over decay seconds, as the sustain level
// is zero.
Envelope Pluck(float decay, float release = 0.01f) { return {.attack = 0.001f, .decay = decay, .sustain = 0.0f, .release = release}; }

// A plain function pointer is enough because none of the makers here captures anything.
AudioClipPtr Later(std::string name, float seconds, AudioClipPtr (*make)()) {
  return engine::synth::Later(std::move(name), seconds, kRate, 1, make);
}

AudioClipPtr MakeMelonSplat() {
  SynthBuffer b(0.55f, kRate, 1, 101);
  // The rind giving way, then the flesh spilling out.
  b.Add({.wave = Wave::Noise, .startHz = 3500, .endHz = 700, .duration = 0.12f, .amplitude = 0.9f, .envelope = Pluck(0.1f)});
  b.Add({.wave = Wave::Sine, .startHz = 140, .endHz = 55, .duration = 0.2f, .amplitude = 0.8f, .envelope = Pluck(0.18f)});
  // The spill enters at 0.05 s, under the end of the burst, and fades in over 20 ms so that it is
  // not heard as a second hit. It ends at 0.5 s of the buffer's 0.55 s.
  b.Add({.wave = Wave::Noise, .startHz = 900, .endHz = 250, .start = 0.05f, .duration = 0.45f, .amplitude = 0.5f,
         .envelope = {.attack = 0.02f, .decay = 0.38f, .sustain = 0.0f, .release = 0.05f}});
  return b.LowPass(3000).Saturate(1.5f).Normalize(0.9f).ToClip("melon_splat");
}

AudioClipPtr MakeGlassShatter() {
  SynthBuffer b(0.8f, kRate, 1, 111);
  b.Add({.wave = Wave::Noise, .startHz = 12000, .endHz = 5000, .duration = 0.18f, .amplitude = 1.0f, .envelope = Pluck(0.16f)});
  // Shards: short high pings scattered over the fall.
  const float pings[] = {3100, 4200, 2700, 5100, 3600, 4700, 2900};
  // The count must match the list of pings. They start 85 ms apart, from 0.03 to 0.54 s, and each
  // sinks by 2 percent, the first from 3100 to 3038 Hz.
  for (int i = 0; i < 7; ++i) {
    const float hz = pings[i];
    b.Add({.wave = Wave::Sine, .startHz = hz, .endHz = hz * 0.98f, .start = 0.03f + 0.085f * static_cast<float>(i),
           .duration = 0.12f, .amplitude = 0.35f, .envelope = Pluck(0.1f)});
  }
  // The high pass thins out the low part of the noise; the lowest ping, near 2700 Hz, is well
  // above it.
  return b.HighPass(900).Normalize(0.85f).ToClip("glass_shatter");
}

AudioClipPtr MakeWoodCrack() {
  SynthBuffer b(0.7f, kRate, 1, 121);
  b.Add({.wave = Wave::Noise, .startHz = 6000, .endHz = 1500, .duration = 0.04f, .amplitude = 1.0f, .envelope = Pluck(0.035f, 0.004f)});
  // The snap is over at 0.15 s, which leaves a short gap before the first knock at 0.22 s. The
  // knocks then start lower each time, at 240, 210 and 180 Hz.
  b.Add({.wave = Wave::Triangle, .startHz = 420, .endHz = 160, .duration = 0.15f, .amplitude = 0.6f, .envelope = Pluck(0.12f)});
  // The planks knocking on the floor.
  for (int i = 0; i < 3; ++i)
    b.Add({.wave = Wave::Sine, .startHz = 240 - 30 * static_cast<float>(i), .endHz = 120, .start = 0.22f + 0.13f * static_cast<float>(i),
           .duration = 0.09f, .amplitude = 0.45f, .envelope = Pluck(0.08f)});
  return b.LowPass(4500).Saturate(1.8f).Normalize(0.9f).ToClip("wood_crack");
}

AudioClipPtr MakeMagicZap() {
  SynthBuffer b(0.4f, kRate, 1, 131);
  // The rising pitch makes this a launch and not a hit; the 30 Hz vibrato is fast enough to be
  // heard as a shimmer.
  b.Add({.wave = Wave::Triangle, .startHz = 500, .endHz = 1800, .duration = 0.3f, .amplitude = 0.6f, .envelope = Pluck(0.28f),
         .vibratoHz = 30.0f, .vibratoDepth = 0.05f});
  b.Add({.wave = Wave::Noise, .startHz = 7000, .endHz = 3000, .duration = 0.1f, .amplitude = 0.3f, .envelope = Pluck(0.09f)});
  return b.Normalize(0.8f).ToClip("magic_zap");
}

AudioClipPtr MakeEnergyImpact() {
  SynthBuffer b(0.6f, kRate, 1, 141);
  b.Add({.wave = Wave::Sine, .startHz = 200, .endHz = 45, .duration = 0.35f, .amplitude = 0.9f, .envelope = Pluck(0.3f)});
  // The fizz starts 20 ms after the boom and outlasts it, ending at 0.52 s against 0.35 s.
  b.Add({.wave = Wave::Noise, .startHz = 8000, .endHz = 2500, .start = 0.02f, .duration = 0.5f, .amplitude = 0.35f,
         .envelope = {.attack = 0.01f, .decay = 0.45f, .sustain = 0.0f, .release = 0.04f}});
  return b.Saturate(1.6f).LowPass(5000).Normalize(0.88f).ToClip("energy_impact");
}

}  // namespace

// Each sound is made when it is first played; building a scene only names it.
AudioClipPtr MelonSplat() { return Later("melon_splat", 0.55f, MakeMelonSplat); }
AudioClipPtr GlassShatter() { return Later("glass_shatter", 0.8f, MakeGlassShatter); }
AudioClipPtr WoodCrack() { return Later("wood_crack", 0.7f, MakeWoodCrack); }
AudioClipPtr MagicZap() { return Later("magic_zap", 0.4f, MakeMagicZap); }
AudioClipPtr EnergyImpact() { return Later("energy_impact", 0.6f, MakeEnergyImpact); }

}  // namespace content::sounds
