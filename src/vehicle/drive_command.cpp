#include "vehicle/drive_command.hpp"

#include <algorithm>

namespace gridline {

namespace {

// Below these the car counts as stopped and a pedal as released.
constexpr float kSpeedThreshold = 0.1f;
constexpr float kInputThreshold = 0.1f;

// The player never works the throttle: the car drives itself a little harder than the AI.
constexpr float kPlayerThrottle = 0.58f;
constexpr float kAIThrottle = 0.56f;
constexpr float kPedalBrake = 0.5f;
constexpr float kHelpBrakeScale = 0.75f;

}  // namespace

DriveCommand ComputeDriveCommand(const DriveSituation& s) {
  DriveCommand c;
  if (s.aiDriven) {
    c.steer = std::clamp(s.aiSteer, -1.0f, 1.0f);
    c.throttle = s.aiMotor > 0 ? 0.0f : kAIThrottle;
    c.brake = s.aiMotor < 0 ? 0.0f : kPedalBrake;
  } else {
    c.steer = std::clamp(static_cast<float>(s.right - s.left), -1.0f, 1.0f);
    c.throttle = s.brake == 1 ? 0.0f : kPlayerThrottle;
    c.brake = s.brake == 0 ? 0.0f : kPedalBrake;
  }

  if (s.helpBrake > 0) {
    c.brake = std::clamp(s.helpBrake * kHelpBrakeScale, 0.0f, 1.0f);
    c.throttle = 0;
  }

  if (s.continuousForwardAndReverse) {
    if (s.speed > kSpeedThreshold) return c;
    if (c.brake > kInputThreshold) {
      // Nearly stopped with the brake held: back up with the brake's strength.
      c.throttle = -c.brake;
      c.brake = 0;
    } else if (c.throttle > kInputThreshold) {
      if (s.speed < -kSpeedThreshold) {
        // Stop the backward roll before driving forward again.
        c.brake = c.throttle;
        c.throttle = 0;
      } else {
        c.brake = 0;
      }
    } else {
      c.throttle = 0;
      c.brake = 0;
    }
  } else if (s.reverseKeyHeld) {
    c.throttle = -c.brake;
    c.brake = 0;
  }
  return c;
}

}  // namespace gridline
