/*
 * Drives the audio mixer and its sources with small generated clips and compares the resulting
 * samples with values worked out by hand. A source is created silent and counts as playing only
 * after Play; the mixer then adds up the playing ones. Time moves either through a direct Mix
 * call, for an exact number of samples, or through engine frames, which mix as they run. Samples
 * are seen through a recording, a sink or a WAV file, and a recording must be started before the
 * mix it is to capture.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_mixer.hpp"
#include "platform/audio/audio_source.hpp"
#include "scene_fixture.hpp"

namespace gridline::testing {
namespace {

constexpr int kRate = AudioMixer::kSampleRate;
constexpr double kPi = 3.14159265358979323846;

AudioClipPtr ClipOf(std::string name, std::vector<float> samples, int rate = kRate) {
  return std::make_shared<AudioClip>(std::move(name), std::move(samples), rate);
}

// With every sample alike, the position in the clip cannot affect the output, so tests of volume,
// summing and silence need not track it.
AudioClipPtr Constant(float value, std::size_t count, std::string name = "constant") {
  return ClipOf(std::move(name), std::vector<float>(count, value));
}

// One second of a sine of whole hertz: a whole number of periods, so it loops seamlessly.
AudioClipPtr Sine(int hertz, std::string name = "sine") {
  std::vector<float> s(kRate);
  for (int i = 0; i < kRate; ++i)
    s[i] = static_cast<float>(std::sin(2 * kPi * hertz * i / kRate));
  return ClipOf(std::move(name), std::move(s));
}

// Counts steps from below zero to zero or above, one per period. The first sample has no
// predecessor, so a sine that starts at zero does not have its start counted.
int RisingZeroCrossings(const std::vector<float>& s) {
  int n = 0;
  for (std::size_t i = 1; i < s.size(); ++i)
    n += s[i - 1] < 0 && s[i] >= 0 ? 1 : 0;
  return n;
}

// Each test gets its own engine, and with it a mixer with no sources or clips left over from
// another test.
struct AudioFixture : EngineFixture, ::testing::Test {
  AudioMixer& mixer() { return engine.audio(); }

  // Puts the source on a new object in the engine and leaves it stopped. The reference is good
  // only until that object or component is destroyed.
  AudioSource& Source(AudioClipPtr clip, bool loop = true, float volume = 1,
                      const char* name = "Speaker") {
    Object& o = engine.CreateObject(name);
    AudioSource& src = o.AddComponent<AudioSource>(std::move(clip), volume, loop);
    return src;
  }

  // Mixes exactly `count` samples outside any frame and returns them.
  std::vector<float> MixSamples(std::size_t count) {
    // Starting a recording drops the previous one, so each call returns only its own samples; the
    // one-shot test relies on this when it mixes twice.
    mixer().StartRecording();
    mixer().Mix(static_cast<float>(count) / kRate);
    mixer().StopRecording();
    return mixer().recorded();
  }
};

TEST_F(AudioFixture, VolumeScalesTheClip) {
  // Clip value 0.5 times volume 0.5 gives 0.25. The clip has 100 samples, so the 1000 mixed ones
  // also cross its loop point repeatedly.
  AudioSource& src = Source(Constant(0.5f, 100), true, 0.5f);
  src.Play();
  EXPECT_TRUE(src.playing());
  const std::vector<float> out = MixSamples(1000);
  ASSERT_EQ(out.size(), 1000u);
  for (float v : out)
    ASSERT_FLOAT_EQ(v, 0.25f);
  EXPECT_FLOAT_EQ(mixer().peak(), 0.25f);
}

TEST_F(AudioFixture, TwoSourcesAdd) {
  Source(Constant(0.25f, 64), true, 1, "A").Play();
  Source(Constant(0.5f, 64), true, 1, "B").Play();
  EXPECT_EQ(mixer().sourceCount(), 2u);
  EXPECT_EQ(mixer().playingCount(), 2u);
  // Sources are summed, not averaged: 0.25 + 0.5 = 0.75.
  for (float v : MixSamples(500))
    ASSERT_FLOAT_EQ(v, 0.75f);
}

TEST_F(AudioFixture, LoopWrapsToTheStart) {
  std::vector<float> ramp(10);
  for (int i = 0; i < 10; ++i)
    ramp[i] = 0.1f * static_cast<float>(i);
  AudioSource& src = Source(ClipOf("ramp", ramp), true);
  src.Play();
  const std::vector<float> out = MixSamples(35);
  ASSERT_EQ(out.size(), 35u);
  for (std::size_t i = 0; i < out.size(); ++i)
    EXPECT_FLOAT_EQ(out[i], ramp[i % 10]) << i;
  EXPECT_TRUE(src.playing());
  // 35 samples are three passes of the ten-sample clip and five more, so the next sample to play
  // is number 5.
  EXPECT_DOUBLE_EQ(src.position(), 5.0);
}

TEST_F(AudioFixture, OneShotEndsAndStopsPlaying) {
  AudioSource& src = Source(Constant(1, 100), false);
  src.Play();
  std::vector<float> out = MixSamples(60);
  EXPECT_TRUE(src.playing());
  EXPECT_DOUBLE_EQ(src.position(), 60.0);
  EXPECT_NEAR(src.positionSeconds(), 60.0 / kRate, 1e-12);
  out = MixSamples(100);
  // 60 of the 100 samples are already played, so this mix holds the last 40 and then 60 of
  // silence.
  for (std::size_t i = 0; i < out.size(); ++i)
    ASSERT_FLOAT_EQ(out[i], i < 40 ? 1.0f : 0.0f) << i;
  EXPECT_FALSE(src.playing());
  EXPECT_EQ(mixer().playingCount(), 0u);
  // Played again, it starts from the beginning.
  src.Play();
  EXPECT_DOUBLE_EQ(src.position(), 0.0);
  EXPECT_TRUE(src.playing());
}

TEST_F(AudioFixture, InterpolatesBetweenSamplesAndFollowsTheClipRate) {
  AudioSource& half = Source(ClipOf("steps", {0, 1, 2, 3}), false);
  half.pitch = 0.5f;
  half.Play();
  std::vector<float> out = MixSamples(10);
  // At pitch 0.5 the position moves 0, 0.5, 1 and so on, and values between two samples are
  // interpolated. At 3.5 there is no next sample to blend with, so the last value 3 is held; at 4
  // the clip is over and silence follows.
  const std::vector<float> expected = {0, 0.5f, 1, 1.5f, 2, 2.5f, 3, 3, 0, 0};
  for (std::size_t i = 0; i < out.size(); ++i)
    EXPECT_FLOAT_EQ(out[i], expected[i]) << i;
  EXPECT_FALSE(half.playing());

  // A clip at half the mix rate advances half a sample per output sample at pitch 1.
  AudioSource& slow = Source(ClipOf("slow", {0, 1, 2, 3}, kRate / 2), false, 1, "Slow");
  slow.Play();
  out = MixSamples(10);
  for (std::size_t i = 0; i < out.size(); ++i)
    EXPECT_FLOAT_EQ(out[i], expected[i]) << i;
}

TEST_F(AudioFixture, PitchTwoHalvesThePeriod) {
  AudioSource& src = Source(Sine(100));
  src.Play();
  const int atOne = RisingZeroCrossings(MixSamples(kRate));
  src.pitch = 2;
  src.Play();
  const int atTwo = RisingZeroCrossings(MixSamples(kRate));
  // A tolerance of one is needed because the crossing at the very start is not counted: 100
  // periods in the second give about 99.
  EXPECT_NEAR(atOne, 100, 1);
  EXPECT_NEAR(atTwo, 200, 1);
}

TEST_F(AudioFixture, DisabledInactiveAndDestroyedSourcesAreSilent) {
  AudioSource& src = Source(Constant(0.5f, 100));
  src.Play();
  EXPECT_FLOAT_EQ(MixSamples(10)[0], 0.5f);

  src.SetEnabled(false);
  EXPECT_FALSE(src.playing());
  // Disabling takes the source out of the mixer altogether instead of muting it, which is why its
  // playback is gone when it is enabled again.
  EXPECT_EQ(mixer().sourceCount(), 0u);
  for (float v : MixSamples(100))
    ASSERT_EQ(v, 0.0f);
  src.Play();  // not while disabled
  EXPECT_FALSE(src.playing());
  src.SetEnabled(true);
  EXPECT_FALSE(src.playing());  // enabling does not resume
  src.Play();
  EXPECT_FLOAT_EQ(MixSamples(10)[0], 0.5f);

  // Deactivating the object stops playback just as disabling the component does, and again Play
  // has to be called afterwards.
  src.object().SetActive(false);
  EXPECT_FALSE(src.playing());
  for (float v : MixSamples(100))
    ASSERT_EQ(v, 0.0f);
  src.object().SetActive(true);
  src.Play();
  EXPECT_TRUE(src.playing());

  // Removal takes effect at once, with no frame run in between. The reference src must not be used
  // from here on.
  engine.Destroy(src.object());
  EXPECT_EQ(mixer().sourceCount(), 0u);
  for (float v : MixSamples(100))
    ASSERT_EQ(v, 0.0f);
}

TEST_F(AudioFixture, DestroyingTheComponentAloneSilencesIt) {
  Object& o = engine.CreateObject("Speaker");
  AudioSource& src = o.AddComponent<AudioSource>(Constant(0.5f, 100), 1.0f, true);
  src.Play();
  // Only the component goes; its object stays in the scene, so the silence cannot come from the
  // object's removal.
  engine.Destroy(src);
  EXPECT_EQ(mixer().sourceCount(), 0u);
  for (float v : MixSamples(100))
    ASSERT_EQ(v, 0.0f);
}

TEST_F(AudioFixture, PlayWithoutAClipDoesNothing) {
  AudioSource& none = Source(nullptr);
  none.Play();
  EXPECT_FALSE(none.playing());
  // A looping clip of length zero has no sample to wrap round to, so Play must refuse it just as
  // it refuses a null clip.
  AudioSource& empty = Source(ClipOf("empty", {}), true, 1, "Empty");
  empty.Play();
  EXPECT_FALSE(empty.playing());
  for (float v : MixSamples(50))
    ASSERT_EQ(v, 0.0f);
}

TEST_F(AudioFixture, CopiesTakeTheSettingsButNotThePlayback) {
  AudioSource& src = Source(Constant(0.5f, 100), true, 0.7f);
  src.pitch = 1.5f;
  src.Play();
  // Moves the original to position 45 (30 samples at pitch 1.5), so that the copy's position of 0
  // shows that playback was not copied.
  MixSamples(30);
  Object& copy = engine.Instantiate(src.object());
  AudioSource& c = *copy.GetComponent<AudioSource>();
  EXPECT_EQ(c.clip, src.clip);
  EXPECT_FLOAT_EQ(c.volume, 0.7f);
  EXPECT_TRUE(c.loop);
  EXPECT_FLOAT_EQ(c.pitch, 1.5f);
  EXPECT_FALSE(c.playing());
  EXPECT_DOUBLE_EQ(c.position(), 0.0);
  EXPECT_TRUE(src.playing());
  // The copy is registered with the mixer even though it is not playing.
  EXPECT_EQ(mixer().sourceCount(), 2u);
  EXPECT_EQ(mixer().playingCount(), 1u);
}

TEST_F(AudioFixture, FramesMixOnTheUnscaledClock) {
  Source(Constant(0.5f, 100)).Play();
  mixer().StartRecording();
  // Each frame of 1/60 s mixes 735 samples, and 60 of them make exactly one second at the mixer's
  // rate.
  engine.RunFrames(60, 1.0f / 60);
  EXPECT_EQ(mixer().mixedSamples(), static_cast<std::uint64_t>(kRate));
  EXPECT_EQ(mixer().recorded().size(), static_cast<std::size_t>(kRate));
  // Game time stopped: the sound goes on in real time.
  engine.SetTimeScale(0);
  engine.RunFrames(50, 0.02f);
  EXPECT_EQ(mixer().mixedSamples(), static_cast<std::uint64_t>(2 * kRate));
  EXPECT_NEAR(mixer().mixedSeconds(), 2.0, 1e-9);
}

TEST_F(AudioFixture, UnheardMixesKeepTheSourcesMoving) {
  AudioSource& shot = Source(Constant(0.5f, 1000), false);
  AudioSource& loop = Source(Constant(0.5f, 300), true, 1, "Loop");
  loop.pitch = 2;
  shot.Play();
  loop.Play();
  // With neither a recording nor a sink nobody is listening, so the mixer may skip making samples
  // but must still advance every position.
  EXPECT_FALSE(mixer().listening());
  mixer().Mix(500.0f / kRate);
  EXPECT_EQ(mixer().mixedSamples(), 500u);
  EXPECT_DOUBLE_EQ(shot.position(), 500.0);
  EXPECT_DOUBLE_EQ(loop.position(), 100.0);  // 1000 clip samples on: three loops and a third
  EXPECT_FLOAT_EQ(mixer().peak(), 0.0f);     // nothing was produced
  // The one-shot stands at 500 of 1000, so another 600 samples take it past its end, while the
  // loop wraps and goes on.
  mixer().Mix(600.0f / kRate);
  EXPECT_FALSE(shot.playing());
  EXPECT_TRUE(loop.playing());
}

TEST_F(AudioFixture, AClipMakesItsSamplesOnlyWhenSomebodyHearsThem) {
  int makes = 0;
  // The clip is given its length up front and a function that makes the samples later. The mixer
  // can therefore time and end the sound without calling it.
  const auto clip = std::make_shared<AudioClip>("late", 1000, kRate, [&makes] {
    ++makes;
    return std::vector<float>(900, 0.5f);  // short of the length: the rest is silence
  });
  AudioSource& shot = Source(clip, false);
  shot.Play();
  EXPECT_TRUE(shot.playing()) << "its length is known before its samples";
  mixer().Mix(600.0f / kRate);
  EXPECT_DOUBLE_EQ(shot.position(), 600.0);
  mixer().Mix(600.0f / kRate);
  EXPECT_FALSE(shot.playing()) << "unheard, it still ends after its length";
  EXPECT_FALSE(clip->made());

  shot.Play();
  const std::vector<float> out = MixSamples(1100);
  EXPECT_TRUE(clip->made());
  for (std::size_t i = 0; i < out.size(); ++i)
    ASSERT_FLOAT_EQ(out[i], i < 900 ? 0.5f : 0.0f) << i;
  EXPECT_EQ(clip->samples().size(), 1000u);
  EXPECT_FALSE(shot.playing());
  // A further heard playback, after the samples exist, shows that the function is not called
  // again.
  shot.Play();
  MixSamples(10);
  EXPECT_EQ(makes, 1) << "made once, then kept";
}

class CountingSink : public AudioSink {
 public:
  // Takes totals and the last value out of the block and does not hold on to the span after the
  // call.
  void Consume(std::span<const float> block) override {
    ++blocks;
    samples += block.size();
    if (!block.empty()) last = block.back();
  }
  int blocks = 0;
  std::size_t samples = 0;
  float last = 0;
};

TEST_F(AudioFixture, ASinkGetsEveryBlock) {
  CountingSink sink;
  mixer().SetSink(&sink);
  EXPECT_TRUE(mixer().listening());
  Source(Constant(0.5f, 100)).Play();
  engine.RunFrames(10, 0.02f);
  // The sink is a local that is destroyed before the fixture's mixer, so it has to be detached
  // before the test returns.
  mixer().SetSink(nullptr);
  EXPECT_EQ(sink.blocks, 10);
  // Ten frames of 0.02 s at 882 samples each, handed over as one block per frame.
  EXPECT_EQ(sink.samples, 8820u);
  EXPECT_FLOAT_EQ(sink.last, 0.5f);
  EXPECT_FLOAT_EQ(mixer().peak(), 0.5f);
  mixer().ResetPeak();
  EXPECT_FLOAT_EQ(mixer().peak(), 0.0f);
}

// Puts the bytes together lowest first, as WAV stores them. Each goes through unsigned char, since
// a negative char would otherwise be sign-extended and fill the higher bits.
std::uint32_t U32(const std::string& b, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}
std::uint16_t U16(const std::string& b, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) |
                                    static_cast<unsigned char>(b[at + 1]) << 8);
}
// Values with the top bit set come out negative: 0x8001 reads as -32767.
std::int16_t S16(const std::string& b, std::size_t at) {
  return static_cast<std::int16_t>(U16(b, at));
}

TEST_F(AudioFixture, WavFileHasTheHeaderAndEverySample) {
  // Loud enough to clip on both sides, then a quiet stretch.
  AudioSource& loud = Source(ClipOf("loud", {1.5f, -1.5f, 0.5f, -0.25f}), false);
  loud.Play();
  mixer().StartRecording();
  engine.RunFrames(3, 0.02f);
  mixer().StopRecording();
  const std::size_t count = mixer().recorded().size();
  ASSERT_EQ(count, 3u * 882u);

  // The process id in the name keeps test processes running side by side from writing the same
  // file.
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("gridline_audio_test_" + std::to_string(::getpid()) + ".wav"))
                               .string();
  ASSERT_TRUE(mixer().WriteWav(path));
  std::ifstream in(path, std::ios::binary);
  const std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  // The file is removed before its contents are checked, so a failed check below leaves nothing
  // behind.
  std::filesystem::remove(path);

  ASSERT_EQ(b.size(), 44 + 2 * count);
  EXPECT_EQ(b.substr(0, 4), "RIFF");
  // The RIFF size leaves out its own field and the four bytes before it. For 2646 samples the file
  // has 5336 bytes and this field says 5328.
  EXPECT_EQ(U32(b, 4), 36 + 2 * count);
  EXPECT_EQ(b.substr(8, 4), "WAVE");
  EXPECT_EQ(b.substr(12, 4), "fmt ");
  EXPECT_EQ(U32(b, 16), 16u);
  EXPECT_EQ(U16(b, 20), 1);  // PCM
  EXPECT_EQ(U16(b, 22), 1);  // mono
  EXPECT_EQ(U32(b, 24), static_cast<std::uint32_t>(kRate));
  // Bytes per second: the sample rate times the two bytes of one mono 16-bit sample.
  EXPECT_EQ(U32(b, 28), static_cast<std::uint32_t>(2 * kRate));
  EXPECT_EQ(U16(b, 32), 2);
  EXPECT_EQ(U16(b, 34), 16);
  EXPECT_EQ(b.substr(36, 4), "data");
  EXPECT_EQ(U32(b, 40), 2 * count);
  EXPECT_EQ(S16(b, 44), 32767);   // 1.5 clamped
  EXPECT_EQ(S16(b, 46), -32767);  // -1.5 clamped
  // Samples are scaled by 32767 and rounded: 0.5 gives 16383.5, stored as 16384, and -0.25 gives
  // -8191.75, stored as -8192.
  EXPECT_EQ(S16(b, 48), 16384);
  EXPECT_EQ(S16(b, 50), -8192);
  // The clip has only four samples, so the rest of the three frames must be silence, written out
  // in full.
  for (std::size_t i = 4; i < count; ++i)
    ASSERT_EQ(S16(b, 44 + 2 * i), 0) << i;
}

TEST_F(AudioFixture, WavOfNothingIsAValidEmptyFile) {
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("gridline_audio_empty_" + std::to_string(::getpid()) + ".wav"))
                               .string();
  ASSERT_TRUE(mixer().WriteWav(path));
  // With nothing recorded the file is the 44-byte header alone.
  EXPECT_EQ(std::filesystem::file_size(path), 44u);
  std::filesystem::remove(path);
  // A path that cannot be opened is reported by the return value.
  EXPECT_FALSE(mixer().WriteWav("/nonexistent-dir/for/sure/out.wav"));
}

TEST_F(AudioFixture, ClipsAreFoundByName) {
  EXPECT_EQ(mixer().FindClip("engine"), nullptr);
  AudioClipPtr a = Constant(0.1f, 10, "engine");
  mixer().AddClip(a);
  mixer().AddClip(Constant(0.2f, 10, "skid"));
  // A null clip is ignored, so the count below stays at two.
  mixer().AddClip(nullptr);
  EXPECT_EQ(mixer().clipCount(), 2u);
  EXPECT_EQ(mixer().FindClip("engine"), a);
  EXPECT_EQ(mixer().FindClip("skid")->samples()[0], 0.2f);
  EXPECT_EQ(mixer().FindClip("Engine"), nullptr);
  AudioClipPtr b = Constant(0.3f, 10, "engine");
  // Adding a clip under a name already taken replaces the old one, so the count does not grow and
  // lookups return b. Names are matched with case, as the failed search for "Engine" shows.
  mixer().AddClip(b);
  EXPECT_EQ(mixer().clipCount(), 2u);
  EXPECT_EQ(mixer().FindClip("engine"), b);
}

}  // namespace
}  // namespace gridline::testing
