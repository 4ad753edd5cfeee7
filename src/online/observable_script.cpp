#include "online/observable_script.hpp"

#include "ai/ai_driver_controller.hpp"
#include "ai/ai_driver_motor.hpp"
#include "ai/ai_motor_mapping.hpp"
#include "ai/ai_respawn_controller.hpp"
#include "ai/driver_controller.hpp"
#include "ai/spline_path_waypoints.hpp"
#include "platform/engine/engine.hpp"
#include "platform/gui/ui_text.hpp"
#include "platform/log/log.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/scene/object.hpp"
#include "platform/vehicle/vehicle_physics.hpp"
#include "race/car_driver.hpp"
#include "race/car_naming.hpp"
#include "race/lap_counter.hpp"
#include "race/scene_names.hpp"
#include "vehicle/vehicle_standard_input.hpp"

namespace gridline {

namespace {

template <class T>
void Enable(Object& car, bool on) {
  if (auto* c = car.GetComponent<T>()) c->SetEnabled(on);
}

}  // namespace

void ObservableScript::OnNetworkInstantiate(int /*senderActor*/, bool byLocalClient) {
  // The local spawner set up its own cars.
  if (byLocalClient) return;
  Object& car = object();
  engine().log().Info("OnPhotonInstantiate " + car.name());
  car.SetTag(names::kNetworkTag);
  Enable<VehiclePhysics>(car, false);
  if (auto* tracker = car.GetComponent<DriverController>()) {
    tracker->SetEnabled(true);
    // The spawner names the waypoint line of a car's slot; a remote car's template names none.
    // Its progress is read against the centre line, which either line pairs with.
    tracker->m_waypointFolder = names::WaypointLineName(1);
  }
  auto* counter = car.GetComponent<LapCounter>();
  if (counter) {
    counter->SetEnabled(true);
    counter->AIDriven = false;
  }
  Enable<AIDriverController>(car, false);
  Enable<AIDriverMotor>(car, false);
  if (auto* vehicle = car.GetComponent<VehiclePhysics>()) {
    vehicle->SetTyreEffectsEnabled(false);
    vehicle->SetAudioEnabled(false);
  }
  Enable<VehicleStandardInput>(car, false);
  Enable<AIMotorMapping>(car, false);
  Enable<SplinePathWaypoints>(car, false);
  Enable<AIRespawnController>(car, false);
  // Its owner moves it: nothing here may push it.
  if (auto* body = car.GetComponent<RigidBody>()) body->SetKinematic(true);

  if (Object* label = car.FindChild(names::kCarLabelTextPath)) {
    if (auto* text = label->GetComponent<UIText>())
      text->SetText(NameLabel(counter ? counter->playerName : std::string("Player")));
  }
  CarDriver* driver = CarDriver::instance.get();
  if (!driver) return;
  for (std::size_t i = 0; i < driver->cars.size(); ++i) {
    if (driver->cars[i]) continue;
    driver->cars[i] = ObjectRef(&car);
    if (counter) counter->carindex = static_cast<int>(i);
    return;
  }
}

}  // namespace gridline
