#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/gui/ui_text.hpp"

// The names the game's scenes carry, spelled once: the builders in content/ make objects with
// them, the scene checks look for them, and the components find scenes, objects and cars by them.

namespace gridline::names {

// Whether `whole` is `parts` one after another: the paths below are checked against the names
// they are made of, so a renamed object cannot leave a stale path behind.
constexpr bool Concatenates(std::string_view whole, std::initializer_list<std::string_view> parts) {
  for (std::string_view part : parts) {
    if (!whole.starts_with(part)) return false;
    whole.remove_prefix(part.size());
  }
  return whole.empty();
}

// --- Scenes ---

inline constexpr const char* kGarageScene = "selectCars";
// "FTRACKS/Track<n>": the scene of track n.
std::string TrackSceneName(int number);

// --- Tags of the cars on the grid ---

inline constexpr const char* kPlayerTag = "Player";    // the player's own car
inline constexpr const char* kDeviceTag = "Device";    // an offline opponent
inline constexpr const char* kNetworkTag = "Network";  // another player's car in an online race

// --- Objects that outlive a scene ---

inline constexpr const char* kCarHolder = "CarHolder";  // the race's car templates
inline constexpr const char* kNetworkEngine = "NetworkEngine";
inline constexpr const char* kMusicController = "MusicController";

// --- Inside a car ---

// Just ahead of the nose: the AI's probes start here and the follow camera aims at it.
inline constexpr const char* kViewPoint = "ViewPoint";
// The floating label above the car and its 3D text, which shows the driver.
inline constexpr const char* kCarLabel = "Name";
inline constexpr const char* kCarLabelText = "New Text";
inline constexpr const char* kCarLabelTextPath = "Name/New Text";  // from the car
static_assert(Concatenates(kCarLabelTextPath, {kCarLabel, "/", kCarLabelText}));

// --- A track scene's roots ---

// The lap gate: a trigger across the road at the start line.
inline constexpr const char* kLapGate = "newlap";

// Where the AI holds its line through the tight bends: under "HoldLineZones", the triggers
// "HoldLineStart_<k>" at a zone's start and "HoldLineEnd_<k>" at its end.
inline constexpr const char* kHoldLineZones = "HoldLineZones";
// Off unless asked for: the exit and respawn buttons for trying a car on a track.
inline constexpr const char* kDeveloperOverlay = "DeveloperOverlay";

// The grid: the markers "SB_1" .. "SB_8" under "Ranks", where the cars spawn.
inline constexpr const char* kGridMarkers = "Ranks";
std::string GridMarkerName(int slot);  // "SB_<slot>"
std::string GridMarkerPath(int slot);  // "/Ranks/SB_<slot>"

// The two driving lines, containers of the waypoints "WP_1", "WP_2", ... A grid marker names
// its line by number: "Waypoints" + number.
inline constexpr const char* kWaypointLinePrefix = "Waypoints";
inline constexpr const char* kWaypointLine1 = "Waypoints1";
inline constexpr const char* kWaypointLine2 = "Waypoints2";
static_assert(Concatenates(kWaypointLine1, {kWaypointLinePrefix, "1"}));
static_assert(Concatenates(kWaypointLine2, {kWaypointLinePrefix, "2"}));
std::string WaypointLineName(int line);  // "Waypoints<line>"
// A waypoint editor names the chain without the separator; the waypoints carry it.
inline constexpr const char* kWaypointPreName = "WP";
inline constexpr const char* kWaypointPrefix = "WP_";
static_assert(Concatenates(kWaypointPrefix, {kWaypointPreName, "_"}));
std::string WaypointName(int number);  // "WP_<number>", counted from 1

// --- The race interface, under "/Canvas" (the garage's captions sit under a "Canvas" too) ---

inline constexpr const char* kCanvas = kCanvasName;  // the window draws what is under it
inline constexpr const char* kCanvasPath = "/Canvas";
static_assert(Concatenates(kCanvasPath, {"/", kCanvas}));

// The results board and its texts.
inline constexpr const char* kBoard = "Board";
inline constexpr const char* kBoardPath = "/Canvas/Board";
static_assert(Concatenates(kBoardPath, {kCanvasPath, "/", kBoard}));
inline constexpr const char* kBoardMessage = "Best";       // the message line
inline constexpr const char* kBoardCountdown = "Starter";  // the start countdown
inline constexpr const char* kBoardIntro = "Intro";        // the first race's overlay
// The four texts of board row 1 to 8: place and driver, car, time, reward.
std::string BoardPlaceText(int row);  // "Time<row>"
std::string BoardCarText(int row);    // "Time<row>a"
std::string BoardTimeText(int row);   // "Time<row>b"
std::string BoardBonusText(int row);  // "Bonus<row>"

// The captions over the race.
inline constexpr const char* kRaceClock = "Time";
inline constexpr const char* kRaceClockPath = "/Canvas/Time";
static_assert(Concatenates(kRaceClockPath, {kCanvasPath, "/", kRaceClock}));
inline constexpr const char* kRankCaption = "Rank";
inline constexpr const char* kRankCaptionPath = "/Canvas/Rank";
static_assert(Concatenates(kRankCaptionPath, {kCanvasPath, "/", kRankCaption}));
inline constexpr const char* kLapCaption = "Lap";
inline constexpr const char* kLapCaptionPath = "/Canvas/Lap";
static_assert(Concatenates(kLapCaptionPath, {kCanvasPath, "/", kLapCaption}));
inline constexpr const char* kPauseButton = "Pause";
// The wrong-way warning, hidden until a car is far off the track.
inline constexpr const char* kWrongWay = "Wrong";
inline constexpr const char* kWrongWayPath = "/Canvas/Wrong";
static_assert(Concatenates(kWrongWayPath, {kCanvasPath, "/", kWrongWay}));

// The in-race menu's switches, under "Menu".
inline constexpr const char* kMenu = "Menu";
inline constexpr const char* kSoundSwitch = "Sound";
inline constexpr const char* kMusicSwitch = "Music";
inline constexpr const char* kShadowSwitch = "Shadow";
inline constexpr const char* kExitButton = "Exit";  // back to the garage, no reward

}  // namespace gridline::names
