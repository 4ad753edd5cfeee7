#pragma once

#include <cstdint>
#include <string>

namespace gridline {

struct RaceOutcome;

// One number for everything a race decided: the board, the results table, the race time and
// every car's laps, final pose and velocity, bit for bit. Two runs of the same race give the
// same fingerprint; any change to how a race drives changes it.
std::uint64_t RaceFingerprint(const RaceOutcome& outcome);

// The fingerprint as 16 hex digits.
std::string FingerprintText(std::uint64_t fingerprint);

}  // namespace gridline
