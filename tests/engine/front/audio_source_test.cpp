/*
 * Drives audio sources through simulated frames and checks which voices exist, where they stand
 * and how loud they are. Most tests share a fixture with one world, its audio system and one
 * source; time moves in exact steps of 1/64 s, so an ending can be pinned to a single frame.
 * Sounds are short generated tones, and results are read back from the source, the audio system or
 * a list of voices. The device test opens a real mixer on a dummy driver and follows voices and
 * converted clips as they come and go. The last clip test feeds malformed sample data and checks
 * what is refused and what is repaired.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

using namespace engine;

namespace {

// Frame length that adds up exactly in binary, so "ends after L seconds" can be checked to the frame.
constexpr float kFrame = 1.0f / 64.0f;

// At 1024 samples per second one 1/64 s frame is exactly 16 samples, so lengths such as 0.25 s
// (256 samples, 16 frames) carry no rounding into the frame counts below.
AudioClipPtr Tone(float seconds, const char* name = "tone") {
  const int rate = 1024;
  std::vector<float> s(static_cast<size_t>(seconds * rate));
  for (size_t i = 0; i < s.size(); ++i) s[i] = 0.5f * std::sin(0.1f * static_cast<float>(i));
  return AudioClip::FromFloat(name, rate, 1, std::move(s));
}

// The members depend on their order: the world is built first because the audio system, the object
// and the source are references into it. The audio system exists before the source here; the
// opposite order has its own test.
struct AudioFixture : ::testing::Test {
  World world;
  Audio& audio = Audio::Of(world);
  GameObject& obj = world.CreateObject("speaker");
  AudioSource& source = obj.AddComponent<AudioSource>();

  void Frames(int n) { world.RunFrames(n, kFrame); }
};

TEST_F(AudioFixture, PlayOneShotOnTopOfAPlayingClipKeepsBothVoices) {
  source.SetClip(Tone(1.0f, "music"));
  source.Play();
  Frames(4);
  source.PlayOneShot(Tone(0.25f, "hit"));
  EXPECT_EQ(audio.playingVoiceCount(), 2);
  EXPECT_EQ(source.oneShotCount(), 1);

  // GetVoices reports the clip's voice first and the one-shots after it, which is why index 0 is
  // the music and index 1 the hit.
  std::vector<AudioSource::VoiceInfo> voices;
  source.GetVoices(voices);
  ASSERT_EQ(voices.size(), 2u);
  EXPECT_EQ(voices[0].clip->name(), "music");
  EXPECT_FALSE(voices[0].oneShot);
  EXPECT_EQ(voices[1].clip->name(), "hit");
  EXPECT_TRUE(voices[1].oneShot);
  // No frame has run since PlayOneShot, so the new voice still stands at its start while the music
  // is 4 frames in.
  EXPECT_FLOAT_EQ(voices[1].position, 0.0f);

  Frames(16);  // the one-shot has run out, the clip goes on
  EXPECT_EQ(source.oneShotCount(), 0);
  EXPECT_EQ(audio.playingVoiceCount(), 1);
  EXPECT_TRUE(source.isPlaying());
  // 4 + 16 frames have passed since Play, so the clip stands at 20/64 = 0.3125 s; the one-shot
  // neither restarted nor shifted it.
  EXPECT_FLOAT_EQ(source.time(), 20 * kFrame);
}

// A 0.5 s clip is 32 frames at pitch 1. Pitch 2 halves that to 16 and pitch 0.5 doubles it to 64.
// Each case checks the frame before the end and the end itself, so a mistake of one frame in
// either direction fails.
TEST_F(AudioFixture, IsPlayingEndsExactlyAfterTheClipLengthOverPitch) {
  struct Case {
    float pitch;
    int framesToEnd;  // 0.5 s clip
  };
  for (Case c : {Case{1.0f, 32}, Case{2.0f, 16}, Case{0.5f, 64}}) {
    SCOPED_TRACE(c.pitch);
    source.SetPitch(c.pitch);
    source.PlayOneShot(Tone(0.5f));
    EXPECT_TRUE(source.isPlaying()) << "playing from the call on";
    Frames(c.framesToEnd - 1);
    EXPECT_TRUE(source.isPlaying());
    Frames(1);
    EXPECT_FALSE(source.isPlaying());
    // The finished voice must be gone as well, otherwise the next pitch would start with a
    // leftover voice still counted.
    EXPECT_EQ(audio.playingVoiceCount(), 0);
  }
}

TEST_F(AudioFixture, SkipWhilePlayingPlaysOneOverlappingHitAtATime) {
  // The hit-sound pattern: "if the source is playing, nothing; otherwise play once on top".
  int played = 0;
  auto hit = Tone(0.25f);
  // A hit lasts 16 frames, so it is accepted at frames 0, 16, 32 and 48, which gives the 4 plays
  // expected at the end. A voice that ended one frame late would move the starts to 0, 17, 34 and
  // 51.
  for (int frame = 0; frame < 64; ++frame) {  // a hit every frame for one second
    if (!source.isPlaying()) {
      source.PlayOneShot(hit);
      ++played;
    }
    EXPECT_LE(source.oneShotCount(), 1);
    Frames(1);
  }
  EXPECT_EQ(played, 4);
}

TEST_F(AudioFixture, SourceThatIgnoresTheListenerVolumeIsNotScaledByIt) {
  AudioSource& music = world.CreateObject("music").AddComponent<AudioSource>();
  music.SetIgnoreListenerVolume(true);
  music.SetVolume(0.5f);
  source.SetVolume(0.8f);
  AudioListener::SetVolume(world, 0.5f);
  EXPECT_FLOAT_EQ(AudioListener::volume(world), 0.5f);
  EXPECT_FLOAT_EQ(music.EffectiveVolume(), 0.5f);
  // Source volume times listener volume: 0.8 * 0.5 = 0.4. The optional argument is a further
  // factor, so 0.5 brings it down to 0.2 on the next line.
  EXPECT_FLOAT_EQ(source.EffectiveVolume(), 0.4f);
  EXPECT_FLOAT_EQ(source.EffectiveVolume(0.5f), 0.2f);

  // The voices report the same volumes, one-shots with their scale.
  music.SetClip(Tone(1.0f));
  music.Play();
  source.PlayOneShot(Tone(1.0f), 0.5f);
  std::vector<AudioSource::VoiceInfo> voices;
  // GetVoices adds to the vector without clearing it. Two calls therefore leave the music voice at
  // index 0 and the one-shot at index 1.
  music.GetVoices(voices);
  source.GetVoices(voices);
  ASSERT_EQ(voices.size(), 2u);
  EXPECT_FLOAT_EQ(voices[0].effectiveVolume, 0.5f);
  EXPECT_FLOAT_EQ(voices[1].effectiveVolume, 0.2f);

  AudioListener::SetVolume(world, 0.0f);
  EXPECT_FLOAT_EQ(music.EffectiveVolume(), 0.5f);
  EXPECT_FLOAT_EQ(source.EffectiveVolume(), 0.0f);
  // Mute is set before the listener volume goes back to 1, so the last zero can come from the mute
  // alone.
  source.SetMute(true);
  AudioListener::SetVolume(world, 1.0f);
  EXPECT_FLOAT_EQ(source.EffectiveVolume(), 0.0f);
}

// Finite values are brought into range, volumes to 0..1 and pitch to at most 4. Values that are
// not finite are dropped and the previous setting stays.
TEST_F(AudioFixture, VolumesAndPitchAreClampedAndBadValuesKeepTheOldOne) {
  LogCapture log;
  source.SetVolume(1.7f);
  EXPECT_FLOAT_EQ(source.volume(), 1.0f);
  source.SetVolume(-1.0f);
  EXPECT_FLOAT_EQ(source.volume(), 0.0f);
  // A value inside the range, neither 0 nor 1, shows that NaN keeps the old volume instead of
  // falling back to a limit.
  source.SetVolume(0.3f);
  source.SetVolume(std::nanf(""));
  EXPECT_FLOAT_EQ(source.volume(), 0.3f);
  source.SetPitch(100.0f);
  EXPECT_FLOAT_EQ(source.pitch(), 4.0f);
  source.SetPitch(INFINITY);
  EXPECT_FLOAT_EQ(source.pitch(), 4.0f);
  AudioListener::SetVolume(world, 3.0f);
  EXPECT_FLOAT_EQ(AudioListener::volume(world), 1.0f);
  AudioListener::SetVolume(world, std::nanf(""));
  EXPECT_FLOAT_EQ(AudioListener::volume(world), 1.0f);
  // Three non-finite values were fed in: the source volume, the pitch and the listener volume.
  // Each should leave at least one log line.
  EXPECT_GE(log.lines().size(), 3u);
}

TEST_F(AudioFixture, WhenEveryOneShotVoiceIsBusyTheOneClosestToItsEndMakesRoom) {
  // Eight voices that end at different times, the third soonest.
  for (int i = 0; i < AudioSource::kMaxOneShots; ++i) source.PlayOneShot(Tone(i == 2 ? 0.25f : 1.0f + 0.125f * i, "old"));
  EXPECT_EQ(source.oneShotCount(), AudioSource::kMaxOneShots);
  // After 4 frames the 0.25 s tone has 0.1875 s left, while the next shortest, 1.0 s long, has
  // 0.9375 s. The choice of which voice gives way is therefore clear.
  Frames(4);
  source.PlayOneShot(Tone(2.0f, "new"));
  EXPECT_EQ(source.oneShotCount(), AudioSource::kMaxOneShots);
  std::vector<AudioSource::VoiceInfo> voices;
  source.GetVoices(voices);
  int fresh = 0, shortOnes = 0;
  for (auto& v : voices) {
    // Comparisons add 0 or 1, so these are counts. The 0.5 s limit separates the one short tone
    // from the others, which last 1 s or more.
    fresh += v.clip->name() == "new";
    shortOnes += v.clip->length() < 0.5f;
  }
  EXPECT_EQ(fresh, 1);
  EXPECT_EQ(shortOnes, 0) << "the voice nearest its end was replaced";
}

TEST_F(AudioFixture, PauseHoldsThePlaceAndUnPauseGoesOn) {
  source.SetClip(Tone(0.5f));
  source.Play();
  Frames(8);
  source.Pause();
  EXPECT_FALSE(source.isPlaying());
  EXPECT_TRUE(source.isPaused());
  // 100 frames are far more than the 24 that remain, so a clock still running during the pause
  // would end the clip here.
  Frames(100);
  EXPECT_FLOAT_EQ(source.time(), 8 * kFrame);
  source.UnPause();
  EXPECT_TRUE(source.isPlaying());
  // 8 frames before the pause and 23 after it make 31 of the clip's 32; one more ends it.
  Frames(23);
  EXPECT_TRUE(source.isPlaying());
  Frames(1);
  EXPECT_FALSE(source.isPlaying()) << "ends 0.5 s of playing time after the start";
}

TEST_F(AudioFixture, PitchChangeKeepsThePlaceAndSpeedsUpTheRest) {
  source.SetClip(Tone(1.0f));
  source.Play();
  Frames(16);  // 0.25 s in
  source.SetPitch(2.0f);
  // time() counts seconds of the clip, not seconds elapsed, so a new pitch alone must not move it.
  EXPECT_FLOAT_EQ(source.time(), 0.25f);
  Frames(23);  // 0.75 s left at double speed: 24 frames
  EXPECT_TRUE(source.isPlaying());
  Frames(1);
  EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioFixture, LoopingClipPlaysOnAndWrapsItsTime) {
  source.SetClip(Tone(0.25f));
  source.SetLoop(true);
  source.Play();
  Frames(40);  // 2.5 loops
  EXPECT_TRUE(source.isPlaying());
  // 40 frames are 0.625 s; two full passes of 0.25 s leave 0.125 s. The tolerance allows for
  // rounding in the wrap.
  EXPECT_NEAR(source.time(), 0.125f, 1e-5f);
  source.SetTime(0.2f);
  EXPECT_NEAR(source.time(), 0.2f, 1e-6f);
  source.Stop();
  EXPECT_FALSE(source.isPlaying());
  EXPECT_EQ(audio.playingVoiceCount(), 0);
}

TEST_F(AudioFixture, PlayOnAwakeStartsOnEnableAndDisablingStops) {
  GameObject& other = world.CreateObject("other");
  // The object is made inactive before the source is added, so the clip can be set before the
  // first enable, which is the moment play-on-awake acts.
  other.SetActive(false);
  AudioSource& s = other.AddComponent<AudioSource>();
  s.SetClip(Tone(1.0f));
  s.Play();  // an inactive source cannot play
  EXPECT_FALSE(s.isPlaying());
  other.SetActive(true);  // playOnAwake is on by default
  EXPECT_TRUE(s.isPlaying());
  s.PlayOneShot(Tone(1.0f));
  other.SetActive(false);
  EXPECT_FALSE(s.isPlaying());
  // Disabling drops the one-shot as well as the clip's voice; nothing is held for the next enable.
  EXPECT_EQ(s.oneShotCount(), 0);
  // With play-on-awake off, enabling again must stay silent, which also shows that the earlier
  // playback is not resumed.
  s.SetPlayOnAwake(false);
  other.SetActive(true);
  EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioFixture, CopyTakesTheSettingsButNotThePlayingVoices) {
  GameObject& tmpl = world.CreateTemplate("breakable");
  AudioSource& t = tmpl.AddComponent<AudioSource>();
  auto clip = Tone(1.0f);
  t.SetClip(clip);
  t.SetVolume(0.25f);
  t.SetPitch(0.75f);
  t.SetLoop(true);
  // Play-on-awake is off so that the copy's silence can be checked: with it on, an active copy
  // would start its clip by itself.
  t.SetPlayOnAwake(false);
  t.SetIgnoreListenerVolume(true);

  GameObject& copy = world.Instantiate(tmpl);
  auto* c = copy.GetComponent<AudioSource>();
  ASSERT_NE(c, nullptr);
  // This compares clip pointers: the copy refers to the same clip, not to a duplicate of the
  // samples.
  EXPECT_EQ(c->clip(), clip);
  EXPECT_FLOAT_EQ(c->volume(), 0.25f);
  EXPECT_FLOAT_EQ(c->pitch(), 0.75f);
  EXPECT_TRUE(c->loop());
  EXPECT_TRUE(c->ignoreListenerVolume());
  EXPECT_FALSE(c->isPlaying());

  c->Play();
  GameObject& second = world.Instantiate(copy);
  EXPECT_FALSE(second.GetComponent<AudioSource>()->isPlaying()) << "a copy of a playing source starts silent";
  EXPECT_TRUE(c->isPlaying());
}

TEST_F(AudioFixture, NullOrEmptyClipsAreIgnored) {
  LogCapture log;
  source.PlayOneShot(nullptr);
  source.PlayOneShot(nullptr);
  // Two calls with a null clip leave one log line, so a mistake repeated every frame cannot flood
  // the log.
  EXPECT_EQ(log.Count("PlayOneShot without a clip"), 1u);
  source.Play();  // no clip set
  source.PlayOneShot(AudioClip::FromFloat("empty", 1000, 1, {}));
  EXPECT_FALSE(source.isPlaying());
  EXPECT_EQ(audio.playingVoiceCount(), 0);
}

TEST_F(AudioFixture, SourcesMadeBeforeTheSystemAreFoundAndRemovedOnesDropOut) {
  // A world of its own is needed because the fixture already created the audio system in its own.
  // Here the source comes first and is counted after a step; a source added later is counted at
  // once.
  World w;
  GameObject& early = w.CreateObject("early");
  early.AddComponent<AudioSource>();
  Audio& a = Audio::Of(w);
  w.Step(kFrame);
  EXPECT_EQ(a.sourceCount(), 1);
  GameObject& late = w.CreateObject("late");
  late.AddComponent<AudioSource>();
  EXPECT_EQ(a.sourceCount(), 2);
  late.SetActive(false);
  // The count covers active sources, so disabling one lowers it without a step.
  EXPECT_EQ(a.sourceCount(), 1);
  w.Destroy(early);
  w.Step(kFrame);
  EXPECT_EQ(a.sourceCount(), 0);
  EXPECT_FALSE(a.deviceOpen());
  EXPECT_EQ(a.deviceVoiceCount(), 0);
}

// The SDL2_mixer path, on SDL's "dummy" output (no sound card needed). Skipped where SDL has none.
TEST(AudioDevice, MirrorsVoicesOntoMixerChannelsAndReleasesThem) {
  // SDL reads this variable when its audio starts, so it has to be set before OpenDevice. The last
  // argument replaces a value already in the environment.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  World world;
  Audio& audio = Audio::Of(world);
  if (!audio.OpenDevice()) GTEST_SKIP() << "no SDL audio driver";
  World other;
  LogCapture log;
  EXPECT_FALSE(Audio::Of(other).OpenDevice()) << "one device for the process";

  AudioSource& s = world.CreateObject("speaker").AddComponent<AudioSource>();
  auto clip = Tone(0.5f);
  s.SetClip(clip);
  s.SetLoop(true);
  s.Play();
  s.PlayOneShot(clip);
  // Play and PlayOneShot change the engine's own voices; the step is what brings them to the mixer
  // before the counts are read.
  world.Step(kFrame);
  EXPECT_EQ(audio.deviceVoiceCount(), 2);
  // Both voices use the same clip at the same pitch and so share one conversion. The pitch change
  // below needs a second one, and the first is kept because the clip is still held.
  EXPECT_EQ(audio.deviceClipCount(), 1) << "one conversion per clip and speed";
  s.SetPitch(1.5f);
  world.Step(kFrame);
  EXPECT_EQ(audio.deviceVoiceCount(), 2);
  EXPECT_EQ(audio.deviceClipCount(), 2);
  // 40 frames are 0.625 s. The one-shot had under 0.5 s left and runs at pitch 1.5, so it ends
  // well within that.
  world.RunFrames(40, kFrame);  // the one-shot is over, the loop goes on
  EXPECT_EQ(audio.deviceVoiceCount(), 1);
  s.Stop();
  world.Step(kFrame);
  EXPECT_EQ(audio.deviceVoiceCount(), 0);

  // Conversions of clips nobody holds any more are dropped, so the cache does not grow for ever.
  clip.reset();
  // The source's own reference has to go too, or the old clip would stay alive and keep its
  // conversions.
  s.SetClip(nullptr);
  s.PlayOneShot(Tone(0.25f, "passing"));
  world.Step(kFrame);
  // The two conversions of the old clip are still there, plus one for the passing tone: dropping
  // them is not immediate, hence the 150 frames that follow.
  EXPECT_EQ(audio.deviceClipCount(), 3);
  world.RunFrames(150, kFrame);
  EXPECT_EQ(audio.deviceVoiceCount(), 0);
  EXPECT_EQ(audio.deviceClipCount(), 0);
  audio.CloseDevice();
  EXPECT_FALSE(audio.deviceOpen());
  EXPECT_TRUE(Audio::Of(other).OpenDevice()) << "free again once closed";
  // The device is shared by the whole process, so it is closed here to leave it free for whatever
  // runs next.
  Audio::Of(other).CloseDevice();
}

TEST(AudioClipTest, BadInputGivesAnEmptyOrCleanedClipWithALogLine) {
  LogCapture log;
  EXPECT_TRUE(AudioClip::FromFloat("slow", 10, 1, {0.1f, 0.2f})->empty());
  // Twelve samples divide evenly into 6 channels, so the refusal comes from the channel count. The
  // next line is the reverse: stereo is accepted, but 3 samples do not fill whole frames.
  EXPECT_TRUE(AudioClip::FromFloat("surround", 22050, 6, std::vector<float>(12, 0.1f))->empty());
  EXPECT_TRUE(AudioClip::FromFloat("odd", 22050, 2, {0.1f, 0.2f, 0.3f})->empty());
  EXPECT_EQ(log.lines().size(), 3u);

  // NaN and infinity become 0, while the finite 3.0 is clamped to 1. No sample is removed, so the
  // clip keeps its 4 frames and its timing.
  auto c = AudioClip::FromFloat("dirty", 1000, 1, {0.5f, std::nanf(""), 3.0f, -INFINITY});
  ASSERT_EQ(c->frameCount(), 4u);
  EXPECT_FLOAT_EQ(c->samples()[1], 0.0f);
  EXPECT_FLOAT_EQ(c->samples()[2], 1.0f);
  EXPECT_FLOAT_EQ(c->samples()[3], 0.0f);
  EXPECT_FLOAT_EQ(c->peak(), 1.0f);
  EXPECT_TRUE(log.Contains("non-finite"));

  // Four values in two channels are 2 frames, and 2 / 2000 gives 0.001 s. 16384 is half of 32768,
  // hence 0.5.
  const int16_t pcm[] = {16384, -16384, 0, 32767};
  auto s = AudioClip::FromInt16("pcm", 2000, 2, pcm);
  EXPECT_EQ(s->channels(), 2);
  EXPECT_EQ(s->frameCount(), 2u);
  EXPECT_FLOAT_EQ(s->length(), 0.001f);
  EXPECT_FLOAT_EQ(s->samples()[0], 0.5f);
  EXPECT_NE(s->serial(), c->serial());
}

}  // namespace

namespace {

TEST_F(AudioFixture, LoopSwitchedWhilePlayingKeepsThePlace) {
  source.SetClip(Tone(0.5f));
  source.SetLoop(true);
  source.Play();
  Frames(40);  // 0.625 s: 0.125 s into the second pass
  source.SetLoop(false);
  EXPECT_NEAR(source.time(), 0.125f, 1e-6f);
  // 0.375 s of the second pass remains, which is 24 frames: 23 still play and the next ends it.
  Frames(23);
  EXPECT_TRUE(source.isPlaying());
  Frames(1);
  EXPECT_FALSE(source.isPlaying()) << "plays out the pass it is in";

  source.Play();
  Frames(8);
  // Now the other direction: 8 + 40 frames are 0.75 s, one whole pass of 0.5 s and 0.25 s of the
  // next.
  source.SetLoop(true);
  Frames(40);
  EXPECT_TRUE(source.isPlaying());
  EXPECT_NEAR(source.time(), 0.25f, 1e-6f);
}

TEST_F(AudioFixture, PlayAfterPauseResumesTheHeldOneShots) {
  source.SetClip(Tone(1.0f));
  source.PlayOneShot(Tone(0.5f, "hit"));
  Frames(8);
  source.Pause();
  // 64 frames are longer than the whole 0.5 s tone. The one-shot survives because its clock stands
  // still, and Play instead of UnPause must release it from the same place: 8 + 23 + 1 = 32
  // frames.
  Frames(64);
  source.Play();
  EXPECT_FALSE(source.isPaused());
  EXPECT_EQ(source.oneShotCount(), 1) << "the held one-shot did not jump past its end";
  Frames(23);
  EXPECT_EQ(source.oneShotCount(), 1);
  Frames(1);
  EXPECT_EQ(source.oneShotCount(), 0);
}

}  // namespace
