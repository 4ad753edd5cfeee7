#pragma once

#include <string>

namespace gridline {

class Scene;

// Checks that a built track scene holds everything the race finds by name: both waypoint
// containers with gap-free chains of equal length, the eight grid markers with their lines, the
// lap gate as a trigger that casts skip, and the interface texts. Returns "" when all is there,
// else one line "<source>: <what>: <problem>".
std::string CheckTrackScene(const Scene& scene, const std::string& source);

}  // namespace gridline
