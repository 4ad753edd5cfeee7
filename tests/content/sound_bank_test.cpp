// The synthesised sound bank: every clip present and sane, loops seamless, the engine note
// where the game expects it, the ten music loops audibly different, generation repeatable.

#include "content/sound_bank.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>
#include <string>
#include <vector>

namespace gridline {
namespace {

const std::vector<AudioClipPtr>& Bank() {
  static const std::vector<AudioClipPtr> bank = MakeSoundBank();
  return bank;
}

const AudioClip& Clip(const std::string& name) {
  const AudioClipPtr clip = FindSound(Bank(), name);
  if (!clip) {
    ADD_FAILURE() << "no clip " << name;
    static const AudioClip empty("", std::vector<float>{});
    return empty;
  }
  return *clip;
}

std::vector<std::string> MusicNames() {
  std::vector<std::string> names;
  for (int t = 0; t < kMusicTrackCount; ++t)
    names.push_back(MusicClipName(t));
  return names;
}

std::vector<std::string> LoopNames() {
  std::vector<std::string> names = MusicNames();
  names.insert(names.end(), {"garage", "engine", "skid"});
  return names;
}

double Rms(std::span<const float> s) {
  double sum = 0;
  for (float v : s)
    sum += static_cast<double>(v) * v;
  return s.empty() ? 0 : std::sqrt(sum / static_cast<double>(s.size()));
}

float Peak(std::span<const float> s) {
  float p = 0;
  for (float v : s)
    p = std::max(p, std::abs(v));
  return p;
}

// Samples times a Hann window, ready for Power().
std::vector<double> Windowed(std::span<const float> s) {
  std::vector<double> w(s.size());
  const double n = static_cast<double>(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    w[i] = s[i] * (0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(i) / n));
  }
  return w;
}

// Energy at `hz` (Goertzel).
double Power(const std::vector<double>& w, int rate, double hz) {
  const double coeff = 2 * std::cos(2 * std::numbers::pi * hz / rate);
  double s1 = 0, s2 = 0;
  for (double x : w) {
    const double s0 = x + coeff * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  return s1 * s1 + s2 * s2 - coeff * s1 * s2;
}

// The strongest frequency between lo and hi: a 1 Hz scan, then a 0.05 Hz one around the best.
float DominantFrequency(std::span<const float> s, int rate, float lo, float hi) {
  const std::vector<double> w = Windowed(s);
  auto best = [&](double from, double to, double step) {
    double bestHz = from, bestPower = -1;
    for (double hz = from; hz <= to; hz += step) {
      const double p = Power(w, rate, hz);
      if (p > bestPower) {
        bestPower = p;
        bestHz = hz;
      }
    }
    return bestHz;
  };
  const double coarse = best(lo, hi, 1.0);
  return static_cast<float>(best(coarse - 1, coarse + 1, 0.05));
}

// The q-quantile (0..1) of |s[i+1] - s[i]| (order 1) or |s[i+1] - 2 s[i] + s[i-1]| (order 2).
float DifferenceQuantile(std::span<const float> s, int order, double q) {
  std::vector<float> d;
  for (std::size_t i = 1; i + 1 < s.size(); ++i) {
    d.push_back(order == 1 ? std::abs(s[i + 1] - s[i]) : std::abs(s[i + 1] - 2 * s[i] + s[i - 1]));
  }
  const auto k = static_cast<std::size_t>(q * static_cast<double>(d.size() - 1));
  std::nth_element(d.begin(), d.begin() + static_cast<std::ptrdiff_t>(k), d.end());
  return d[k];
}

// RMS of 10 ms frames over the first `seconds`.
std::vector<double> Envelope(const AudioClip& c, double seconds) {
  const std::size_t frame = static_cast<std::size_t>(c.sampleRate() / 100);
  const std::size_t frames =
      std::min(c.samples().size(), static_cast<std::size_t>(seconds * c.sampleRate())) / frame;
  std::vector<double> e;
  for (std::size_t f = 0; f < frames; ++f) {
    e.push_back(Rms(std::span<const float>(c.samples()).subspan(f * frame, frame)));
  }
  return e;
}

// How much of each pitch class (C, C#, …) sounds in the first eight seconds from E1 to E3: the
// bass line's register, which carries the key and the chords (the melody is higher). Averaging
// sample quarters first (to 11025 Hz) keeps it quick and loses nothing that low.
std::vector<double> PitchClasses(const AudioClip& c) {
  const std::size_t n = std::min(c.samples().size(), static_cast<std::size_t>(8 * c.sampleRate()));
  std::vector<float> quarter(n / 4);
  for (std::size_t i = 0; i < quarter.size(); ++i) {
    const float* q = &c.samples()[4 * i];
    quarter[i] = 0.25f * (q[0] + q[1] + q[2] + q[3]);
  }
  const std::vector<double> w = Windowed(quarter);
  std::vector<double> chroma(12, 0.0);
  for (int note = 28; note <= 52; ++note) {
    const double hz = 440 * std::pow(2.0, (note - 69) / 12.0);
    chroma[static_cast<std::size_t>(note % 12)] += std::sqrt(Power(w, c.sampleRate() / 4, hz));
  }
  return chroma;
}

// Pearson correlation of two equally long series.
double Correlation(const std::vector<double>& a, const std::vector<double>& b) {
  const std::size_t n = std::min(a.size(), b.size());
  double ma = 0, mb = 0;
  for (std::size_t i = 0; i < n; ++i) {
    ma += a[i];
    mb += b[i];
  }
  ma /= static_cast<double>(n);
  mb /= static_cast<double>(n);
  double ab = 0, aa = 0, bb = 0;
  for (std::size_t i = 0; i < n; ++i) {
    ab += (a[i] - ma) * (b[i] - mb);
    aa += (a[i] - ma) * (a[i] - ma);
    bb += (b[i] - mb) * (b[i] - mb);
  }
  return ab / std::sqrt(aa * bb + 1e-30);
}

TEST(SoundBankTest, HasEveryClipInOrder) {
  std::vector<std::string> expected = MusicNames();
  expected.insert(expected.end(), {"garage", "engine", "skid", "impact", "coin", "click"});
  ASSERT_EQ(Bank().size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    ASSERT_TRUE(Bank()[i]);
    EXPECT_EQ(Bank()[i]->name(), expected[i]);
    EXPECT_EQ(Bank()[i]->sampleRate(), 44100) << expected[i];
  }
  EXPECT_EQ(FindSound(Bank(), "horn"), nullptr);
  EXPECT_EQ(MusicClipName(3), "music3");
  EXPECT_EQ(MusicClipName(13), "music3");
  EXPECT_EQ(MusicClipName(-1), "music9");
}

TEST(SoundBankTest, EveryClipIsAudibleFiniteAndUnclipped) {
  for (const AudioClipPtr& clip : Bank()) {
    SCOPED_TRACE(clip->name());
    ASSERT_FALSE(clip->samples().empty());
    EXPECT_TRUE(std::all_of(clip->samples().begin(), clip->samples().end(),
                            [](float v) { return std::isfinite(v); }));
    EXPECT_LE(Peak(clip->samples()), 1.0f);
    EXPECT_GT(Peak(clip->samples()), 0.3f);
    EXPECT_GT(Rms(clip->samples()), 0.02);
  }
}

TEST(SoundBankTest, LengthsAndLevels) {
  for (const std::string& name : MusicNames()) {
    const AudioClip& c = Clip(name);
    EXPECT_GE(c.seconds(), 8.0f) << name;
    EXPECT_LE(c.seconds(), 16.0f) << name;
    EXPECT_NEAR(Peak(c.samples()), 0.8f, 0.01f) << name;
  }
  EXPECT_NEAR(Clip("garage").seconds(), 12.0f, 0.05f);
  EXPECT_LT(Peak(Clip("garage").samples()), Peak(Clip("music0").samples()));
  EXPECT_NEAR(Clip("impact").seconds(), 0.3f, 0.01f);
  EXPECT_NEAR(Clip("coin").seconds(), 0.25f, 0.01f);
  // The buttons' tick: short, and silent again at its end.
  const std::vector<float>& click = Clip("click").samples();
  EXPECT_NEAR(Clip("click").seconds(), 0.04f, 0.005f);
  EXPECT_NEAR(Peak(click), 0.5f, 0.01f);
  EXPECT_LT(std::abs(click.back()), 1e-3f);
}

TEST(SoundBankTest, LoopsWrapWithoutAClick) {
  for (const std::string& name : LoopNames()) {
    SCOPED_TRACE(name);
    const std::vector<float>& s = Clip(name).samples();
    const long n = static_cast<long>(s.size());
    ASSERT_GT(n, 2000);
    // The loop as it plays: index i and i + n are the same sample.
    auto at = [&](long i) { return s[static_cast<std::size_t>((i % n + n) % n)]; };
    auto step = [&](long i) { return std::abs(at(i + 1) - at(i)); };
    auto bend = [&](long i) { return std::abs(at(i + 1) - 2 * at(i) + at(i - 1)); };
    const float wrapStep = step(-1);
    const float wrapBend = std::max(bend(-1), bend(0));

    // Across the wrap the signal moves and bends no more than it typically does anywhere …
    EXPECT_LE(wrapStep, 1.5f * DifferenceQuantile(s, 1, 0.99) + 1e-4f);
    EXPECT_LE(wrapBend, 1.5f * DifferenceQuantile(s, 2, 0.99) + 1e-4f);
    // … nor much more than the most it does in the 10 ms either side.
    float nearStep = 0, nearBend = 0;
    for (long k = 2; k <= 441; ++k) {
      nearStep = std::max({nearStep, step(k), step(-1 - k)});
      nearBend = std::max({nearBend, bend(k), bend(-1 - k)});
    }
    EXPECT_LE(wrapStep, 1.5f * nearStep + 1e-4f);
    EXPECT_LE(wrapBend, 1.5f * nearBend + 1e-4f);
  }
}

TEST(SoundBankTest, EngineIsAWholeNumberOfPeriodsOfItsFundamental) {
  const AudioClip& engine = Clip("engine");
  const double periods =
      static_cast<double>(engine.samples().size()) * kEngineFundamentalHz / engine.sampleRate();
  EXPECT_NEAR(periods, std::round(periods), 1e-6);
  const float hz = DominantFrequency(engine.samples(), engine.sampleRate(), 40, 1000);
  EXPECT_NEAR(hz, kEngineFundamentalHz, 0.02f * kEngineFundamentalHz);
}

TEST(SoundBankTest, SkidSquealsAndCoinRises) {
  const AudioClip& skid = Clip("skid");
  EXPECT_NEAR(DominantFrequency(skid.samples(), skid.sampleRate(), 500, 2000), 1150.0f, 60.0f);

  const AudioClip& coin = Clip("coin");
  const std::span<const float> all(coin.samples());
  const std::size_t split = static_cast<std::size_t>(0.075 * coin.sampleRate());
  const float first = DominantFrequency(all.first(split), coin.sampleRate(), 500, 2000);
  const float second = DominantFrequency(all.subspan(split), coin.sampleRate(), 500, 2000);
  EXPECT_NEAR(first, 987.8f, 20.0f);
  EXPECT_NEAR(second, 1318.5f, 20.0f);
}

TEST(SoundBankTest, OneShotsDecayToSilence) {
  for (const char* name : {"impact", "coin"}) {
    const std::vector<float>& s = Clip(name).samples();
    const std::span<const float> all(s);
    const std::size_t tenMs = 441;
    EXPECT_LT(std::abs(s.front()), 1e-3f) << name;  // starts without a click
    EXPECT_LT(std::abs(s.back()), 1e-3f) << name;
    EXPECT_LT(Rms(all.last(tenMs)), 0.01 * Peak(all)) << name;
    EXPECT_GT(Rms(all.first(tenMs * 5)), 10 * Rms(all.last(tenMs * 5))) << name;
  }
}

TEST(SoundBankTest, MusicLoopsDifferFromEachOther) {
  // The measures can tell: a track made again from another seed (other melody notes, other
  // noise) still follows itself closely.
  const std::vector<AudioClipPtr> other = MakeSoundBank(7);
  for (const std::string& name : MusicNames()) {
    SCOPED_TRACE(name);
    const AudioClip& again = *FindSound(other, name);
    EXPECT_GT(Correlation(Envelope(Clip(name), 8.0), Envelope(again, 8.0)), 0.9);
    EXPECT_GT(Correlation(PitchClasses(Clip(name)), PitchClasses(again)), 0.95);
  }

  std::vector<std::vector<double>> envelopes, chromas;
  for (const std::string& name : MusicNames()) {
    envelopes.push_back(Envelope(Clip(name), 8.0));
    chromas.push_back(PitchClasses(Clip(name)));
  }
  for (std::size_t a = 0; a < envelopes.size(); ++a) {
    for (std::size_t b = a + 1; b < envelopes.size(); ++b) {
      SCOPED_TRACE("music" + std::to_string(a) + " vs music" + std::to_string(b));
      const double rhythm = Correlation(envelopes[a], envelopes[b]);
      const double harmony = Correlation(chromas[a], chromas[b]);
      // Different tempo and groove: the loudness over time does not follow along.
      EXPECT_LT(rhythm, 0.5);
      // Different key, chords and bass line: the bass's pitch classes are not the same mix.
      EXPECT_LT(harmony, 0.95);
    }
  }
}

TEST(SoundBankTest, ClipsKnowTheirLengthsBeforeTheirSamplesAreMade) {
  const std::vector<AudioClipPtr> bank = MakeSoundBank(3);
  for (const AudioClipPtr& clip : bank) {
    EXPECT_FALSE(clip->made()) << clip->name();
    EXPECT_EQ(clip->length(), FindSound(Bank(), clip->name())->samples().size()) << clip->name();
  }
  const AudioClipPtr skid = FindSound(bank, "skid");
  EXPECT_EQ(skid->samples().size(), skid->length());
  for (const AudioClipPtr& clip : bank)
    EXPECT_EQ(clip->made(), clip == skid)
        << "making one clip makes only that one: " << clip->name();
}

TEST(SoundBankTest, SameSeedSameSamplesInWhateverOrderTheClipsAreMade) {
  const std::vector<AudioClipPtr> again = MakeSoundBank(1);
  const std::vector<AudioClipPtr> other = MakeSoundBank(7);
  ASSERT_EQ(again.size(), Bank().size());
  ASSERT_EQ(other.size(), Bank().size());
  for (auto clip = again.rbegin(); clip != again.rend(); ++clip)
    (*clip)->samples();  // last first, where Bank() was made first to last
  for (std::size_t i = 0; i < again.size(); ++i) {
    EXPECT_EQ(again[i]->samples(), Bank()[i]->samples()) << again[i]->name();
    EXPECT_EQ(other[i]->name(), Bank()[i]->name());
  }
  // Another seed draws other noise and other melodies.
  EXPECT_NE(other[0]->samples(), Bank()[0]->samples());
  EXPECT_NE(FindSound(other, "skid")->samples(), Clip("skid").samples());
}

}  // namespace
}  // namespace gridline
