#pragma once

#include <cmath>
#include <numbers>
#include <string>

#include "ai/ai_driver_controller.hpp"
#include "ai/ai_waypoint.hpp"
#include "ai/ai_waypoint_editor.hpp"
#include "ai/driver_controller.hpp"
#include "ai/set_start_position.hpp"
#include "ai/spline_path_waypoints.hpp"
#include "platform/graphics/mesh_renderer.hpp"
#include "platform/scene/scene.hpp"
#include "platform/scene_fixture.hpp"

namespace gridline::testing {

// Point i of `count` evenly spaced on a circle of `radius` m around the origin, counter-clockwise
// seen from above, starting on the +x axis.
inline Vec3 CirclePoint(float radius, int i, int count) {
  const float a =
      2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(count);
  return {radius * std::cos(a), 0, radius * std::sin(a)};
}

inline Object& AddWaypoint(Scene& scene, Object& container, std::string name, Vec3 position) {
  Object& w = scene.CreateObject(std::move(name), &container);
  w.transform().SetLocalPosition(position);
  w.AddComponent<AIWaypoint>();
  w.AddComponent<MeshRenderer>();
  return w;
}

// A root container named `name` holding `count` waypoints preName + 1 ... on a circle.
inline Object& MakeContainer(Scene& scene, const std::string& name, int count, float radius,
                             const std::string& preName = "WP_") {
  Object& c = scene.CreateObject(name);
  for (int i = 1; i <= count; ++i)
    AddWaypoint(scene, c, preName + std::to_string(i), CirclePoint(radius, i - 1, count));
  return c;
}

// The usual track: the two driving lines as concentric circles, 10 m apart.
inline void MakeTrack(Scene& scene, int count1, int count2 = -1) {
  MakeContainer(scene, "Waypoints1", count1, 100);
  MakeContainer(scene, "Waypoints2", count2 < 0 ? count1 : count2, 110);
}

inline Object& Waypoint(Engine& e, const std::string& container, int number) {
  Object* o = e.Find("/" + container + "/WP_" + std::to_string(number));
  EXPECT_NE(o, nullptr) << container << " WP_" << number;
  return *o;
}

struct CarOptions {
  std::string folder = "Waypoints1";  // the trackers' chain and the smoothed container
  bool spline = true;
  bool startPosition = false;
};

// A car as the templates build it: the waypoint settings, then the components in the order
// they start.
struct Car {
  Object* object = nullptr;
  AIWaypointEditor* editor = nullptr;
  SplinePathWaypoints* spline = nullptr;
  AIDriverController* ai = nullptr;
  DriverController* driver = nullptr;
  SetStartPosition* start = nullptr;
};

inline Car MakeCar(Scene& scene, std::string name, const CarOptions& options = {}) {
  Car car;
  car.object = &scene.CreateObject(std::move(name));
  car.editor = &car.object->AddComponent<AIWaypointEditor>();
  car.editor->folderName = options.folder;
  if (options.spline) car.spline = &car.object->AddComponent<SplinePathWaypoints>();
  car.ai = &car.object->AddComponent<AIDriverController>();
  car.ai->m_waypointFolder = options.folder;
  car.driver = &car.object->AddComponent<DriverController>();
  car.driver->m_waypointFolder = options.folder;
  if (options.startPosition) car.start = &car.object->AddComponent<SetStartPosition>();
  return car;
}

inline int ChildrenNamed(const Object& container, std::string_view prefix) {
  int n = 0;
  for (std::size_t i = 0; i < container.childCount(); ++i) {
    if (container.child(i).name().starts_with(prefix)) ++n;
  }
  return n;
}

}  // namespace gridline::testing
