/*
 * Turns probe readings into a steering angle and a back-away flag. SteeringDecision picks a rule
 * table by mode; both tables try a left rule when the left flank is free, then let a matching
 * right rule overrule it. Nothing is kept between calls, so the arguments alone decide the result.
 */
#include "ai/steering_decision.hpp"

#include <algorithm>

#include "ai/ai_driver_controller.hpp"

namespace gridline {

namespace {

constexpr float kBackAwayBelow = 2;  // m straight ahead

// A reading as a share of its probe's length; 1 (far) when nothing was hit.
float Share(float reading, float length) {
  // A 2 m reading on an 8 m probe gives 0.25; the length test also avoids dividing by zero.
  return reading > 0 && length > 0 ? reading / length : 1.0f;
}

float Cautious(const ProbeReadings& r, const ProbeLengths& n, float m, bool absolute) {
  const float L = r.left, R = r.right, LS = r.leftSide, RS = r.rightSide, F = r.frontMin;
  const bool FC = r.frontContact;
  const float Ln = Share(L, n.diagonal), Rn = Share(R, n.diagonal);
  const float LSn = Share(LS, n.side), RSn = Share(RS, n.side);
  float result = 0;
  if (LS == 0) {
    // Without absolute and with nothing in front, the nearer obstacle on the right sets the
    // strength: RSn 1 and Rn 0.25 give -0.75 times m.
    if ((L == 0 && R > 0) || (L > 0 && R > 0 && L > R) || (L == 0 && F > 0) || (RS > 0 && !FC))
      result = absolute || F > 0 ? -m : -m * (1 - std::min(RSn, Rn));
  }
  if (RS == 0) {
    if ((L > 0 && R == 0) || (L > 0 && R > 0 && R > L) || (R == 0 && F > 0) || (LS > 0 && !FC))
      return F > 0 || absolute ? m : m * (1 - std::min(LSn, Ln));
    return result;
  }
  if (LS == 0) return result;
  // Both flanks blocked: towards the side with more room ahead.
  if (Rn < Ln) return -m * (1 - Rn);
  if (Ln < Rn) return m * (1 - Ln);
  return 0;
}

float Tough(const ProbeReadings& r, const ProbeLengths& n, float m, bool absolute) {
  const float L = r.left, R = r.right, F = r.frontMin;
  const float Ln = Share(L, n.diagonal), Rn = Share(R, n.diagonal);
  float result = 0;
  if (r.leftSide == 0) {
    // With both diagonals hit and R > L, this turns left only if the right flank is blocked; if
    // that is free, the right rule matches too and wins.
    if ((L == 0 && R > 0) || (R > L && F > 0) || (L > 0 && R > 0 && L > R) || (L == 0 && F > 0))
      result = absolute || F > 0 ? -m : -m * (1 - Rn);
  }
  if (r.rightSide > 0) return result;
  if ((L > 0 && R == 0) || (L > 0 && R > 0 && R > L) || (R == 0 && F > 0) || (L > R && F > 0))
    return F > 0 || absolute ? m : m * (1 - Ln);
  return result;
}

}  // namespace

SteeringChoice SteeringDecision(const ProbeReadings& r, const ProbeLengths& lengths, float maxAngle,
                                SteeringMode mode, bool steerAbsolute) {
  SteeringChoice choice;
  // A frontMin of 0 means no hit yet lies below the limit, so the contact flag must be tested as
  // well.
  choice.backAway = r.frontMin < kBackAwayBelow && r.frontContact;
  choice.angle = mode == SteeringMode::Tough ? Tough(r, lengths, maxAngle, steerAbsolute)
                                             : Cautious(r, lengths, maxAngle, steerAbsolute);
  return choice;
}

}  // namespace gridline
