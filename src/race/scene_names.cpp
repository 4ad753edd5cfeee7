/*
 * Builds numbered object names and scene paths from a fixed prefix and a plain decimal number. The
 * grid marker path and the board's car and time names extend the shorter names, so a change to
 * those carries through.
 */
#include "race/scene_names.hpp"

namespace gridline::names {

std::string TrackSceneName(int number) {
  return "FTRACKS/Track" + std::to_string(number);
}

std::string GridMarkerName(int slot) {
  return "SB_" + std::to_string(slot);
}

std::string GridMarkerPath(int slot) {
  // The first piece must be a std::string, because + cannot join two C strings.
  return std::string("/") + kGridMarkers + "/" + GridMarkerName(slot);
}

std::string WaypointLineName(int line) {
  return kWaypointLinePrefix + std::to_string(line);
}

std::string WaypointName(int number) {
  return kWaypointPrefix + std::to_string(number);
}

std::string BoardPlaceText(int row) {
  return "Time" + std::to_string(row);
}

std::string BoardCarText(int row) {
  return BoardPlaceText(row) + "a";
}

std::string BoardTimeText(int row) {
  return BoardPlaceText(row) + "b";
}

std::string BoardBonusText(int row) {
  return "Bonus" + std::to_string(row);
}

}  // namespace gridline::names
