#include "ai/ai_respawn_controller.hpp"

#include <string>

#include "online/network_engine.hpp"
#include "platform/engine/engine.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/scene/object.hpp"
#include "race/car_driver.hpp"
#include "race/lap_counter.hpp"

namespace gridline {

namespace {

constexpr float kStuckSqrRadius = 38;      // about 6.16 m
constexpr float kOccupiedSqrRadius = 256;  // another car within 16 m holds a waypoint
constexpr float kFreezeSeconds = 0.25f;
const Vec3 kCheckStart{0, 100, 0};

std::string VectorText(Vec3 v) {
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, "(%.2f, %.2f, %.2f)", v.x, v.y, v.z);
  return buffer;
}

// Whether a car of the race other than `self` is near `point`.
bool Occupied(const Object& self, Vec3 point) {
  if (!CarDriver::instance) return false;
  for (const ObjectRef& ref : CarDriver::instance->cars) {
    const Object* car = ref.get();
    if (!car || car->name() == self.name()) continue;
    if (SqrMagnitude(car->transform().position() - point) < kOccupiedSqrRadius) return true;
  }
  return false;
}

}  // namespace

void AIRespawnController::Start() {
  Object& car = object();
  aiDriverControllerScript =
      ComponentRef<AIDriverController>(car.GetComponent<AIDriverController>());
  DriverControllerScript = ComponentRef<DriverController>(car.GetComponent<DriverController>());
  n_same_pos = -2;
  com_old_pos = kCheckStart;
  if (AIDrivenCar() || !DriverControllerScript) return;
  // A human driver is put back on the centre line: its container's waypoints move there, and
  // so do those of every AI car following the same container.
  DriverController& dc = *DriverControllerScript;
  for (std::size_t i = 0; i < dc.waypoints.size() && i < dc.wp0.size(); ++i) {
    if (Object* w = dc.waypoints[i].get()) {
      w->transform().SetPosition(dc.wp0[i]);
      engine().log().Info("PLayer WP0:" + VectorText(dc.wp0[i]));
    }
  }
}

const std::vector<ObjectRef>* AIRespawnController::waypoints() const {
  if (AIDrivenCar())
    return aiDriverControllerScript ? &aiDriverControllerScript->waypoints : nullptr;
  return DriverControllerScript ? &DriverControllerScript->waypoints : nullptr;
}

int AIRespawnController::TrackerWaypoint() const {
  if (AIDrivenCar())
    return aiDriverControllerScript ? aiDriverControllerScript->currentWaypoint : -1;
  return DriverControllerScript ? DriverControllerScript->currentWaypoint : -1;
}

void AIRespawnController::Update() {
  if (CarDriver::paused) return;
  if (!IsCorrectMoving() && !isStartingRespawn) {
    isStartingRespawn = true;
    Respawn();
  }
}

bool AIRespawnController::IsCorrectMoving() {
  const Vec3 position = transform().position();
  // The countdown holds every car on the grid, so no car is stuck during it.
  if (SqrMagnitude(position - com_old_pos) >= kStuckSqrRadius || LapCounter::stime != 0) {
    com_old_pos = position;
    n_same_pos = 0;
    return true;
  }
  n_same_pos += time().deltaTime;
  if (n_same_pos < timeTillRespawn) return true;
  engine().log().Info("n_same_pos:" + std::to_string(n_same_pos));
  com_old_pos = position;
  n_same_pos = 0;
  return false;
}

void AIRespawnController::StartRespawn() {
  if (isStartingRespawn) return;
  isStartingRespawn = true;
  Respawn();
}

void AIRespawnController::Respawn() {
  Freeze(kFreezeSeconds);
  const std::vector<ObjectRef>* list = waypoints();
  int wp = TrackerWaypoint();
  if (wp <= 1) {
    if (auto* counter = object().GetComponent<LapCounter>()) counter->OnRespawnLap();
  }
  const int n = list ? static_cast<int>(list->size()) : 0;
  // An empty chain, or a target past its end, leaves nowhere to go.
  if (wp < 0 || wp >= n) {
    isStartingRespawn = false;
    return;
  }
  const auto at = [&](int i) { return (*list)[static_cast<std::size_t>(i)].get(); };
  Object* candidate = at(wp);
  bool occupied = !candidate || Occupied(object(), candidate->transform().position());
  if (occupied) {
    wp = wp == 0 ? n - 1 : wp - 1;
    candidate = at(wp);
    occupied = !candidate || Occupied(object(), candidate->transform().position());
  }
  currentRespawnPoint = ObjectRef(candidate);
  const auto* body = object().GetComponent<RigidBody>();
  const bool held = body && body->isKinematic();  // on the grid before the start
  if (!held) ++respawnCount;
  if (!occupied && candidate && !held) {
    ++respawnMovedCount;
    if (id != -1) {
      if (NetworkEngine* net = NetworkEngine::instance.get()) net->SendRespawn(id, wp);
    }
    const Transform& point = candidate->transform();
    transform().SetPositionAndRotation(point.position() + Vec3{0, heightOffset, 0},
                                       point.rotation());
    if (AIDrivenCar() && aiDriverControllerScript) {
      aiDriverControllerScript->aiSteerAngle = 0;
      aiDriverControllerScript->currentAngle = 0;
    }
  }
  isStartingRespawn = false;
}

void AIRespawnController::Freeze(float seconds) {
  auto* body = object().GetComponent<RigidBody>();
  if (!body || body->isKinematic()) return;
  body->SetFreezeRotation(true);
  body->SetVelocity({});
  ComponentRef<RigidBody> held(body);
  // Seconds of driving: a race pause holds the lock with the rest of the simulation.
  engine().ScheduleRoutine(
      *this, seconds,
      [held] {
        if (RigidBody* b = held.get()) b->SetFreezeRotation(false);
      },
      RoutineClock::Simulation);
}

}  // namespace gridline
