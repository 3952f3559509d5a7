/*
 * Builds sounds in memory from layers of tones and noise. A maker adds its layers to a
 * SynthBuffer, filters or saturates the sum where wanted, normalizes it and turns it into a named
 * clip. The public functions at the end only wrap a maker in Later, which gets the clip's name and
 * length beforehand while the synthesis waits for the first play. That name and length repeat what
 * the maker uses, so the two places have to change together.
 */
#include "content/sounds.h"

#include <algorithm>
#include <array>
#include <functional>
#include <string>

#include "engine/audio/synth.h"

namespace content::sounds {

using engine::AudioClipPtr;
using engine::synth::Envelope;
using engine::synth::NoteHz;
using engine::synth::Semitones;
using engine::synth::SynthBuffer;
using engine::synth::Tone;
using engine::synth::Wave;

namespace {

// Samples per second. Half of it, 11025 Hz, is the highest frequency a clip can hold, and the
// noise sweeps here start at 11000 Hz at most.
constexpr int kRate = 22050;

// A sharp hit: instant attack, falls to nothing over the note.
Envelope Pluck(float decay, float release = 0.01f) { return {.attack = 0.001f, .decay = decay, .sustain = 0.0f, .release = release}; }

// Takes a std::function and not a plain function pointer because HitThump passes a lambda that
// captures its variant. The length is handed over separately since make has not run yet.
AudioClipPtr Later(std::string name, float seconds, std::function<AudioClipPtr()> make) {
  return engine::synth::Later(std::move(name), seconds, kRate, 1, std::move(make));
}

// Seconds of a hit thump's body, by variant.
float HitBody(int v) {
  // Read by both MakeHitThump and HitThump, so the announced length and the made one agree.
  // Raising kHitThumpVariants without adding entries here and in kSemis leaves zeros in the
  // tables, which means a thump with no body.
  static constexpr std::array<float, kHitThumpVariants> kBody{0.22f, 0.26f, 0.2f, 0.3f};
  return kBody[static_cast<size_t>(v)];
}

// One beat at 112 beats per minute lasts about 0.536 s, so eight bars of four beats give 32 beats,
// about 17.14 s. These stand outside MakeMusicLoop because MusicLoop needs the total too.
constexpr float kMusicBeat = 60.0f / 112.0f;
constexpr int kMusicBars = 8;
constexpr float kMusicLength = kMusicBars * 4 * kMusicBeat;

AudioClipPtr MakeHitThump(int v) {
  static constexpr std::array<float, kHitThumpVariants> kSemis{0.0f, -2.0f, 2.0f, -4.0f};
  // The offset becomes a frequency factor shared by both pitched layers. Variant 3, at -4
  // semitones, gets about 0.794, so its sine falls from about 135 to 40 Hz instead of 170 to 50.
  // The slap is not scaled.
  const float ratio = Semitones(kSemis[static_cast<size_t>(v)]);
  const float body = HitBody(v);
  // The extra 0.05 s leaves room after the body; HitThump adds the same amount to the length it
  // announces.
  SynthBuffer b(body + 0.05f, kRate, 1, 11u + static_cast<uint32_t>(v));
  // The body: a low sine that drops, as a fist on a sack.
  b.Add({.wave = Wave::Sine, .startHz = 170 * ratio, .endHz = 50 * ratio, .duration = body, .amplitude = 0.9f,
         .envelope = Pluck(body * 0.8f)});
  b.Add({.wave = Wave::Triangle, .startHz = 340 * ratio, .endHz = 90 * ratio, .duration = body * 0.5f, .amplitude = 0.25f,
         .envelope = Pluck(body * 0.3f)});
  // The slap on contact.
  b.Add({.wave = Wave::Noise, .startHz = 5000, .endHz = 1200, .duration = 0.035f, .amplitude = 0.45f,
         .envelope = Pluck(0.03f, 0.005f)});
  // Saturating after the low pass lets the distortion put some overtones above 2600 Hz back.
  // Normalizing comes last because both steps change the peak level.
  return b.LowPass(2600).Saturate(1.6f).Normalize(0.9f).ToClip("hit_thump_" + std::to_string(v));
}

AudioClipPtr MakeCoinChime() {
  SynthBuffer b(0.7f, kRate, 1, 21);
  // Two bell-like notes a fourth apart, each with a quiet octave partial.
  struct Note {
    int midi;
    float start;
  };
  // The second note enters 75 ms after the first, which is still ringing, and ends at 0.625 s,
  // inside the 0.7 s buffer.
  for (Note n : {Note{83, 0.0f}, Note{88, 0.075f}}) {
    const float hz = NoteHz(n.midi);
    b.Add({.wave = Wave::Sine, .startHz = hz, .endHz = hz, .start = n.start, .duration = 0.55f, .amplitude = 0.6f,
           .envelope = {.attack = 0.002f, .decay = 0.5f, .sustain = 0.0f, .release = 0.05f}});
    b.Add({.wave = Wave::Sine, .startHz = hz * 2.0f, .endHz = hz * 2.0f, .start = n.start, .duration = 0.25f,
           .amplitude = 0.2f, .envelope = Pluck(0.22f)});
    // The third harmonic lasts only 80 ms, so it brightens the strike and not the ringing.
    b.Add({.wave = Wave::Triangle, .startHz = hz * 3.0f, .endHz = hz * 3.0f, .start = n.start, .duration = 0.08f,
           .amplitude = 0.08f, .envelope = Pluck(0.07f)});
  }
  return b.Normalize(0.8f).ToClip("coin_chime");
}

AudioClipPtr MakePistolShot() {
  SynthBuffer b(0.3f, kRate, 1, 31);
  b.Add({.wave = Wave::Noise, .startHz = 9000, .endHz = 1500, .duration = 0.22f, .amplitude = 0.9f,
         .envelope = Pluck(0.16f)});
  // The falling sine gives the shot its weight and is over at 0.12 s, before the noise ends at
  // 0.22 s.
  b.Add({.wave = Wave::Sine, .startHz = 220, .endHz = 60, .duration = 0.12f, .amplitude = 0.8f, .envelope = Pluck(0.1f)});
  return b.LowPass(6000).Saturate(2.2f).Normalize(0.9f).ToClip("pistol_shot");
}

AudioClipPtr MakeRifleShot() {
  SynthBuffer b(0.5f, kRate, 1, 41);
  // A hard crack, then the report rolling away.
  b.Add({.wave = Wave::Noise, .startHz = 11000, .endHz = 4000, .duration = 0.05f, .amplitude = 1.0f,
         .envelope = Pluck(0.04f, 0.005f)});
  b.Add({.wave = Wave::Noise, .startHz = 2500, .endHz = 400, .start = 0.01f, .duration = 0.45f, .amplitude = 0.6f,
         .envelope = {.attack = 0.005f, .decay = 0.4f, .sustain = 0.0f, .release = 0.04f}});
  b.Add({.wave = Wave::Sine, .startHz = 160, .endHz = 45, .duration = 0.16f, .amplitude = 0.7f, .envelope = Pluck(0.14f)});
  // The order is the reverse of the pistol's: here the low pass also damps the overtones that the
  // saturation has just made above 7000 Hz.
  return b.Saturate(3.0f).LowPass(7000).Normalize(0.9f).ToClip("rifle_shot");
}

AudioClipPtr MakeShotgunShot() {
  SynthBuffer b(0.65f, kRate, 1, 51);
  b.Add({.wave = Wave::Noise, .startHz = 7000, .endHz = 900, .duration = 0.3f, .amplitude = 1.0f, .envelope = Pluck(0.25f)});
  // A second, lower noise starts 20 ms late and runs to 0.62 s, so it carries the tail after the
  // blast has ended at 0.3 s.
  b.Add({.wave = Wave::Noise, .startHz = 900, .endHz = 120, .start = 0.02f, .duration = 0.6f, .amplitude = 0.7f,
         .envelope = {.attack = 0.01f, .decay = 0.5f, .sustain = 0.0f, .release = 0.08f}});
  b.Add({.wave = Wave::Sine, .startHz = 120, .endHz = 38, .duration = 0.25f, .amplitude = 0.9f, .envelope = Pluck(0.22f)});
  return b.Saturate(2.5f).LowPass(4500).Normalize(0.92f).ToClip("shotgun_shot");
}

AudioClipPtr MakeBowTwang() {
  SynthBuffer b(0.45f, kRate, 1, 61);
  // The string: a low saw that settles in pitch and wobbles a little.
  b.Add({.wave = Wave::Saw, .startHz = 130, .endHz = 104, .duration = 0.4f, .amplitude = 0.7f,
         .envelope = Pluck(0.35f, 0.03f), .vibratoHz = 18.0f, .vibratoDepth = 0.015f});
  // Starts and ends an octave above the saw, but makes its drop in half the time and is gone
  // first.
  b.Add({.wave = Wave::Triangle, .startHz = 260, .endHz = 208, .duration = 0.2f, .amplitude = 0.3f, .envelope = Pluck(0.18f)});
  // The arrow leaving.
  b.Add({.wave = Wave::Noise, .startHz = 4000, .endHz = 1800, .start = 0.02f, .duration = 0.16f, .amplitude = 0.25f,
         .envelope = {.attack = 0.03f, .decay = 0.1f, .sustain = 0.0f, .release = 0.03f}});
  return b.LowPass(2800).Normalize(0.85f).ToClip("bow_twang");
}

AudioClipPtr MakeFireWhoosh() {
  SynthBuffer b(0.75f, kRate, 1, 71);
  // Air rushing in, rising and falling.
  b.Add({.wave = Wave::Noise, .startHz = 600, .endHz = 2600, .duration = 0.7f, .amplitude = 0.8f,
         .envelope = {.attack = 0.15f, .decay = 0.45f, .sustain = 0.2f, .release = 0.1f}});
  b.Add({.wave = Wave::Noise, .startHz = 180, .endHz = 320, .duration = 0.7f, .amplitude = 0.5f,
         .envelope = {.attack = 0.1f, .decay = 0.5f, .sustain = 0.3f, .release = 0.1f}});
  // A few crackles.
  for (int i = 0; i < 5; ++i)
    b.Add({.wave = Wave::Noise, .startHz = 8000, .endHz = 6000, .start = 0.08f + 0.11f * static_cast<float>(i),
           .duration = 0.02f, .amplitude = 0.3f, .envelope = Pluck(0.015f, 0.003f)});
  // The low pass works on the whole sum, so it also dulls the crackles, which lie at 6000 to 8000
  // Hz.
  return b.LowPass(3500).Normalize(0.85f).ToClip("fire_whoosh");
}

AudioClipPtr MakeLightningCrack() {
  SynthBuffer b(0.55f, kRate, 1, 81);
  // The zap: a saw diving from a scream to a buzz, over an electric hum.
  b.Add({.wave = Wave::Saw, .startHz = 2200, .endHz = 90, .duration = 0.3f, .amplitude = 0.6f, .envelope = Pluck(0.28f),
         .vibratoHz = 45.0f, .vibratoDepth = 0.08f});
  b.Add({.wave = Wave::Square, .startHz = 60, .endHz = 55, .duration = 0.5f, .amplitude = 0.35f,
         .envelope = {.attack = 0.005f, .decay = 0.45f, .sustain = 0.0f, .release = 0.05f}, .duty = 0.3f});
  b.Add({.wave = Wave::Noise, .startHz = 11000, .endHz = 3000, .duration = 0.08f, .amplitude = 0.9f,
         .envelope = Pluck(0.07f, 0.005f)});
  // There is no low pass here, so the overtones of the strong saturation stay in and keep the
  // sound harsh.
  return b.Saturate(3.5f).Normalize(0.88f).ToClip("lightning_crack");
}

AudioClipPtr MakeExplosion() {
  SynthBuffer b(1.6f, kRate, 1, 91);
  b.Add({.wave = Wave::Noise, .startHz = 9000, .endHz = 2000, .duration = 0.08f, .amplitude = 1.0f,
         .envelope = Pluck(0.07f, 0.005f)});
  // This layer sets the length of the sound: it sinks from 500 to 50 Hz over 1.55 s, while the
  // crack before it lasts 80 ms.
  b.Add({.wave = Wave::Noise, .startHz = 500, .endHz = 50, .duration = 1.55f, .amplitude = 1.0f,
         .envelope = {.attack = 0.005f, .decay = 1.3f, .sustain = 0.0f, .release = 0.2f}});
  b.Add({.wave = Wave::Sine, .startHz = 90, .endHz = 28, .duration = 0.9f, .amplitude = 0.9f, .envelope = Pluck(0.8f, 0.1f)});
  return b.Saturate(2.5f).LowPass(2200).Normalize(0.95f).ToClip("explosion");
}

// Writes four parts into separate buffers, so that each can be filtered and weighted by itself,
// then mixes them and folds the result to the exact loop length.
AudioClipPtr MakeMusicLoop() {
  constexpr float kBeat = kMusicBeat;
  constexpr int kBars = kMusicBars;
  constexpr float kLength = kMusicLength;
  constexpr float kTail = 1.0f;  // notes ringing past the end are folded onto the start
  // A minor: Am F C G, twice. Chord tones as MIDI notes, root first.
  static constexpr std::array<std::array<int, 3>, 4> kChords{{{57, 60, 64}, {53, 57, 60}, {48, 52, 55}, {55, 59, 62}}};
  // One note per beat for the last four bars, so the sixteen entries are used up exactly; a longer
  // tune part needs more of them.
  static constexpr std::array<int, 16> kMelody{76, 74, 72, 74, 76, 76, 79, 76, 74, 72, 71, 72, 74, 71, 67, 69};

  SynthBuffer bass(kLength + kTail, kRate, 1, 101), keys(kLength + kTail, kRate, 1, 102),
      drums(kLength + kTail, kRate, 1, 103), lead(kLength + kTail, kRate, 1, 104);
  for (int bar = 0; bar < kBars; ++bar) {
    const auto& chord = kChords[static_cast<size_t>(bar % 4)];
    const float barStart = static_cast<float>(bar * 4) * kBeat;
    for (int beat = 0; beat < 4; ++beat) {
      const float t = barStart + static_cast<float>(beat) * kBeat;
      if (beat % 2 == 0) {
        // The chord's root an octave down, 57 - 12 = 45 in the first bar. Played on beats 0 and 2
        // for 1.8 beats, it stops just short of the next bass note.
        const float hz = NoteHz(chord[0] - 12);
        bass.Add({.wave = Wave::Triangle, .startHz = hz, .endHz = hz, .start = t, .duration = kBeat * 1.8f,
                  .amplitude = 0.55f, .envelope = {.attack = 0.01f, .decay = 0.3f, .sustain = 0.6f, .release = 0.1f}});
      }
      drums.Add({.wave = Wave::Sine, .startHz = 130, .endHz = 45, .start = t, .duration = 0.16f, .amplitude = 0.7f,
                 .envelope = Pluck(0.14f)});
      // Beats count from 0, so this noise falls on the second and fourth beat of the bar.
      if (beat % 2 == 1)
        drums.Add({.wave = Wave::Noise, .startHz = 3500, .endHz = 1500, .start = t, .duration = 0.14f, .amplitude = 0.35f,
                   .envelope = Pluck(0.12f)});
      drums.Add({.wave = Wave::Noise, .startHz = 10000, .endHz = 9000, .start = t + kBeat * 0.5f, .duration = 0.04f,
                 .amplitude = 0.15f, .envelope = Pluck(0.035f, 0.004f)});
      // Arpeggio in eighths over the chord.
      for (int half = 0; half < 2; ++half) {
        // The eight eighths of a bar take the three chord tones in turn, as indices 0 1 2 0 1 2 0
        // 1, and the next bar starts from the root again. The first bar plays 57 60 64 57 60 64 57
        // 60.
        const int tone = chord[static_cast<size_t>((beat * 2 + half) % 3)];
        const float hz = NoteHz(tone);
        keys.Add({.wave = Wave::Square, .startHz = hz, .endHz = hz, .start = t + kBeat * 0.5f * static_cast<float>(half),
                  .duration = kBeat * 0.45f, .amplitude = 0.12f, .envelope = Pluck(kBeat * 0.4f, 0.03f), .duty = 0.25f});
      }
    }
    // The tune comes in for the second half.
    if (bar >= 4) {
      for (int i = 0; i < 4; ++i) {
        // In bar 5 with i = 2 the index is (5 - 4) * 4 + 2 = 6, which is note 79.
        const int note = kMelody[static_cast<size_t>((bar - 4) * 4 + i)];
        const float hz = NoteHz(note);
        lead.Add({.wave = Wave::Triangle, .startHz = hz, .endHz = hz, .start = barStart + static_cast<float>(i) * kBeat,
                  .duration = kBeat * 0.9f, .amplitude = 0.3f,
                  .envelope = {.attack = 0.02f, .decay = 0.2f, .sustain = 0.5f, .release = 0.12f}, .vibratoHz = 5.0f,
                  .vibratoDepth = 0.006f});
      }
    }
  }
  // Filtered before the mix, so that the bass and the lead keep their full range.
  keys.LowPass(3000);
  drums.LowPass(8000);
  SynthBuffer full(kLength + kTail, kRate, 1);
  full.Mix(bass).Mix(keys).Mix(drums, 0.0f, 0.9f).Mix(lead);
  // The loop buffer has no tail. The second mix shifts the same music one loop length earlier, so
  // what rang on after 17.14 s is added at time 0, where the repeat begins. Cutting it off instead
  // would break the seam.
  SynthBuffer loop(kLength, kRate, 1);
  loop.Mix(full, 0.0f).Mix(full, -kLength);
  return loop.Normalize(0.8f).ToClip("music_loop");
}

}  // namespace

// Each sound is made when it is first played; building a scene only names it.
AudioClipPtr HitThump(int variant) {
  // Keeps both table lookups in range: -1 plays variant 0 and 9 plays variant 3.
  const int v = std::clamp(variant, 0, kHitThumpVariants - 1);
  // The variant is captured by value because the maker can run long after this call has returned.
  return Later("hit_thump_" + std::to_string(v), HitBody(v) + 0.05f, [v] { return MakeHitThump(v); });
}
AudioClipPtr CoinChime() { return Later("coin_chime", 0.7f, MakeCoinChime); }
AudioClipPtr PistolShot() { return Later("pistol_shot", 0.3f, MakePistolShot); }
AudioClipPtr RifleShot() { return Later("rifle_shot", 0.5f, MakeRifleShot); }
AudioClipPtr ShotgunShot() { return Later("shotgun_shot", 0.65f, MakeShotgunShot); }
AudioClipPtr BowTwang() { return Later("bow_twang", 0.45f, MakeBowTwang); }
AudioClipPtr FireWhoosh() { return Later("fire_whoosh", 0.75f, MakeFireWhoosh); }
AudioClipPtr LightningCrack() { return Later("lightning_crack", 0.55f, MakeLightningCrack); }
AudioClipPtr Explosion() { return Later("explosion", 1.6f, MakeExplosion); }
// Announces the length without the one-second tail, which is folded away before the clip is made.
AudioClipPtr MusicLoop() { return Later("music_loop", kMusicLength, MakeMusicLoop); }

}  // namespace content::sounds
