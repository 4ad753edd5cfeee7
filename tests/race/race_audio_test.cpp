// What a race sounds like, measured on the mixer's recording: the music and the player's engine
// are there, the engine's note rises as the car gets going, and the sound and music switches
// silence what they should.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <span>
#include <vector>

#include "content/sound_bank.hpp"
#include "garage/profile_keys.hpp"
#include "platform/audio/audio_mixer.hpp"
#include "platform/audio/audio_source.hpp"
#include "race_fixture.hpp"
#include "support/audio_analysis.hpp"

namespace gridline::testing {
namespace {

constexpr int kRate = AudioMixer::kSampleRate;

struct Listened {
  std::vector<float> samples;
  float releasedAt = 0;  // s into the recording
};

// Records a race from its first frame for `seconds`, with the switches stored beforehand.
Listened Listen(bool sound, bool music, float seconds) {
  RaceFixture race({.track = 0, .car = 0}, 1, [&](PrefsStore& p) {
    p.SetInt(keys::kSoundOn.name, sound ? 1 : 0);
    p.SetInt(keys::kMusicOn.name, music ? 1 : 0);
  });
  race.engine.audio().StartRecording();
  const float start = race.Now();
  Listened l;
  while (race.Now() - start < seconds) {
    race.engine.RunFrames(1);
    if (l.releasedAt == 0 && LapCounter::stime == 0) l.releasedAt = race.Now() - start;
  }
  l.samples = race.engine.audio().recorded();
  return l;
}

// The shipped content with a sound bank of its own, none of whose clips anybody has heard yet.
std::shared_ptr<const GameContent> ContentWithUnheardSounds() {
  auto content = std::make_shared<GameContent>(*ShippedContent());
  content->sounds = MakeSoundBank();
  return content;
}

std::vector<std::string> MadeClips(const GameContent& content) {
  std::vector<std::string> made;
  for (const AudioClipPtr& clip : content.sounds) {
    if (clip->made()) made.push_back(clip->name());
  }
  return made;
}

// Little-endian field of a WAV file's bytes.
std::uint32_t Field(const std::string& bytes, std::size_t at, int size) {
  std::uint32_t v = 0;
  for (int i = size - 1; i >= 0; --i)
    v = (v << 8) | static_cast<unsigned char>(bytes.at(at + static_cast<std::size_t>(i)));
  return v;
}

std::span<const float> Window(const Listened& l, float at, float length = 0.5f) {
  const auto from = static_cast<std::size_t>(at * kRate);
  const auto count = static_cast<std::size_t>(length * kRate);
  if (from >= l.samples.size()) return {};
  return std::span<const float>(l.samples).subspan(from, std::min(count, l.samples.size() - from));
}

TEST(RaceAudio, TheEngineNoteRisesAsThePlayersCarGetsGoing) {
  const Listened l = Listen(true, false, 14);
  ASSERT_GT(l.releasedAt, 0);
  const float early = DominantHz(Window(l, l.releasedAt + 0.2f), kRate, 50, 400);
  const float later = DominantHz(Window(l, l.releasedAt + 5), kRate, 50, 400);
  EXPECT_GT(later, early * 1.3f) << "engine note " << early << " Hz, then " << later << " Hz";
  EXPECT_GT(Rms(Window(l, l.releasedAt + 5)), 0.01f);
}

TEST(RaceAudio, TheSwitchesSilenceWhatTheySay) {
  struct Case {
    bool sound, music;
    bool audible;
  };
  float musicOnly = 0, soundOnly = 0;
  for (const Case c : {Case{true, true, true}, Case{false, true, true}, Case{true, false, true},
                       Case{false, false, false}}) {
    const Listened l = Listen(c.sound, c.music, 3);
    const float level = Rms(l.samples);
    SCOPED_TRACE(std::string("sound ") + (c.sound ? "on" : "off") + ", music " +
                 (c.music ? "on" : "off"));
    if (c.audible) {
      EXPECT_GT(level, 0.005f);
    } else {
      EXPECT_EQ(level, 0) << "nothing at all: the opponents are never heard";
    }
    if (!c.sound && c.music) musicOnly = level;
    if (c.sound && !c.music) soundOnly = level;
  }
  EXPECT_GT(musicOnly, 0);
  EXPECT_GT(soundOnly, 0);
}

TEST(RaceAudio, ARaceNobodyHearsMakesNoSamplesYetKnowsWhatPlays) {
  const auto content = ContentWithUnheardSounds();
  RaceFixture race({.track = 0, .car = 0}, 1, {}, content);
  race.RunCountdown();
  race.engine.RunFrames(250);
  EXPECT_GE(race.engine.audio().playingCount(), 2u) << "the music and the player's engine";
  const Object* music = race.engine.Find("/audio");
  ASSERT_NE(music, nullptr);
  EXPECT_GT(music->GetComponent<AudioSource>()->positionSeconds(), 5.0);
  EXPECT_EQ(MadeClips(*content), std::vector<std::string>{});
}

// A race written to a WAV file sounds as races always have: the player's engine over the
// track's music, steadily at about 0.15 RMS, for as long as the race ran. Only the clips that
// sounded were made.
TEST(RaceAudio, ARecordedRaceWritesTheWholeRaceAtItsUsualLevel) {
  RaceStaticsReset reset;
  TempDir dir{"gridline-race-audio"};
  Log log;
  log.StartCapture(false);
  Result<PrefsStore> opened = PrefsStore::Open(dir.path() / "profile.db", log);
  ASSERT_TRUE(opened) << opened.error();
  const auto content = ContentWithUnheardSounds();
  const std::string wav = (dir.path() / "race.wav").string();
  const RaceOutcome out =
      RunHeadlessRace(content, *opened, log, {.track = 7, .laps = 1, .audioOut = wav});
  ASSERT_TRUE(out.ended);
  ASSERT_TRUE(out.audioWritten);

  const std::string bytes = ReadBytes(wav);
  ASSERT_GT(bytes.size(), 44u);
  EXPECT_EQ(bytes.substr(0, 4), "RIFF");
  EXPECT_EQ(Field(bytes, 22, 2), 1u);  // mono
  EXPECT_EQ(Field(bytes, 24, 4), static_cast<std::uint32_t>(kRate));
  EXPECT_EQ(Field(bytes, 34, 2), 16u);  // bits per sample
  const std::size_t count = Field(bytes, 40, 4) / 2;
  ASSERT_EQ(bytes.size(), 44 + 2 * count);
  EXPECT_NEAR(static_cast<double>(count) / kRate, out.raceSeconds, 0.05);

  std::vector<float> samples(count);
  for (std::size_t i = 0; i < count; ++i) {
    samples[i] = static_cast<float>(static_cast<std::int16_t>(Field(bytes, 44 + 2 * i, 2))) / 32767;
  }
  const std::size_t tenSeconds = 10 * static_cast<std::size_t>(kRate);
  for (std::size_t at = 0; at + tenSeconds <= count; at += tenSeconds) {
    const float level = Rms(std::span<const float>(samples).subspan(at, tenSeconds));
    EXPECT_GT(level, 0.12f) << "at " << at / kRate << " s";
    EXPECT_LT(level, 0.19f) << "at " << at / kRate << " s";
  }
  const std::vector<std::string> made = MadeClips(*content);
  for (const char* name : {"music7", "engine"})
    EXPECT_NE(std::find(made.begin(), made.end(), name), made.end()) << name;
  for (int track : {0, 3, 9})
    EXPECT_EQ(std::find(made.begin(), made.end(), MusicClipName(track)), made.end()) << track;
}

}  // namespace
}  // namespace gridline::testing
