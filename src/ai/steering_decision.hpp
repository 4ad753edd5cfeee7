#pragma once

namespace gridline {

enum class SteeringMode;

// What the obstacle probes read, in metres from each probe's start; 0 means nothing was hit.
struct ProbeReadings {
  float leftSide = 0;   // nearer of the two left flank probes
  float rightSide = 0;  // nearer of the two right flank probes
  float left = 0;       // left diagonal
  float right = 0;      // right diagonal
  float frontMin = 0;   // nearest of the three forward probes
  bool frontContact = false;
};

// The probes' lengths, to weigh a reading by how near it is.
struct ProbeLengths {
  float diagonal = 0;
  float side = 0;
};

struct SteeringChoice {
  float angle = 0;        // degrees, negative to the left
  bool backAway = false;  // something is closer than 2 m straight ahead
};

// The avoidance rule tables: which way, and how far within `maxAngle`, to steer past what the
// probes see. `Cautious` also steers away from what is beside the car; `Tough` only from what
// is ahead of it. When both the left and the right rule apply, the right one wins.
SteeringChoice SteeringDecision(const ProbeReadings& r, const ProbeLengths& lengths, float maxAngle,
                                SteeringMode mode, bool steerAbsolute);

}  // namespace gridline
