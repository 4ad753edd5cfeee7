// What a race sounds like, measured on the mixer's recording: the music and the player's engine
// are there, the engine's note rises as the car gets going, and the sound and music switches
// silence what they should.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <span>
#include <vector>

#include "garage/profile_keys.hpp"
#include "platform/audio/audio_mixer.hpp"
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
  RaceFixture race(
      {.track = 0, .car = 0}, 1,
      [&](PrefsStore& p) {
        p.SetInt(keys::kSoundOn.name, sound ? 1 : 0);
        p.SetInt(keys::kMusicOn.name, music ? 1 : 0);
      },
      ShippedContent());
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

}  // namespace
}  // namespace gridline::testing
