#pragma once

#include <string>

#include "ai/run_once_flag.hpp"
#include "ai/waypoint_lists.hpp"
#include "race/scene_names.hpp"

namespace gridline {

class Engine;
class Object;
class VehiclePhysics;
class VehicleStandardInput;

// Physics steps of brake assistance a new target waypoint with this speed hint asks for.
int BrakeSteps(int waypointSpeed, float stepsPerHint);
// Whether target index `current` of a chain of `count` lies on the final stretch of the lap.
bool OnFinalStretch(int current, int count);

// The part both trackers (AIDriverController, DriverController) share: which chain the car
// follows, its lists and its target on them. Each tracker adds its own driving on top.
class WaypointTracker : public WaypointLists {
 public:
  std::string m_waypointFolder = names::kWaypointLinePrefix;  // set per car by the race controller
  std::string m_waypointPreName = names::kWaypointPrefix;
  int currentWaypoint = 0;  // index in `waypoints` of the waypoint the car is heading for
  int prevWaypoint = 0;     // index of the waypoint passed last
  bool AIDriven = false;    // set by the race controller
  float wpTime = 0;         // s spent far from the track
  bool lapdone = false;     // on the lap's final stretch; the lap counter clears it
  int nBrakes = 0;          // physics steps of brake assistance still to request
  // Squared distances to the centre-line points of the target and the two after it; the
  // ranking reads them.
  float sqrMagnitude = 0, sqrMagnitude1 = 0, sqrMagnitude2 = 0;

  // Targets the next waypoint and takes its brake hint; flags the lap's final stretch.
  void NextWaypoint();
  bool waypointsStarted() const { return waypointsStarted_.done(); }

  // Where the car stands against its target, from the squared distances above.
  enum class Reach {
    Switched,  // within the switching radius of one of the three: the target moved on
    Far,       // farther than `farSqr` from all three
    Near,      // neither
    NoTarget,  // the target was past the chain's end and went back to the first waypoint
  };

 protected:
  // The start-up steps: the lists, then the target back to the first waypoint. Runs once,
  // from the tracker's Start or from whoever needs the lists before that.
  void StartWaypointsIn(Engine& engine);
  // Builds the four lists from m_waypointFolder, after every pending smoothing of the scene.
  void FillWaypointListIn(Engine& engine);
  // The look-ahead step both trackers run every frame: refreshes the three squared distances
  // from `position` and moves the target past whichever of the three lies within `switchSqr`.
  Reach CheckReach(Vec3 position, float switchSqr, float farSqr);
  // One physics step of the brake assistance the last target's hint asked for: above `ratio` of
  // its top speed the car is asked to brake with `scale` x that ratio.
  void BrakeAssist(const VehiclePhysics* vehicle, VehicleStandardInput* input, float ratio,
                   float scale);

  // Steps of brake assistance per unit of a negative speed hint (the AI and a human differ).
  float brakeStepsPerHint_ = 0.45f;

 private:
  RunOnceFlag waypointsStarted_;
};

}  // namespace gridline
