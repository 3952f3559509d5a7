/*
 * Checks the sound synthesiser by measuring the samples it produces: peaks, root mean square, sign
 * changes and single values. Notes are added to a buffer of fixed length, which can then be mixed,
 * filtered, scaled and turned into a clip. Flat envelopes are used where the level must not vary
 * with time, so that the expected numbers follow directly from the note. The last tests cover
 * clips whose samples are made on first use, and what happens when the maker returns too few, too
 * many or unusable samples.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/synth.h"
#include "engine/core/log.h"

using namespace engine;
using namespace engine::synth;

namespace {

// Root mean square of a span of samples.
float Rms(std::span<const float> s) {
  // The sum is kept in double because thousands of small squares would lose precision in float. An
  // empty span gives 0 instead of a division by zero.
  double sum = 0;
  for (float v : s) sum += static_cast<double>(v) * v;
  return s.empty() ? 0.0f : static_cast<float>(std::sqrt(sum / static_cast<double>(s.size())));
}

// This is checked apart from the peak because comparisons with NaN are false, so a search for the
// maximum can pass over one.
bool AllFinite(std::span<const float> s) {
  for (float v : s)
    if (!std::isfinite(v)) return false;
  return true;
}

TEST(Synth, EveryWaveIsAudibleAndStaysWithinItsAmplitude) {
  for (Wave w : {Wave::Sine, Wave::Square, Wave::Triangle, Wave::Saw, Wave::Noise}) {
    SCOPED_TRACE(static_cast<int>(w));
    SynthBuffer b(0.5f);
    b.Add({.wave = w, .startHz = 440, .endHz = 220, .duration = 0.4f, .amplitude = 0.5f,
           .envelope = {.attack = 0.01f, .decay = 0.1f, .sustain = 0.5f, .release = 0.05f}});
    EXPECT_TRUE(AllFinite(b.samples()));
    EXPECT_LE(b.Peak(), 0.5f + 1e-5f);
    EXPECT_GT(b.Peak(), 0.2f);
    // 22050 * 4 / 10 = 8820 samples, the 0.4 s the note lasts in the 0.5 s buffer. The silence
    // check starts one sample later to leave the boundary sample out.
    EXPECT_GT(Rms(b.samples().subspan(0, 22050 * 4 / 10)), 0.03f);
    EXPECT_EQ(Rms(b.samples().subspan(22050 * 4 / 10 + 1)), 0.0f) << "silent after the note";
  }
}

TEST(Synth, EnvelopeRisesDecaysToSustainAndReleasesAtTheEnd) {
  // For a note of 1 s the level rises until 0.1, falls to 0.5 by 0.3, holds, and is released from
  // 0.9 on. At 0.2 it is halfway down the decay, 0.75; at 0.95 halfway through the release, 0.25.
  Envelope e{.attack = 0.1f, .decay = 0.2f, .sustain = 0.5f, .release = 0.1f};
  EXPECT_FLOAT_EQ(e.At(-0.01f, 1.0f), 0.0f);
  EXPECT_FLOAT_EQ(e.At(0.0f, 1.0f), 0.0f);
  EXPECT_FLOAT_EQ(e.At(0.05f, 1.0f), 0.5f);
  EXPECT_FLOAT_EQ(e.At(0.1f, 1.0f), 1.0f);
  EXPECT_FLOAT_EQ(e.At(0.2f, 1.0f), 0.75f);
  EXPECT_FLOAT_EQ(e.At(0.5f, 1.0f), 0.5f);
  EXPECT_NEAR(e.At(0.95f, 1.0f), 0.25f, 1e-5f);
  EXPECT_FLOAT_EQ(e.At(1.0f, 1.0f), 0.0f);
  EXPECT_FLOAT_EQ(e.At(1.01f, 1.0f), 0.0f);
}

TEST(Synth, FrequencySweepAndNoteHelpers) {
  EXPECT_FLOAT_EQ(NoteHz(69), 440.0f);
  // Twelve notes up is an octave, which doubles the frequency, just as Semitones(12) is a factor
  // of 2 and Semitones(-12) a half.
  EXPECT_NEAR(NoteHz(81), 880.0f, 1e-3f);
  EXPECT_NEAR(Semitones(12), 2.0f, 1e-6f);
  EXPECT_NEAR(Semitones(-12), 0.5f, 1e-6f);

  // A square at 100 Hz has 200 sign changes per second; one that sweeps to 400 Hz has more.
  auto crossings = [](const SynthBuffer& b) {
    int n = 0;
    auto s = b.samples();
    // Zero counts as positive, so a sample that is exactly 0 cannot add a crossing between two
    // positive ones. Each full cycle gives two crossings.
    for (size_t i = 1; i < s.size(); ++i) n += (s[i - 1] < 0) != (s[i] < 0);
    return n;
  };
  SynthBuffer flat(1.0f), swept(1.0f);
  // With no attack or release and full sustain, the envelope leaves the square's level alone from
  // start to end, so crossings depend on frequency alone.
  Envelope hold{.attack = 0, .decay = 0, .sustain = 1, .release = 0};
  flat.Add({.wave = Wave::Square, .startHz = 100, .endHz = 100, .duration = 1.0f, .envelope = hold});
  swept.Add({.wave = Wave::Square, .startHz = 100, .endHz = 400, .duration = 1.0f, .envelope = hold});
  EXPECT_NEAR(crossings(flat), 200, 2);
  // Exponential sweep from f0 to f1: mean frequency (f1 - f0) / ln(f1 / f0) = 216 Hz.
  EXPECT_NEAR(crossings(swept), 433, 4);
}

TEST(Synth, NoiseIsRepeatableForASeedAndDiffersBetweenSeeds) {
  auto make = [](uint32_t seed) {
    SynthBuffer b(0.1f, 22050, 1, seed);
    b.Add({.wave = Wave::Noise, .startHz = 8000, .endHz = 8000, .duration = 0.1f, .amplitude = 0.5f});
    // The samples are copied out because the span points into a buffer that ends with the lambda.
    return std::vector<float>(b.samples().begin(), b.samples().end());
  };
  EXPECT_EQ(make(7), make(7));
  EXPECT_NE(make(7), make(8));
}

TEST(Synth, StereoPanPutsTheNoteOnOneSide) {
  SynthBuffer b(0.2f, 22050, 2);
  b.Add({.wave = Wave::Sine, .startHz = 300, .endHz = 300, .duration = 0.2f, .amplitude = 0.5f, .pan = 1.0f});
  float left = 0, right = 0;
  // Stereo samples are interleaved: the left one of frame i is at 2 * i and the right one follows
  // it. A pan of 1 must leave the left side at exactly 0.
  for (size_t i = 0; i < b.frameCount(); ++i) {
    left = std::max(left, std::fabs(b.samples()[2 * i]));
    right = std::max(right, std::fabs(b.samples()[2 * i + 1]));
  }
  EXPECT_EQ(left, 0.0f);
  EXPECT_GT(right, 0.3f);
}

TEST(Synth, MixFoldsATailOntoTheStartOfALoop) {
  SynthBuffer longer(1.5f, 1000), loop(1.0f, 1000);
  Envelope hold{.attack = 0, .decay = 0, .sustain = 1, .release = 0};
  longer.Add({.wave = Wave::Square, .startHz = 10, .endHz = 10, .start = 0.8f, .duration = 0.5f, .amplitude = 0.25f,
              .envelope = hold});
  // The note runs from 0.8 to 1.3 s. The first mix places the part before 1.0 s; the second shifts
  // everything back by 1 s, so 1.1 s in the source lands at 0.1 s, sample 100. Parts outside the
  // loop are dropped and its length stays the same.
  loop.Mix(longer, 0.0f).Mix(longer, -1.0f);
  // 0.8..1.0 from the note's start, 0.0..0.3 from its tail, silence between.
  EXPECT_GT(std::fabs(loop.samples()[900]), 0.2f);
  EXPECT_GT(std::fabs(loop.samples()[100]), 0.2f);
  EXPECT_EQ(loop.samples()[500], 0.0f);
  EXPECT_EQ(loop.frameCount(), 1000u);
}

TEST(Synth, MixConvertsChannelsAndRates) {
  SynthBuffer mono(0.1f, 1000), stereo(0.2f, 2000, 2);
  Envelope hold{.attack = 0, .decay = 0, .sustain = 1, .release = 0};
  mono.Add({.wave = Wave::Square, .startHz = 50, .endHz = 50, .duration = 0.1f, .amplitude = 0.5f, .envelope = hold});
  // At 2000 Hz the start of 0.05 s is frame 100 and the end frame 300. Frames 50, 101 and 301
  // therefore lie before, inside and after the sound. Amplitude 0.5 times gain 2 gives 1.0 in both
  // channels.
  stereo.Mix(mono, 0.05f, 2.0f);
  EXPECT_EQ(stereo.samples()[2 * 50], 0.0f) << "starts at 0.05 s";
  EXPECT_FLOAT_EQ(stereo.samples()[2 * 101], 1.0f);
  EXPECT_FLOAT_EQ(stereo.samples()[2 * 101 + 1], 1.0f);
  EXPECT_EQ(stereo.samples()[2 * 301], 0.0f) << "0.1 s long at the new rate";
}

TEST(Synth, FiltersShapeTheSpectrumAndProcessingStaysBounded) {
  auto tone = [](float hz) {
    SynthBuffer b(0.5f);
    b.Add({.wave = Wave::Sine, .startHz = hz, .endHz = hz, .duration = 0.5f, .amplitude = 0.8f,
           .envelope = {.attack = 0, .decay = 0, .sustain = 1, .release = 0}});
    return b;
  };
  auto low = tone(100), high = tone(6000);
  const float lowRms = Rms(low.samples()), highRms = Rms(high.samples());
  // The filters change the buffer they are called on, so each check makes a fresh tone and
  // compares it with the untouched level measured above.
  EXPECT_GT(Rms(tone(100).LowPass(500).samples()), 0.9f * lowRms);
  EXPECT_LT(Rms(tone(6000).LowPass(500).samples()), 0.2f * highRms);
  EXPECT_LT(Rms(tone(100).HighPass(2000).samples()), 0.1f * lowRms);
  EXPECT_GT(Rms(tone(6000).HighPass(200).samples()), 0.9f * highRms);

  SynthBuffer loud = tone(200);
  // Gain takes the 0.8 tone to about 8, far beyond full scale, so the bound checked next has to
  // come from Saturate.
  loud.Gain(10.0f).Saturate(3.0f);
  EXPECT_LE(loud.Peak(), 1.0f);
  loud.Normalize(0.5f);
  EXPECT_NEAR(loud.Peak(), 0.5f, 1e-5f);
  SynthBuffer quiet(0.1f);
  // A silent buffer has no peak to scale by; dividing by it would fill the buffer with NaN.
  quiet.Normalize(0.9f);
  EXPECT_EQ(quiet.Peak(), 0.0f) << "silence stays silence";

  SynthBuffer edges = tone(200);
  edges.FadeEdges(0.01f);
  EXPECT_EQ(edges.samples().front(), 0.0f);
  EXPECT_EQ(edges.samples().back(), 0.0f);

  // 0.8 * 3 is about 2.4, so it is the conversion to a clip that has to limit the samples.
  auto clip = tone(200).Gain(3.0f).ToClip("hot");
  EXPECT_LE(clip->peak(), 1.0f) << "clips are clamped";
  EXPECT_EQ(clip->sampleRate(), 22050);
  EXPECT_NEAR(clip->length(), 0.5f, 1e-4f);
}

TEST(Synth, BadNotesAreIgnored) {
  SynthBuffer b(0.2f);
  // One fault per note: no frequency, a negative duration, a start that is not a number. The peak
  // is checked before a valid note is added, so a bad one cannot hide behind it.
  b.Add({.startHz = 0, .duration = 0.1f});
  b.Add({.startHz = 440, .duration = -1});
  b.Add({.startHz = 440, .start = std::nanf(""), .duration = 0.1f});
  EXPECT_EQ(b.Peak(), 0.0f);
  b.Add({.startHz = 440, .start = 0.15f, .duration = 0.2f, .amplitude = 0.5f});  // cut at the end
  EXPECT_GT(b.Peak(), 0.1f);
}

}  // namespace

namespace {

// A clip made later knows its length at once and is synthesised once, on the first read.
TEST(DeferredClip, IsMadeOnceOnFirstUseWithTheLengthItPromised) {
  int made = 0;
  AudioClipPtr clip = Later("later", 0.25f, 22050, 1, [&] {
    ++made;
    SynthBuffer b(0.25f, 22050, 1);
    b.Add({.wave = Wave::Sine, .startHz = 440, .endHz = 440, .duration = 0.25f, .amplitude = 0.5f});
    return b.ToClip("later");
  });
  EXPECT_EQ(made, 0);
  EXPECT_FALSE(clip->rendered());
  // The promised count must use the buffer's own rounding, or the samples made later would be cut
  // or padded.
  EXPECT_EQ(clip->frameCount(), SynthBuffer::FramesFor(0.25f, 22050));
  EXPECT_NEAR(clip->length(), 0.25f, 1e-4f);
  EXPECT_FALSE(clip->empty());
  EXPECT_EQ(made, 0);
  // This is the first call that needs real samples, and it runs the maker. Length, frame count and
  // empty() were answered before from the promised numbers.
  EXPECT_NEAR(clip->peak(), 0.5f, 0.01f);
  EXPECT_EQ(clip->samples().size(), clip->frameCount());
  EXPECT_TRUE(clip->rendered());
  clip->samples();
  EXPECT_EQ(made, 1);
}

TEST(DeferredClip, AWrongSampleCountIsCutOrPaddedAndBadSamplesCleaned) {
  engine::LogCapture log;
  // Three of the ten promised samples arrive: the rest is filled with zeros, NaN becomes 0 and 3.0
  // is clamped to 1.
  auto padded = AudioClip::Deferred("short", 1000, 1, 10, [] { return std::vector<float>{0.5f, NAN, 3.0f}; });
  ASSERT_EQ(padded->samples().size(), 10u);
  EXPECT_EQ(padded->samples()[0], 0.5f);
  EXPECT_EQ(padded->samples()[1], 0.0f);
  EXPECT_EQ(padded->samples()[2], 1.0f);
  EXPECT_EQ(padded->samples()[9], 0.0f);
  // Two frames of two channels are 4 samples, so 5 of the 9 are cut.
  auto cut = AudioClip::Deferred("long", 1000, 2, 2, [] { return std::vector<float>(9, 0.1f); });
  EXPECT_EQ(cut->samples().size(), 4u);
  EXPECT_EQ(log.Count("cut or padded"), 2u);
  // Without a maker the promised 10 frames can never be filled, so the clip counts as empty from
  // the start.
  auto none = AudioClip::Deferred("no maker", 1000, 1, 10, nullptr);
  EXPECT_TRUE(none->empty());
  EXPECT_TRUE(none->samples().empty());
}

}  // namespace
