/*
 * Gathers per-car figures and a list of located events for a race, by polling once per frame and
 * by a physics contact listener. Observe hooks the listener to the active scene, sets the race
 * time, then updates each slot's CarTally against its Watch, which holds what the previous frame
 * showed. OnContact relies on what the last Observe left: the racing flag and now_.
 */
#include "modes/race_tally.hpp"

#include <algorithm>

#include "ai/ai_driver_controller.hpp"
#include "ai/ai_respawn_controller.hpp"
#include "ai/driver_controller.hpp"
#include "content/layers.hpp"
#include "platform/engine/engine.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/scene/object.hpp"
#include "race/lap_counter.hpp"

namespace gridline {

namespace {

// The respawn controller's stuck radius (about 6.16 m), squared.
constexpr float kStuckSqrRadius = 38;

// The tracker that drives the car: the AI's when it is on, else the player's.
const WaypointTracker* TrackerOf(const CarParts& car) {
  if (const AIDriverController* ai = car.ai.get(); ai && ai->enabled()) return ai;
  return car.driver.get();
}

}  // namespace

RaceTally::RaceTally(std::size_t cars) : cars_(cars), watch_(cars) {}

int RaceTally::SlotOf(const void* object) {
  for (std::size_t i = 0; i < cars_.size(); ++i) {
    const CarParts* car = parts_.At(i);
    if (car && car->car.get() == object) return static_cast<int>(i);
  }
  return -1;
}

float RaceTally::LapFraction(int slot) {
  const CarParts* car = parts_.At(static_cast<std::size_t>(slot));
  const WaypointTracker* tracker = car ? TrackerOf(*car) : nullptr;
  if (!tracker || tracker->waypoints.empty()) return 0;
  return static_cast<float>(tracker->currentWaypoint) /
         static_cast<float>(tracker->waypoints.size());
}

void RaceTally::OnContact(const ContactBegin& contact) {
  const int slot = SlotOf(&contact.body->object());
  if (slot < 0 || !watch_[static_cast<std::size_t>(slot)].racing) return;
  CarTally& car = cars_[static_cast<std::size_t>(slot)];
  // A contact with another body counts only if that body is a car; walls are looked for only among
  // colliders without a body.
  if (contact.otherBody) {
    if (SlotOf(&contact.otherBody->object()) >= 0) ++car.carContacts;
    return;
  }
  if (!contact.otherCollider || contact.otherCollider->object().layer() != kTrackWallLayer) return;
  ++car.wallHits;
  events_.push_back({TallyEvent::Kind::WallHit, slot, now_, contact.point, LapFraction(slot)});
}

void RaceTally::Listen(Scene& scene) {
  listening_ = &scene;
  if (scene.hasPhysics())
    scene.physics().SetContactListener([this](const ContactBegin& c) { OnContact(c); });
}

void RaceTally::Observe(Engine& engine) {
  Scene& scene = engine.activeScene();
  // The listener sits in one scene's physics, so a scene change needs it set again.
  if (&scene != listening_) Listen(scene);
  const bool released = LapCounter::startTime > 0 && LapCounter::stime == 0;
  now_ = released ? engine.simulationTime() - LapCounter::startTime : 0;
  for (std::size_t i = 0; i < cars_.size(); ++i) {
    const CarParts* parts = parts_.At(i);
    if (!parts) continue;
    const Object* car = parts->car.get();
    CarTally& tally = cars_[i];
    Watch& w = watch_[i];
    const LapCounter* counter = parts->counter.get();
    const RigidBody* body = parts->body.get();
    const bool finished = counter && counter->totalLaps > 0 && counter->nLap > counter->totalLaps;
    const bool racing = released && body && !body->isKinematic() && !finished;
    const Vec3 position = car->transform().position();
    if (counter && counter->nLap != w.lap) {
      // w.racing is still the previous frame's, so the last lap counts too: with totalLaps 3, nLap
      // going from 3 to 4 makes racing false here, yet the lap is stored.
      if (w.racing && counter->nLap > w.lap) tally.laps.push_back(now_ - w.lapStart);
      w.lap = counter->nLap;
      w.lapStart = now_;
    }
    if (racing && !w.racing) w.lapStart = now_;
    // Outside the race the anchor follows the car, so waiting on the grid never counts as stuck.
    // While racing, 5 m from the anchor (25 < 38) lets the time run on, and 7 m (49) starts it
    // afresh.
    if (!racing || SqrMagnitude(position - w.anchor) >= kStuckSqrRadius) {
      w.anchor = position;
      w.anchorTime = now_;
    } else {
      tally.longestStuck = std::max(tally.longestStuck, now_ - w.anchorTime);
    }
    if (const AIRespawnController* respawn = parts->respawn.get()) {
      // Each respawn since the last frame, placed where the car stands after it.
      for (; w.respawnsSeen < respawn->respawnCount; ++w.respawnsSeen) {
        // The counters only say how many: if two respawns came and one moved the car, the first is
        // taken as the moved one.
        const bool moved = w.movedSeen < respawn->respawnMovedCount;
        if (moved) ++w.movedSeen;
        // Already marked as seen, so a respawn outside the race is not reported later.
        if (!racing && !w.racing) continue;
        ++tally.respawns;
        if (moved) ++tally.respawnsMoved;
        events_.push_back({TallyEvent::Kind::Respawn, static_cast<int>(i), now_, position,
                           LapFraction(static_cast<int>(i)), moved});
      }
    }
    // Set last, because the steps above compare with the previous frame's value.
    w.racing = racing;
  }
}

}  // namespace gridline
