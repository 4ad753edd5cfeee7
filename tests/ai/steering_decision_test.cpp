// The obstacle-avoidance rule tables on their own: probe readings in, steering angle and the
// back-away flag out, for both steering modes.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "ai/ai_driver_controller.hpp"
#include "ai/steering_decision.hpp"

namespace gridline::testing {
namespace {

constexpr float kMax = 20;  // degrees, the steering limit the tables scale
// The probes of a car with the default sensor settings: a diagonal reaches 10 m ahead and
// 4 m aside, a flank probe 3 m.
const ProbeLengths kLengths{10.77f, 3};

struct DecisionCase {
  const char* name;
  ProbeReadings readings;
  SteeringMode mode;
  bool absolute;
  float share;  // expected angle as a share of kMax; negative steers left
  bool backAway;
  friend void PrintTo(const DecisionCase& c, std::ostream* os) { *os << c.name; }
};

ProbeReadings Front(float frontMin, bool contact = true) {
  ProbeReadings r;
  r.frontMin = frontMin;
  r.frontContact = contact;
  return r;
}
ProbeReadings Diagonals(float left, float right) {
  ProbeReadings r;
  r.left = left;
  r.right = right;
  return r;
}
ProbeReadings Flanks(float leftSide, float rightSide) {
  ProbeReadings r;
  r.leftSide = leftSide;
  r.rightSide = rightSide;
  return r;
}

class SteeringDecisionTable : public ::testing::TestWithParam<DecisionCase> {};

TEST_P(SteeringDecisionTable, Decides) {
  const DecisionCase& c = GetParam();
  const SteeringChoice got = SteeringDecision(c.readings, kLengths, kMax, c.mode, c.absolute);
  // The shares come from readings rounded to centimetres, hence the loose tolerance.
  EXPECT_NEAR(got.angle, c.share * kMax, 0.02f);
  EXPECT_EQ(got.backAway, c.backAway);
}

constexpr auto kCautious = SteeringMode::Cautious;
constexpr auto kTough = SteeringMode::Tough;

ProbeReadings BothFlanksWithDiagonals() {
  ProbeReadings r = Flanks(2.5f, 0.4f);  // the flank values do not matter once both are hit
  r.left = 2.69f;                        // a quarter of the diagonal
  r.right = 8.08f;                       // three quarters
  return r;
}

ProbeReadings FrontWithDiagonals() {
  ProbeReadings r = Front(4);
  r.left = 5;
  r.right = 3;
  return r;
}

INSTANTIATE_TEST_SUITE_P(
    Rules, SteeringDecisionTable,
    ::testing::Values(
        DecisionCase{"NothingHit", {}, kCautious, false, 0, false},
        DecisionCase{"NothingHitTough", {}, kTough, false, 0, false},
        // Only the front: both rules apply and the right one wins, at full lock.
        DecisionCase{"FrontOnlyFullRight", Front(6), kCautious, false, 1, false},
        DecisionCase{"FrontOnlyFullRightTough", Front(6), kTough, false, 1, false},
        // A diagonal hit halfway along its probe steers away by half the limit.
        DecisionCase{"RightDiagonalHalfLeft", Diagonals(0, 5.385f), kCautious, false, -0.5f, false},
        DecisionCase{"LeftDiagonalHalfRight", Diagonals(5.385f, 0), kCautious, false, 0.5f, false},
        DecisionCase{"RightDiagonalHalfLeftTough", Diagonals(0, 5.385f), kTough, false, -0.5f,
                     false},
        DecisionCase{"LeftDiagonalHalfRightTough", Diagonals(5.385f, 0), kTough, false, 0.5f,
                     false},
        DecisionCase{"RightDiagonalAbsolute", Diagonals(0, 5.385f), kCautious, true, -1, false},
        // A flank hit: Cautious steers away from it, Tough ignores what is beside the car.
        DecisionCase{"RightFlankHalfLeft", Flanks(0, 1.5f), kCautious, false, -0.5f, false},
        DecisionCase{"LeftFlankHalfRight", Flanks(1.5f, 0), kCautious, false, 0.5f, false},
        DecisionCase{"RightFlankIgnoredTough", Flanks(0, 1.5f), kTough, false, 0, false},
        DecisionCase{"LeftFlankIgnoredTough", Flanks(1.5f, 0), kTough, false, 0, false},
        // Hemmed in on both flanks: towards the diagonal with more room, by how much more.
        DecisionCase{"BothFlanksTowardsRoom", BothFlanksWithDiagonals(), kCautious, false, 0.75f,
                     false},
        DecisionCase{"BothFlanksNoDiagonalsStraight", Flanks(1, 1), kCautious, false, 0, false},
        // Tough with the front blocked and both diagonals hit always takes the right.
        DecisionCase{"FrontAndDiagonalsTough", FrontWithDiagonals(), kTough, false, 1, false},
        // Backing away: only for a contact closer than 2 m.
        DecisionCase{"CloseFrontBacksAway", Front(1.5f), kCautious, false, 1, true},
        DecisionCase{"CloseFrontBacksAwayTough", Front(1.5f), kTough, false, 1, true},
        DecisionCase{"TwoMetresDoesNotBackAway", Front(2), kCautious, false, 1, false},
        DecisionCase{"NoContactDoesNotBackAway", Front(1.5f, false), kCautious, false, 1, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace gridline::testing
