#include "ai/ai_driver_controller.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "ai/ai_motor_mapping.hpp"
#include "ai/ai_respawn_controller.hpp"
#include "ai/ai_waypoint.hpp"
#include "ai/steering_decision.hpp"
#include "platform/engine/engine.hpp"
#include "platform/log/log.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/raycast_hit.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/scene/object.hpp"
#include "platform/scene/scene.hpp"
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
// Backing away: stop to this speed measure, reverse with this motor command, until the front
// is clear or farther than this.
constexpr float kBackAwayStopBelow = 2;
constexpr float kReverseMotor = -0.5f;
constexpr float kBackAwayUntil = 8;
// Probes are cast from this far behind their start, so what touches the car is still seen.
constexpr float kProbeBackOff = 0.5f;
// Added to the probes' reach round the car: far more than the rounding of a world place.
constexpr float kReachSlack = 0.05f;
// A hit at or behind a probe's start reads this, not 0, which would mean nothing was hit.
constexpr float kTouching = 0.01f;

}  // namespace

void AIDriverController::Awake() {
  aiPreMotor = ComponentRef<AIMotorMapping>(object().GetComponent<AIMotorMapping>());
}

const RigidBody* AIDriverController::OwnBody() {
  if (!body_) body_ = ComponentRef<RigidBody>(object().GetComponent<RigidBody>());
  return body_.get();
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
  if (useObstacleAvoidance) BuildSensors();
}

void AIDriverController::BuildSensors() {
  Object& car = object();
  Object* origin = viewPoint.get();
  if (!origin) {
    engine().log().Warning(car.name() + ": no viewPoint, so no obstacle sensors");
    return;
  }
  const Transform& self = car.transform();
  const Transform& vp = origin->transform();
  const Vec3 right = self.right(), forward = self.forward();
  const Vec3 vpRight = vp.right(), vpForward = vp.forward();
  const Vec3 eye = vp.position();
  // The car's centre at the probe origin's height.
  const Vec3 centre{self.position().x, eye.y, self.position().z};
  const auto wheelX = [](const ObjectRef& w) {
    return w ? w->transform().localPosition().x : 0.0f;
  };
  const auto point = [&](const char* name, Vec3 at) {
    Object& o = scene().CreateObject(name, &car);
    o.transform().SetPositionAndRotation(at, self.rotation());
    return ObjectRef(&o);
  };
  Sensors& p = sensors_;
  p.left = point("viewPointLeftGO", eye + vpRight * wheelX(flWheel));
  p.right = point("viewPointRightGO", eye + vpRight * wheelX(frWheel));
  p.centreRight = point("centerPointRGO", centre + right * oASideOffset);
  p.centreRightEnd =
      point("centerPointEndRGO", p.centreRight->transform().position() + right * oASideDistance);
  p.end = point("viewPointEndGO", eye + vpForward * oADistance);
  p.leftEnd = point("viewPointLeftEndGO", p.left->transform().position() + forward * oADistance);
  p.rightEnd = point("viewPointRightEndGO", p.right->transform().position() + forward * oADistance);
  const Vec3 left = -right;
  const Vec3 ahead = forward * oASideFromMid;
  p.leftFront = point("leftFrontSideGO", centre + left * oASideOffset + ahead);
  p.leftFrontEnd =
      point("leftFrontSideEndGO", p.leftFront->transform().position() + left * oASideDistance);
  p.leftRear = point("leftRearSideGO", centre + left * oASideOffset - ahead);
  p.leftRearEnd =
      point("leftRearSideEndGO", p.leftRear->transform().position() + left * oASideDistance);
  p.rightFront = point("rightFrontSideGO", centre + right * oASideOffset + ahead);
  p.rightFrontEnd =
      point("rightFrontSideEndGO", p.rightFront->transform().position() + right * oASideDistance);
  p.rightRear = point("rightRearSideGO", centre + right * oASideOffset - ahead);
  p.rightRearEnd =
      point("rightRearSideEndGO", p.rightRear->transform().position() + right * oASideDistance);
  p.leftDirection = point("leftDirectionGO", p.leftEnd->transform().position() + left * oAWidth);
  p.rightDirection =
      point("rightDirectionGO", p.rightEnd->transform().position() + right * oAWidth);

  const auto length = [](const ObjectRef& a, const ObjectRef& b) {
    return Magnitude(b->transform().position() - a->transform().position());
  };
  m_leftRightDistanceLength = length(p.right, p.rightDirection);
  m_leftRightSideDistanceLength = length(p.centreRight, p.centreRightEnd);
  m_frontDistanceLength = Magnitude(p.end->transform().position() - eye);

  // A thin bar across the front of the car.
  if (Object* bar = car.FindChild("ViewPointCollider")) {
    bar->transform().SetLocalPosition(vp.localPosition() + Vec3{0, 0.1f, 0});
    bar->transform().SetRotation(self.rotation());
    bar->transform().SetLocalScale({2 * wheelX(frWheel) + 0.1f, 0.05f, 0.05f});
  }
}

void AIDriverController::CollectProbeTargets(bool frontOnly) {
  probeTargets_.clear();
  probeTargetsOnly_ = static_cast<bool>(CarDriver::instance);
  if (!probeTargetsOnly_) return;
  const std::span<const RigidBody* const> cars = CarDriver::instance->CarBodies();
  const RigidBody* own = OwnBody();
  // Room for the whole grid once, so a closer pack later allocates nothing.
  probeTargets_.reserve(cars.size());
  // Only the cars within the probes' reach: most of the time none is, and no probe is cast.
  // First the box of the probe points in the car's own frame, turned into the world's, which
  // needs none of their world places.
  const auto front = sensors_.front();
  const auto probed = sensors_.probed();
  const std::span<ObjectRef* const> points =
      frontOnly ? std::span<ObjectRef* const>(front) : std::span<ObjectRef* const>(probed);
  if (const LocalBox* box = ProbePointBox(points, frontOnly ? frontBox_ : probedBox_)) {
    const WorldPose car = transform().worldPose();
    const Vec3 mid = Scale(car.scale, (box->lo + box->hi) * 0.5f);
    const Vec3 half = Scale(car.scale, (box->hi - box->lo) * 0.5f);
    const Vec3 x = car.rotation * Vec3{half.x, 0, 0}, y = car.rotation * Vec3{0, half.y, 0},
               z = car.rotation * Vec3{0, 0, half.z};
    const float pad = kProbeBackOff + kReachSlack;
    const Vec3 reach{std::fabs(x.x) + std::fabs(y.x) + std::fabs(z.x) + pad,
                     std::fabs(x.y) + std::fabs(y.y) + std::fabs(z.y) + pad,
                     std::fabs(x.z) + std::fabs(y.z) + std::fabs(z.z) + pad};
    const Vec3 at = car.position + car.rotation * mid;
    // A car left here is nearly always within the points' own world box too: the casts'
    // bounds checks do the rest.
    scene().physics().BodiesInBox(at - reach, at + reach, cars, probeTargets_);
    std::erase(probeTargets_, own);
    return;
  }
  // Otherwise the box of the points' world places: every probe runs between two of them,
  // starting a back-off behind the first.
  Vec3 lo{}, hi{};
  bool any = false;
  const auto take = [&](const ObjectRef& point) {
    if (!point) return;
    const Vec3 at = point->transform().position();
    lo = any ? Min(lo, at) : at;
    hi = any ? Max(hi, at) : at;
    any = true;
  };
  for (const ObjectRef* point : points)
    take(*point);
  take(viewPoint);
  if (!any) return;
  const Vec3 reach{kProbeBackOff, kProbeBackOff, kProbeBackOff};
  scene().physics().BodiesInBox(lo - reach, hi + reach, cars, probeTargets_);
  std::erase(probeTargets_, own);
}

const AIDriverController::LocalBox* AIDriverController::ProbePointBox(
    std::span<ObjectRef* const> points, LocalBox& box) {
  std::uint64_t version = 0;
  const auto each = [&](auto&& f) {
    for (const ObjectRef* point : points) {
      if (*point) f((*point)->transform());
    }
    if (viewPoint) f(viewPoint->transform());
  };
  // A point's version moves with its local place and with a move to another parent.
  each([&](const Transform& t) { version = std::max(version, t.version()); });
  if (version != box.version) {
    box.version = version;
    bool first = true, children = true;
    each([&](const Transform& t) {
      children = children && t.parent() == &transform();
      box.lo = first ? t.localPosition() : Min(box.lo, t.localPosition());
      box.hi = first ? t.localPosition() : Max(box.hi, t.localPosition());
      first = false;
    });
    box.known = children && !first;
  }
  return box.known ? &box : nullptr;
}

float AIDriverController::Probe(const ObjectRef& from, const ObjectRef& to) {
  if (!from || !to || (probeTargetsOnly_ && probeTargets_.empty())) return 0;
  const Vec3 a = from->transform().position();
  const Vec3 b = to->transform().position();
  // Cast from a little behind the probe's start, inside the car, with the car itself ignored: a
  // probe that starts inside something the car is pressed against still sees it.
  const Vec3 from0 = a - Normalized(b - a) * kProbeBackOff;
  RaycastHit hit;
  PhysicsWorld& world = scene().physics();
  const bool found = probeTargetsOnly_
                         ? world.Linecast(from0, b, hit, probeTargets_, visibleLayers)
                         : world.Linecast(from0, b, hit, visibleLayers, false, OwnBody());
  if (!found) return 0;
  return std::max(hit.distance - kProbeBackOff, kTouching);
}

bool AIDriverController::ObstacleAvoidanceFrontDetection() {
  if (!viewPoint) return false;
  CollectProbeTargets(true);
  const Sensors& p = sensors_;
  return Probe(viewPoint, p.end) > 0 || Probe(p.left, p.leftEnd) > 0 ||
         Probe(p.right, p.rightEnd) > 0;
}

float AIDriverController::ObstacleAvoidanceSteering(bool& hitsObject) {
  hitsObject = false;
  if (!viewPoint || !sensors_.end) return 0;
  CollectProbeTargets(false);
  const Sensors& p = sensors_;
  ProbeReadings r;
  const auto nearest = [](float a, float b) {
    if (a == 0) return b;
    if (b == 0) return a;
    return std::min(a, b);
  };
  r.frontMin = nearest(nearest(Probe(viewPoint, p.end), Probe(p.left, p.leftEnd)),
                       Probe(p.right, p.rightEnd));
  r.frontContact = r.frontMin > 0;
  r.left = Probe(p.left, p.leftDirection);
  r.right = Probe(p.right, p.rightDirection);
  r.leftSide = nearest(Probe(p.leftFront, p.leftFrontEnd), Probe(p.leftRear, p.leftRearEnd));
  r.rightSide = nearest(Probe(p.rightFront, p.rightFrontEnd), Probe(p.rightRear, p.rightRearEnd));
  hitsObject = r.frontContact || r.left > 0 || r.right > 0 || r.leftSide > 0 || r.rightSide > 0;

  const SteeringChoice choice =
      SteeringDecision(r, {m_leftRightDistanceLength, m_leftRightSideDistanceLength},
                       m_currentMaxSteerAngle, steeringMode, steerAbsolute);
  if (choice.backAway) m_backwardDriving = true;
  float angle = choice.angle;
  if (!m_backwardDriving) {
    m_isBackwardDriving = false;
    return angle;
  }
  if (m_currentSpeed > kBackAwayStopBelow && !m_isBackwardDriving) {
    // Stop first, then reverse.
    if (aiPreMotor) {
      aiPreMotor->motorInput = 0;
      aiPreMotor->brakeInput = 1;
    }
  } else {
    if (aiPreMotor) {
      aiPreMotor->motorInput = kReverseMotor;
      aiPreMotor->brakeInput = 0;
    }
    m_isBackwardDriving = true;
    angle = -angle;  // reversing turns the car the other way
  }
  if (r.frontMin > kBackAwayUntil || r.frontMin == 0) m_backwardDriving = false;
  return angle;
}

void AIDriverController::SwitchOaMode(bool useOa) {
  useObstacleAvoidance = useOa;
  m_sqrDistanceToWaypoint = useOa ? m_sqrDistanceToWpOa : m_sqrDistanceToWpNoOa;
}

void AIDriverController::Update() {
  if (CarDriver::paused) return;
  CheckWP();
}

void AIDriverController::FixedUpdate() {
  if (CarDriver::paused) return;
  SpeedControl();
}

void AIDriverController::CheckWP() {
  const Reach reach =
      CheckReach(transform().position(), m_sqrDistanceToWaypoint, max_sqrDistanceToWaypoint);
  if (reach == Reach::Switched || reach == Reach::NoTarget) return;
  if (reach == Reach::Far && time().unscaledTime > wpTime + kOffTrackGrace) {
    wpTime += time().deltaTime;
    if (wpTime > kOffTrackSeconds) {
      wpTime = 0;
      auto* respawn = object().GetComponent<AIRespawnController>();
      if (respawn && !respawn->isStartingRespawn) {
        respawn->isStartingRespawn = true;
        respawn->Respawn();
      }
    }
    return;
  }
  wpTime = 0;
}

void AIDriverController::SpeedControl() {
  BrakeAssist(vc.get(), vsi.get(), kHelpBrakeRatio, kHelpBrakeScale);
  const RigidBody* body = OwnBody();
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
    if (ObstacleAvoidanceFrontDetection()) {
      m_isBraking = true;
      if (aiPreMotor) {
        aiPreMotor->motorInput = 0;
        aiPreMotor->brakeInput = 1;
      }
    } else {
      m_isBraking = false;
    }
  } else {
    bool hit = false;
    const float oa = ObstacleAvoidanceSteering(hit);
    if (hit) {
      // Past an obstacle the car may take its waypoints anywhere across the road.
      m_targetAngle = oa;
      m_sqrDistanceToWaypoint = m_sqrDistanceToWpOa;
    } else {
      m_targetAngle = std::clamp(wpAngle, -limit, limit);
      m_sqrDistanceToWaypoint = m_sqrDistanceToWpNoOa;
    }
  }

  currentAngle =
      ai_driver::MoveTowards(currentAngle, m_targetAngle, steeringSpeed * time().fixedDeltaTime);
  aiSteerAngle = std::clamp(currentAngle, -limit, limit);
  // No range left to steer in: a zero limit means straight ahead, not a division by zero.
  if (aiPreMotor) aiPreMotor->steerInput = limit > 0 ? aiSteerAngle / limit : 0.0f;
}

}  // namespace gridline
