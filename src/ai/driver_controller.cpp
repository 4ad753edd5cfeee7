#include "ai/driver_controller.hpp"

#include <string>

#include "ai/ai_respawn_controller.hpp"
#include "platform/engine/engine.hpp"
#include "platform/scene/object.hpp"
#include "platform/vehicle/vehicle_physics.hpp"
#include "race/car_driver.hpp"
#include "race/scene_names.hpp"
#include "vehicle/vehicle_standard_input.hpp"

namespace gridline {

namespace {

// The off-track check counts only once the run's clock is this far past `wpTime`. The start
// stores the clock there, but any frame that does not count resets the timer to 0, so in
// practice this holds back only the run's first 14 s.
constexpr float kOffTrackGrace = 14;
constexpr float kWarnAfter = 2;        // s far off before "Wrong" shows
constexpr float kRespawnAfter = 4.5f;  // s far off before the car is put back
// A human gets brake assistance from a higher speed on, and firmer, than the AI.
constexpr float kHelpBrakeRatio = 0.5f;
constexpr float kHelpBrakeScale = 1.25f;

Object* FindWrong(const Engine& engine) {
  Object* canvas = engine.Find(names::kCanvasPath);
  return canvas ? canvas->FindDescendant(names::kWrongWay) : nullptr;
}

}  // namespace

void DriverController::Start() {
  StartWaypoints();
  Object& car = object();
  respawn_ = ComponentRef<AIRespawnController>(car.GetComponent<AIRespawnController>());
  vc = ComponentRef<VehiclePhysics>(car.GetComponent<VehiclePhysics>());
  vsi = ComponentRef<VehicleStandardInput>(car.GetComponent<VehicleStandardInput>());
  currentWaypoint = 0;
  prevWaypoint = 0;
  wpTime = time().unscaledTime;
  wrong = ObjectRef(FindWrong(engine()));
}

void DriverController::Update() {
  if (CarDriver::paused) return;
  CheckWP();
}

void DriverController::FixedUpdate() {
  // Not gated by the pause flag; a race pause runs no physics step, so the count holds with it.
  BrakeAssist(vc.get(), vsi.get(), kHelpBrakeRatio, kHelpBrakeScale);
}

void DriverController::CheckWP() {
  const Reach reach =
      CheckReach(transform().position(), m_sqrDistanceToWaypoint, max_sqrDistanceToWaypoint);
  if (reach == Reach::Switched || reach == Reach::NoTarget) return;
  // A remote player's car is never warned or put back from here.
  if (object().CompareTag(names::kNetworkTag)) return;
  if (reach == Reach::Far && time().unscaledTime > wpTime + kOffTrackGrace) {
    if (!wrong) wrong = ObjectRef(FindWrong(engine()));
    wpTime += time().deltaTime;
    if (wpTime > kWarnAfter) ShowWrong(true);
    if (wpTime > kRespawnAfter) {
      ShowWrong(false);
      wpTime = 0;
      if (respawn_) respawn_->StartRespawn();
    }
    return;
  }
  wpTime = 0;
  ShowWrong(false);
}

void DriverController::SetWaypoint(int wp) {
  engine().log().Info("network respawn:" + std::to_string(wp));
  currentWaypoint = wp;
  prevWaypoint = wp;
}

void DriverController::ShowWrong(bool visible) {
  if (Object* w = wrong.get(); w && w->activeSelf() != visible) w->SetActive(visible);
}

}  // namespace gridline
