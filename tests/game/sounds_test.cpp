/*
 * Examines the generated game sounds as raw samples, without playing them. A table pairs each
 * sound with its maker and the limits of its length, and one loop puts every entry through the
 * same checks of length and level. Two more tests cover what the table can't express: the limits
 * of the hit variants, and the seam and steady level of the music.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "content/sounds.h"
#include "content/sounds_breaking.h"
#include "engine/core/log.h"

using namespace engine;

namespace {

struct SoundCase {
  const char* name;
  std::function<AudioClipPtr()> make;
  float minLength, maxLength;  // seconds
};

float Rms(std::span<const float> s) {
  // Summed in double, because the music adds up hundreds of thousands of small squares and a float
  // total would lose part of them.
  double sum = 0;
  for (float v : s) sum += static_cast<double>(v) * v;
  return s.empty() ? 0.0f : static_cast<float>(std::sqrt(sum / static_cast<double>(s.size())));
}

TEST(GameSounds, EverySoundIsAudibleBoundedAndOfItsLength) {
  const SoundCase cases[] = {
      {"hit 0", [] { return content::sounds::HitThump(0); }, 0.1f, 0.5f},
      {"hit 3", [] { return content::sounds::HitThump(3); }, 0.1f, 0.5f},
      {"coin", content::sounds::CoinChime, 0.3f, 1.0f},
      {"pistol", content::sounds::PistolShot, 0.1f, 0.6f},
      {"rifle", content::sounds::RifleShot, 0.2f, 0.8f},
      {"shotgun", content::sounds::ShotgunShot, 0.3f, 1.0f},
      {"bow", content::sounds::BowTwang, 0.2f, 0.8f},
      {"fire", content::sounds::FireWhoosh, 0.4f, 1.2f},
      {"lightning", content::sounds::LightningCrack, 0.2f, 1.0f},
      {"explosion", content::sounds::Explosion, 1.0f, 2.5f},
      {"music", content::sounds::MusicLoop, 10.0f, 30.0f},
      {"melon", content::sounds::MelonSplat, 0.3f, 1.0f},
      {"glass", content::sounds::GlassShatter, 0.4f, 1.2f},
      {"wood", content::sounds::WoodCrack, 0.4f, 1.0f},
      {"magic", content::sounds::MagicZap, 0.2f, 0.8f},
      {"energy", content::sounds::EnergyImpact, 0.3f, 1.0f},
  };
  engine::LogCapture log;
  for (const SoundCase& c : cases) {
    SCOPED_TRACE(c.name);
    AudioClipPtr clip = c.make();
    ASSERT_TRUE(clip);
    // Made on first use, at the length it promised before.
    EXPECT_FALSE(clip->rendered());
    // Has to be read before samples(), which renders the clip; afterwards it could no longer show
    // what was promised.
    const size_t promised = clip->frameCount();
    ASSERT_FALSE(clip->empty());
    EXPECT_EQ(clip->samples().size(), promised);
    EXPECT_EQ(log.Count("cut or padded"), 0u);
    EXPECT_GE(clip->length(), c.minLength);
    EXPECT_LE(clip->length(), c.maxLength);
    EXPECT_GT(clip->peak(), 0.5f);
    EXPECT_LE(clip->peak(), 1.0f);
    for (float s : clip->samples()) ASSERT_TRUE(std::isfinite(s));
    EXPECT_GT(Rms(clip->samples()), 0.02f) << "more than a click";
    // Short sounds fade out instead of stopping with a click.
    if (c.maxLength < 5.0f) {
      // The table's upper limit decides: the music with its 30 s is let off, since a loop must not
      // fade at its end.
      EXPECT_LT(std::fabs(clip->samples().back()), 0.05f);
    }
  }
}

TEST(GameSounds, HitVariantsDifferAndOutOfRangeVariantsAreClamped) {
  auto a = content::sounds::HitThump(0), b = content::sounds::HitThump(1);
  EXPECT_NE(std::vector<float>(a->samples().begin(), a->samples().end()),
            std::vector<float>(b->samples().begin(), b->samples().end()));
  auto last = content::sounds::HitThump(content::sounds::kHitThumpVariants - 1);
  // 99 lands on the last variant and -4 on variant 0, compared by their number of frames.
  auto beyond = content::sounds::HitThump(99);
  EXPECT_EQ(beyond->frameCount(), last->frameCount());
  EXPECT_EQ(content::sounds::HitThump(-4)->frameCount(), a->frameCount());
}

TEST(GameSounds, MusicLoopsWithoutASeam) {
  auto music = content::sounds::MusicLoop();
  auto s = music->samples();
  // Across the seam the signal moves no more than it does between neighbouring samples inside.
  float largestStep = 0;
  // Starts at 1 because each step looks back at the sample before.
  for (size_t i = 1; i < s.size(); ++i) largestStep = std::max(largestStep, std::fabs(s[i] - s[i - 1]));
  EXPECT_LE(std::fabs(s.front() - s.back()), largestStep);
  // Eight bars at 112 beats a minute.
  EXPECT_NEAR(music->length(), 8 * 4 * 60.0f / 112.0f, 0.01f);
  // It plays all through: no second of it is silent.
  const size_t second = static_cast<size_t>(music->sampleRate());
  // Whole seconds only: of about 17.14 s, 17 are checked and the short rest is left out.
  for (size_t from = 0; from + second <= s.size(); from += second)
    EXPECT_GT(Rms(s.subspan(from, second)), 0.02f) << "at " << from / second << " s";
}

}  // namespace
