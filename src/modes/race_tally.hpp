#pragma once

#include <cstddef>
#include <vector>

#include "platform/math/vec3.hpp"
#include "race/car_parts.hpp"

namespace gridline {

class Engine;
class Scene;
struct ContactBegin;

// What happened to one car during a race, beyond the board: the figures race reports are made
// of. "Racing" runs from the car's release at the end of the countdown to its finish (or the
// end of the race for a car that never finished).
struct CarTally {
  int wallHits = 0;         // contacts begun with a wall
  int carContacts = 0;      // contacts begun with another car
  int respawns = 0;         // respawns begun while racing (stuck, or lost far from the track)
  int respawnsMoved = 0;    // of those, the ones that put the car back (the others found both
                            // candidate waypoints held by other cars)
  float longestStuck = 0;   // s: longest stretch spent within the stuck radius while racing
  std::vector<float> laps;  // s: each completed lap
};

// One wall hit or respawn, where it happened: for finding where on a lap the trouble is.
struct TallyEvent {
  enum class Kind { WallHit, Respawn };
  Kind kind = Kind::WallHit;
  int car = 0;            // grid slot, 0-based
  float raceTime = 0;     // s since the release
  Vec3 position{};        // the car's position (a wall hit: the contact point)
  float lapFraction = 0;  // 0 to 1: the car's target waypoint over the lap's waypoints
  bool moved = false;     // respawns: the car was put back
};

// Watches a race frame by frame: call Observe after every engine frame. It listens to the
// track's physics for contacts and reads the cars' respawn controllers, lap counters and
// trackers; it changes nothing in the race.
class RaceTally {
 public:
  explicit RaceTally(std::size_t cars);
  RaceTally(const RaceTally&) = delete;
  RaceTally& operator=(const RaceTally&) = delete;

  void Observe(Engine& engine);

  const std::vector<CarTally>& cars() const { return cars_; }
  const std::vector<TallyEvent>& events() const { return events_; }

 private:
  struct Watch {
    Vec3 anchor{};
    float anchorTime = 0;
    bool racing = false;
    int respawnsSeen = 0, movedSeen = 0;
    int lap = 0;
    float lapStart = 0;
  };

  void OnContact(const ContactBegin& contact);
  void Listen(Scene& scene);
  int SlotOf(const void* object);
  float LapFraction(int slot);

  std::vector<CarTally> cars_;
  std::vector<Watch> watch_;
  CarPartsBySlot parts_;
  std::vector<TallyEvent> events_;
  Scene* listening_ = nullptr;
  float now_ = 0;  // race time of the frame being observed
};

}  // namespace gridline
