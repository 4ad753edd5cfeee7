#include "content/car_holder_builder.hpp"

#include "ai/ai_driver_controller.hpp"
#include "ai/ai_driver_motor.hpp"
#include "ai/ai_motor_mapping.hpp"
#include "ai/ai_respawn_controller.hpp"
#include "ai/ai_waypoint_editor.hpp"
#include "ai/driver_controller.hpp"
#include "ai/show_controller_raycasts.hpp"
#include "ai/show_way_lines.hpp"
#include "ai/spline_path_waypoints.hpp"
#include "ai/view_point_behaviour.hpp"
#include "content/car_template_builder.hpp"
#include "content/layers.hpp"
#include "online/observable_script.hpp"
#include "platform/scene/object.hpp"
#include "platform/scene/scene.hpp"
#include "platform/vehicle/wheel_collider.hpp"
#include "race/car_holder.hpp"
#include "race/lap_counter.hpp"
#include "race/scene_names.hpp"
#include "vehicle/vehicle_standard_input.hpp"

namespace gridline {

namespace {

constexpr bool kObstacleAvoidance = true;
constexpr float kContactAreaRadius = 20;  // m

// The AI motor's wheel under a wheel collider's object, for its animation to turn. Nothing
// draws it: the drawn wheels are the template's, which WheelVisuals puts on the suspension.
Object& AddWheelMesh(Scene& scene, Object& wheel, float radius) {
  Object& mesh = scene.CreateObject("Mesh", &wheel);
  mesh.transform().SetLocalScale({0.3f, radius * 2, radius * 2});
  return mesh;
}

void AddRaceComponents(Scene& scene, Object& car, const CarSpec& spec) {
  // Component order is start order: the smoothing first, then the two trackers, then the
  // respawn controller that reads their lists.
  car.AddComponent<AIWaypointEditor>();
  car.AddComponent<SplinePathWaypoints>();
  auto& ai = car.AddComponent<AIDriverController>();
  ai.useObstacleAvoidance = kObstacleAvoidance;
  ai.viewPoint = ObjectRef(car.FindChild(names::kViewPoint));
  ai.flWheel = ObjectRef(car.FindChild("WheelFL"));
  ai.frWheel = ObjectRef(car.FindChild("WheelFR"));
  // The probes look for other cars: past the road and the walls, which the waypoints already
  // keep the car off (a wall seen in a bend would steer it away from the bend).
  ai.visibleLayers = kAllLayers & ~LayerBit(kTrackSurfaceLayer) & ~LayerBit(kTrackWallLayer) &
                     ~LayerBit(kTrackGroundLayer);
  // A car on its line passes its waypoints' centre points a few metres off; the wider radius
  // lets its target move on all the same.
  ai.wpContactAreaRadius = kContactAreaRadius;
  // The forward probes keep the component's 10 m: a longer reach (20 m was tried) sees the car
  // ahead in a queue long before it matters and steers round it into the walls, which cost
  // more wall hits and respawns over the ten tracks than the rear-end contacts it saves.
  car.AddComponent<DriverController>();
  car.AddComponent<AIMotorMapping>();
  auto& motor = car.AddComponent<AIDriverMotor>();
  const auto wheel = [&](const char* name, ObjectRef& mesh) -> WheelCollider* {
    Object* w = car.FindChild(name);
    if (!w) return nullptr;
    mesh = ObjectRef(&AddWheelMesh(scene, *w, spec.geometry.wheelRadius));
    return w->GetComponent<WheelCollider>();
  };
  motor.flWheelCollider = ComponentRef<WheelCollider>(wheel("WheelFL", motor.flWheel));
  motor.frWheelCollider = ComponentRef<WheelCollider>(wheel("WheelFR", motor.frWheel));
  wheel("WheelRL", motor.rlWheel);
  wheel("WheelRR", motor.rrWheel);
  car.AddComponent<LapCounter>().carName = spec.displayName;
  // Debug overlays, drawn only when a run asks for them.
  car.AddComponent<ShowWayLines>();
  car.AddComponent<ShowControllerRaycasts>();
  if (Object* view = car.FindChild(names::kViewPoint)) view->AddComponent<ViewPointBehaviour>();
  car.AddComponent<AIRespawnController>();
  car.AddComponent<VehicleStandardInput>();
  // The car's networked twin turns into another player's car on the machines it reaches.
  car.AddComponent<ObservableScript>();
}

}  // namespace

void BuildCarHolder(Scene& scene, const CarCatalog& cars) {
  Object& root = scene.CreateObject(names::kCarHolder);
  Object& templates = scene.CreateObject("CarTemplates", &root);
  templates.SetActive(false);
  std::vector<ObjectRef> list;
  for (const CarSpec& spec : cars.cars) {
    Object& car = BuildCarTemplate(scene, spec, &templates);
    AddRaceComponents(scene, car, spec);
    list.emplace_back(&car);
  }
  // The list goes in with the component: a second holder removes itself as it wakes, and
  // must not be touched after that.
  root.AddComponent<CarHolder>(std::move(list));
}

}  // namespace gridline
