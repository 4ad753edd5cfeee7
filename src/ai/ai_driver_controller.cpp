#include "ai/ai_driver_controller.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "ai/ai_motor_mapping.hpp"
#include "ai/ai_respawn_controller.hpp"
#include "ai/ai_waypoint.hpp"
#include "platform/engine/engine.hpp"
#include "platform/log/log.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/scene/object.hpp"
#include "platform/time/time.hpp"
#include "platform/vehicle/vehicle_physics.hpp"
#include "race/car_driver.hpp"
#include "vehicle/vehicle_standard_input.hpp"

namespace gridline {

namespace ai_driver {

namespace {

constexpr float kDegreesPerRadian = 57.29578f;

}  // namespace

float SpeedMeasure(float metresPerSecond) {
  // nearbyint rounds halves to even in the default rounding mode.
  return std::nearbyint(2.0f * metresPerSecond);
}

float MaxSteerAngle(float speed, float calcMaxSpeed, float steerAngle, float hsSteerAngle) {
  const float k = calcMaxSpeed > 0 ? std::clamp(speed / calcMaxSpeed, 0.0f, 1.0f) : 1.0f;
  return steerAngle - k * (steerAngle - hsSteerAngle);
}

float WaypointAngle(float localX, float localZ) {
  return std::atan2(localX, localZ) * kDegreesPerRadian;
}

float MoveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + std::copysign(maxDelta, target - current);
}

int BrakeSteps(int waypointSpeed) {
  if (waypointSpeed >= 0) return 0;
  // Truncated towards zero: a hint of -10 gives 4 steps.
  return -static_cast<int>(static_cast<float>(waypointSpeed) * 0.45f);
}

bool OnFinalStretch(int current, int count) {
  return count - 8 <= current && current < count - 2;
}

}  // namespace ai_driver

namespace {

// Off-track cars get this long before anything counts, so a slow start never trips it.
constexpr float kOffTrackGrace = 14;
constexpr float kOffTrackSeconds = 2;
// Speed measure above the limit at which the driver brakes rather than just letting off.
constexpr float kBrakeMargin = 10;
constexpr float kPedalShare = 0.6f;
// Brake assistance only matters at a good fraction of top speed.
constexpr float kHelpBrakeRatio = 0.4f;
constexpr float kHelpBrakeScale = 0.75f;

}  // namespace

void AIDriverController::Awake() {
  aiPreMotor = ComponentRef<AIMotorMapping>(object().GetComponent<AIMotorMapping>());
}

void AIDriverController::Start() {
  // The lists and the target may already have been set up by the start placement; the
  // start steps run once either way.
  if (!waypointsStarted()) prevWaypoint = 0;
  StartWaypoints();
  // The mapping may have been added after the driver woke.
  if (!aiPreMotor)
    aiPreMotor = ComponentRef<AIMotorMapping>(object().GetComponent<AIMotorMapping>());
  vc = ComponentRef<VehiclePhysics>(object().GetComponent<VehiclePhysics>());
  vsi = ComponentRef<VehicleStandardInput>(object().GetComponent<VehicleStandardInput>());
  m_maxSpeed = m_calcMaxSpeed;
  m_sqrDistanceToWpOa = roadMaxWidth * roadMaxWidth;
  m_sqrDistanceToWpNoOa = wpContactAreaRadius * wpContactAreaRadius;
  if (steerAngle < hsSteerAngle) {
    engine().log().Error(
        "hsSteerAngle is bigger then aiPreMotor.steerMax. It has to be lower or equal:" +
        std::to_string(steerAngle));
  }
  // The obstacle sensors' points would be built here once the sensors exist.
}

void AIDriverController::Update() {
  if (CarDriver::paused) return;
  CheckWP();
}

void AIDriverController::FixedUpdate() {
  if (CarDriver::paused) return;
  SpeedControl();
}

void AIDriverController::NextWaypoint() {
  wpTime = 0;
  prevWaypoint = currentWaypoint;
  WaypointTracker::NextWaypoint();
  const int n = static_cast<int>(waypoints.size());
  nBrakes = 0;
  if (currentWaypoint < n) {
    if (Object* target = waypoints[static_cast<std::size_t>(currentWaypoint)].get()) {
      if (const auto* hint = target->GetComponent<AIWaypoint>())
        nBrakes = ai_driver::BrakeSteps(hint->speed);
    }
  }
  if (ai_driver::OnFinalStretch(currentWaypoint, n)) lapdone = true;
}

void AIDriverController::CheckWP() {
  const int n = static_cast<int>(waypoints.size());
  const int c = currentWaypoint;
  if (c >= n || c < 0) {
    currentWaypoint = 0;
    return;
  }
  const int next = c + 1 == n ? 0 : c + 1;
  const int after = c + 2 >= n ? c + 2 - n : c + 2;
  const Vec3 p = transform().position();
  // A chain with a centre-line point missing has that waypoint count as far away rather
  // than reading past the list.
  const auto sqrTo = [&](int i) {
    return i < static_cast<int>(wp0.size()) ? SqrMagnitude(wp0[static_cast<std::size_t>(i)] - p)
                                            : std::numeric_limits<float>::max();
  };
  sqrMagnitude = sqrTo(c);
  sqrMagnitude1 = sqrTo(next);
  sqrMagnitude2 = sqrTo(after);

  const float r2 = m_sqrDistanceToWaypoint;
  if (sqrMagnitude < r2) {
    NextWaypoint();
  } else if (sqrMagnitude1 < r2) {
    currentWaypoint = next;
    NextWaypoint();
  } else if (sqrMagnitude2 < r2) {
    currentWaypoint = after;
    NextWaypoint();
  } else if (sqrMagnitude > max_sqrDistanceToWaypoint &&
             sqrMagnitude1 > max_sqrDistanceToWaypoint &&
             sqrMagnitude2 > max_sqrDistanceToWaypoint &&
             time().unscaledTime > wpTime + kOffTrackGrace) {
    wpTime += time().deltaTime;
    if (wpTime > kOffTrackSeconds) {
      wpTime = 0;
      auto* respawn = object().GetComponent<AIRespawnController>();
      if (respawn && !respawn->isStartingRespawn) {
        respawn->isStartingRespawn = true;
        respawn->Respawn();
      }
    }
  } else {
    wpTime = 0;
  }
}

void AIDriverController::SpeedControl() {
  if (nBrakes > 0) {
    if (vc && vsi) {
      const float top = vc->maxForwardSpeed();
      const float ratio = top > 0 ? vc->currentSpeed() / top : 0.0f;
      if (ratio > kHelpBrakeRatio) vsi->helpBrake = ratio * kHelpBrakeScale;
    }
    --nBrakes;
  }
  const auto* body = object().GetComponent<RigidBody>();
  m_currentSpeed = ai_driver::SpeedMeasure(body ? Magnitude(body->velocity()) : 0.0f);
  if (aiPreMotor) {
    if (m_currentSpeed > m_maxSpeed + kBrakeMargin) {
      m_isBraking = true;
      aiPreMotor->motorInput = 0;
      aiPreMotor->brakeInput = 1;
    } else {
      m_isBraking = false;
      aiPreMotor->brakeInput = 0;
      aiPreMotor->motorInput = m_maxSpeed > m_currentSpeed ? aiSpeedPedal * kPedalShare : 0.0f;
    }
  }
  AI();
}

void AIDriverController::AI() {
  const int n = static_cast<int>(waypoints.size());
  if (currentWaypoint >= n || currentWaypoint < 0) {
    currentWaypoint = 0;
    return;
  }
  Object* target = waypoints[static_cast<std::size_t>(currentWaypoint)].get();
  if (!target) return;  // the waypoint went with its scene
  const Vec3 local = transform().InverseTransformPoint(target->transform().position());
  const float wpAngle = ai_driver::WaypointAngle(local.x, local.z);
  m_currentMaxSteerAngle =
      ai_driver::MaxSteerAngle(m_currentSpeed, m_calcMaxSpeed, steerAngle, hsSteerAngle);
  // A limit below zero would turn the clamp inside out.
  const float limit = std::max(m_currentMaxSteerAngle, 0.0f);

  if (!useObstacleAvoidance) {
    m_targetAngle = wpAngle;
  } else if (onlyStoppingWhileOa) {
    m_targetAngle = wpAngle;
    // The front sensors would make the car stop for an obstacle here; until they exist
    // nothing is ever seen.
    m_isBraking = false;
  } else {
    // The sensors would steer around obstacles and widen the switching radius; until they
    // exist nothing is ever hit, so the car follows its waypoints with the narrow radius.
    m_targetAngle = std::clamp(wpAngle, -limit, limit);
    m_sqrDistanceToWaypoint = m_sqrDistanceToWpNoOa;
  }

  currentAngle =
      ai_driver::MoveTowards(currentAngle, m_targetAngle, steeringSpeed * time().fixedDeltaTime);
  aiSteerAngle = std::clamp(currentAngle, -limit, limit);
  // No range left to steer in: a zero limit means straight ahead, not a division by zero.
  if (aiPreMotor) aiPreMotor->steerInput = limit > 0 ? aiSteerAngle / limit : 0.0f;
}

}  // namespace gridline
