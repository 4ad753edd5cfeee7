// A car's own sounds, headless: the engine tone follows the speed, tyres squeal when they slide,
// knocks click, and nothing sounds while the car is switched off or paused.
#include <gtest/gtest.h>

#include "support/audio_analysis.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/audio/audio_mixer.hpp"
#include "platform/audio/audio_source.hpp"
#include "vehicle_fixture.hpp"

namespace gridline::testing {
namespace {

constexpr int kRate = AudioMixer::kSampleRate;
constexpr double kPi = 3.14159265358979323846;
constexpr float kEngineToneHz = 200;
// Samples the mixer makes per headless frame of one physics step.
constexpr std::size_t kSamplesPerStep = 882;

AudioClipPtr MakeClip(std::string name, std::vector<float> samples) {
  return std::make_shared<AudioClip>(std::move(name), std::move(samples));
}

// One second of the engine's tone: whole periods, so the loop is seamless.
AudioClipPtr EngineClip() {
  std::vector<float> s(kRate);
  for (int i = 0; i < kRate; ++i)
    s[i] = static_cast<float>(std::sin(2 * kPi * kEngineToneHz * i / kRate));
  return MakeClip("engine", std::move(s));
}

AudioClipPtr SkidClip() {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> noise(-1, 1);
  std::vector<float> s(kRate / 2);
  for (float& v : s)
    v = noise(rng);
  return MakeClip("skid", std::move(s));
}

// A short click: a decaying burst of 60 ms.
AudioClipPtr ImpactClip() {
  std::vector<float> s(3 * kRate / 50);
  for (std::size_t i = 0; i < s.size(); ++i)
    s[i] = (i % 2 ? -1.0f : 1.0f) * std::exp(-static_cast<float>(i) / 200.0f);
  return MakeClip("impact", std::move(s));
}

double Rms(const std::vector<float>& s, std::size_t from, std::size_t count) {
  double sum = 0;
  for (std::size_t i = from; i < from + count && i < s.size(); ++i)
    sum += static_cast<double>(s[i]) * s[i];
  return std::sqrt(sum / static_cast<double>(count));
}

// The strongest frequency of `count` samples centred on `centre`, between `lowHz` and `highHz`.
float DominantHz(const std::vector<float>& s, std::size_t centre, std::size_t count = 4096,
                 int lowHz = 60, int highHz = 1000) {
  return testing::DominantHz(std::span<const float>(s).subspan(centre - count / 2, count), kRate,
                             lowHz, highHz);
}

bool AllSilent(const std::vector<float>& s, std::size_t from = 0) {
  for (std::size_t i = from; i < s.size(); ++i) {
    if (s[i] != 0.0f) return false;
  }
  return true;
}

struct VehicleAudio : VehicleFixture, ::testing::Test {
  AudioMixer& mixer() { return engine.audio(); }
  void RegisterClips() {
    mixer().AddClip(EngineClip());
    mixer().AddClip(SkidClip());
    mixer().AddClip(ImpactClip());
  }
  // A mid car at rest on flat ground, recording from its first step.
  Object& RecordedCar() {
    FlatGround();
    Object& car = Car(MidCar(), {0, 0.02f, 0});
    mixer().StartRecording();
    return car;
  }
};

TEST_F(VehicleAudio, EngineToneRisesAsTheCarAccelerates) {
  RegisterClips();
  Object& car = RecordedCar();
  VehiclePhysics& vp = Physics(car);
  vp.SetInputs(0, 1, 0);
  std::vector<float> pitch;
  for (int i = 0; i < 50 * 7; ++i) {
    Frame();
    pitch.push_back(vp.engineAudio() ? vp.engineAudio()->pitch : 0.0f);
  }
  ASSERT_NE(vp.engineAudio(), nullptr);
  EXPECT_EQ(&vp.engineAudio()->object(), car.FindChild("EngineAudio"));
  ASSERT_NE(car.FindChild("SkidAudio"), nullptr);
  ASSERT_NE(car.FindChild("ImpactAudio"), nullptr);
  EXPECT_TRUE(vp.engineAudio()->playing());
  EXPECT_TRUE(vp.engineAudio()->loop);

  const std::vector<float>& rec = mixer().recorded();
  ASSERT_EQ(rec.size(), pitch.size() * kSamplesPerStep);
  EXPECT_GT(Rms(rec, 0, rec.size()), 0.2);

  // Early in the run and near top speed, each measured mid-frame.
  const int early = 20, late = 50 * 6;
  const float earlyHz = DominantHz(rec, kSamplesPerStep * early + kSamplesPerStep / 2);
  const float lateHz = DominantHz(rec, kSamplesPerStep * late + kSamplesPerStep / 2);
  EXPECT_NEAR(earlyHz, kEngineToneHz * pitch[early], 0.06f * kEngineToneHz * pitch[early]);
  EXPECT_NEAR(lateHz, kEngineToneHz * pitch[late], 0.06f * kEngineToneHz * pitch[late]);
  EXPECT_GT(lateHz, 1.4f * earlyHz) << earlyHz << " Hz -> " << lateHz << " Hz";
  // Near the top speed the pitch is near the top of its rise.
  EXPECT_GT(pitch[late], 1.8f);
  EXPECT_LE(pitch[late], 2.0f + 1e-3f);
}

TEST_F(VehicleAudio, AudioOffIsSilent) {
  RegisterClips();
  Object& car = RecordedCar();
  VehiclePhysics& vp = Physics(car);
  vp.SetAudioEnabled(false);
  vp.SetInputs(0, 1, 0);
  Seconds(3);
  EXPECT_EQ(vp.engineAudio(), nullptr);  // never needed
  EXPECT_EQ(mixer().recorded().size(), 150 * kSamplesPerStep);
  EXPECT_TRUE(AllSilent(mixer().recorded()));

  // Switched on, it sounds; switched off again, it stops at once.
  vp.SetAudioEnabled(true);
  Seconds(1);
  EXPECT_FALSE(AllSilent(mixer().recorded()));
  EXPECT_TRUE(vp.audioAudible());
  vp.SetAudioEnabled(false);
  EXPECT_FALSE(vp.audioAudible());
  EXPECT_FALSE(vp.engineAudio()->playing());
  const std::size_t from = mixer().recorded().size();
  Seconds(1);
  EXPECT_TRUE(AllSilent(mixer().recorded(), from));
}

TEST_F(VehicleAudio, PausedCarIsSilentAndSoundsAgainOnResume) {
  RegisterClips();
  Object& car = RecordedCar();
  VehiclePhysics& vp = Physics(car);
  vp.SetInputs(0, 1, 0);
  Seconds(2);
  ASSERT_TRUE(vp.engineAudio()->playing());
  vp.SetPaused(true);
  EXPECT_FALSE(vp.audioAudible());
  EXPECT_FALSE(vp.engineAudio()->playing());
  EXPECT_FALSE(vp.skidAudio()->playing());
  EXPECT_FALSE(vp.impactAudio()->playing());
  std::size_t from = mixer().recorded().size();
  Seconds(1.5f);
  EXPECT_TRUE(AllSilent(mixer().recorded(), from));
  // The resume is no knock: the watch for one starts afresh.
  vp.SetPaused(false);
  from = mixer().recorded().size();
  Seconds(1);
  EXPECT_TRUE(vp.engineAudio()->playing());
  EXPECT_GT(Rms(mixer().recorded(), from, 50 * kSamplesPerStep), 0.2);
  EXPECT_FALSE(vp.impactAudio()->playing());
}

TEST_F(VehicleAudio, DisabledOrDeactivatedCarIsSilent) {
  RegisterClips();
  Object& car = RecordedCar();
  VehiclePhysics& vp = Physics(car);
  Seconds(1);
  ASSERT_TRUE(vp.engineAudio()->playing());
  vp.SetEnabled(false);
  EXPECT_FALSE(vp.engineAudio()->playing());
  std::size_t from = mixer().recorded().size();
  Seconds(1);
  EXPECT_TRUE(AllSilent(mixer().recorded(), from));
  vp.SetEnabled(true);
  Seconds(0.5f);
  EXPECT_TRUE(vp.engineAudio()->playing());
  car.SetActive(false);
  from = mixer().recorded().size();
  Seconds(1);
  EXPECT_TRUE(AllSilent(mixer().recorded(), from));
}

TEST_F(VehicleAudio, MissingClipsAreSoundsTheCarGoesWithout) {
  Object& car = RecordedCar();
  VehiclePhysics& vp = Physics(car);
  vp.SetInputs(0, 1, 0);
  Seconds(2);
  EXPECT_TRUE(AllSilent(mixer().recorded()));
  int lines = 0;
  for (const LogLine& l : log.captured())
    lines += l.text.find("no sound clip") != std::string::npos ? 1 : 0;
  EXPECT_EQ(lines, 1);
  // Registered late, the engine clip is picked up; the others stay absent.
  mixer().AddClip(EngineClip());
  Seconds(0.5f);
  EXPECT_TRUE(vp.engineAudio()->playing());
  EXPECT_FALSE(AllSilent(mixer().recorded()));
  EXPECT_EQ(vp.skidAudio()->clip, nullptr);
}

// Drives the car into a wall 25 m ahead at full throttle for five seconds; returns the frames
// in which the knock's one-shot started.
std::vector<int> DriveIntoAWall(VehicleAudio& f, Object& car) {
  f.StaticBox("Wall", {0, 1, 25}, {20, 2, 1});
  VehiclePhysics& vp = Physics(car);
  vp.SetInputs(0, 1, 0);
  std::vector<int> starts;
  for (int i = 0; i < 50 * 5; ++i) {
    f.Frame();
    // The click lasts three frames: a start shows as a position within the frame just mixed.
    const AudioSource* src = vp.impactAudio();
    if (src && src->playing() && src->position() <= kSamplesPerStep) starts.push_back(i);
  }
  EXPECT_LT(car.transform().position().z, 25);
  EXPECT_LT(std::fabs(vp.currentSpeed()), 5.0f) << "the car never reached the wall";
  return starts;
}

TEST_F(VehicleAudio, AKnockClicksOnce) {
  RegisterClips();
  Object& car = RecordedCar();
  const std::vector<int> starts = DriveIntoAWall(*this, car);
  ASSERT_EQ(starts.size(), 1u);
  // The click is in the mix, above the engine's level in the frames before.
  const std::vector<float>& rec = mixer().recorded();
  const std::size_t at = static_cast<std::size_t>(starts[0]) * kSamplesPerStep;
  EXPECT_GT(Rms(rec, at, kSamplesPerStep),
            1.2 * Rms(rec, at - 10 * kSamplesPerStep, kSamplesPerStep));
}

TEST_F(VehicleAudio, AKnockWithAudioOffIsSilent) {
  RegisterClips();
  Object& car = RecordedCar();
  Physics(car).SetAudioEnabled(false);
  EXPECT_TRUE(DriveIntoAWall(*this, car).empty());
  EXPECT_TRUE(AllSilent(mixer().recorded()));
}

TEST_F(VehicleAudio, KnocksAreAtLeastAThirdOfASecondApart) {
  RegisterClips();
  Object& car = RecordedCar();
  VehiclePhysics& vp = Physics(car);
  RigidBody& body = *car.GetComponent<RigidBody>();
  Seconds(0.5f);
  // A knock every step: velocity jumps back and forth by 4 m/s.
  std::vector<int> starts;
  for (int i = 0; i < 50; ++i) {
    body.SetVelocity(Vec3{0, 0, i % 2 ? 4.0f : 0.0f});
    Frame();
    const AudioSource* src = vp.impactAudio();
    if (src->playing() && src->position() <= kSamplesPerStep) starts.push_back(i);
  }
  ASSERT_GE(starts.size(), 3u);
  for (std::size_t k = 1; k < starts.size(); ++k)
    EXPECT_GE(starts[k] - starts[k - 1], 15) << "knocks closer than 0.3 s";
  EXPECT_LE(starts.size(), 4u);
}

TEST_F(VehicleAudio, ACopyReusesTheSoundObjects) {
  RegisterClips();
  Object& car = RecordedCar();
  Seconds(0.5f);
  Object& copy = engine.Instantiate(car, Vec3{10, 0.02f, 0}, Quat::Identity());
  Seconds(0.5f);
  int engines = 0;
  for (std::size_t i = 0; i < copy.childCount(); ++i)
    engines += copy.child(i).name() == "EngineAudio" ? 1 : 0;
  EXPECT_EQ(engines, 1);
  VehiclePhysics& vp = Physics(copy);
  ASSERT_NE(vp.engineAudio(), nullptr);
  EXPECT_EQ(&vp.engineAudio()->object(), copy.FindChild("EngineAudio"));
  EXPECT_TRUE(vp.engineAudio()->playing());
  EXPECT_EQ(mixer().playingCount(), 2u);
}

TEST_F(VehicleAudio, TyresSquealInAHandbrakeTurn) {
  RegisterClips();
  Object& car = RecordedCar();
  VehiclePhysics& vp = Physics(car);
  vp.SetInputs(0, 1, 0);
  ASSERT_TRUE(StepUntil([&] { return vp.currentSpeed() > 45; }, 10));
  bool squealedStraight = vp.skidAudio()->playing();
  Seconds(0.5f);
  squealedStraight = squealedStraight || vp.skidAudio()->playing();
  EXPECT_FALSE(squealedStraight);
  vp.SetInputs(1, 0, 0, 1);
  bool squealed = false;
  for (int i = 0; i < 50 * 2 && !squealed; ++i) {
    Frame();
    squealed = vp.skidAudio()->playing();
  }
  EXPECT_TRUE(squealed);
  // Stopped, it falls quiet.
  vp.SetInputs(0, 0, 1, 1);
  Seconds(4);
  EXPECT_FALSE(vp.skidAudio()->playing());
}

}  // namespace
}  // namespace gridline::testing
