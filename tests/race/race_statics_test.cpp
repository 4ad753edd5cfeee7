/*
 * Checks that ResetRaceStatics puts the game's static data back to its values at program start,
 * from two sides. A table pairs each static's name with a way to compare it with its start value
 * and a way to change it; the first test runs a race, changes all entries, resets and compares.
 * The second reads the game's headers as text and matches the statics declared there against the
 * table's names, so one that is added but not listed fails the test. A new static therefore needs
 * a line in the reset and one in the table, and a new type of static may need its own Same or
 * Change.
 */
#include "race/race_statics.hpp"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "ai/ai_driver_controller.hpp"
#include "ai/spline_path_waypoints.hpp"
#include "garage/camera_control.hpp"
#include "garage/rate_manager.hpp"
#include "garage/slide_menu.hpp"
#include "online/network_engine.hpp"
#include "race/board_texts.hpp"
#include "race/car_driver.hpp"
#include "race/car_holder.hpp"
#include "race/lap_counter.hpp"
#include "race/music_controller.hpp"
#include "race_fixture.hpp"
#include "services/controller.hpp"
#include "vehicle/car_control.hpp"

namespace gridline::testing {
namespace {

namespace fs = std::filesystem;

// ---- A static: its value at program start, and some other value --------------------------------

template <class T>
bool Same(const T& a, const T& b) {
  return a == b;
}
// As a non-template, this overload wins over the template above for a ResultsTable. Comparing
// sizes is enough only because the start value has no rows.
bool Same(const ResultsTable& a, const ResultsTable& b) {
  return a.size() == b.size();  // the table starts empty
}

// Handles get a live target: a component on `scratch`, an inactive object, so none of them wakes.
void Change(bool& v, Object&) {
  v = !v;
}
void Change(int& v, Object&) {
  ++v;
}
void Change(float& v, Object&) {
  v += 1;
}
void Change(std::string& v, Object&) {
  v += "x";
}
// The longer vector cannot equal the start copy, whatever the race left in it. The element type
// must accept a 1 in braces.
template <class T>
void Change(std::vector<T>& v, Object&) {
  v.push_back(T{1});
}
void Change(ResultsTable& v, Object&) {
  v = NewResultsTable(CarDriver::totalCars);
}
void Change(ObjectRef& v, Object& scratch) {
  v = ObjectRef(&scratch);
}
// A handle the race has bound and that is still live already differs from an empty start, so only
// an empty one is given a new component.
template <class T>
void Change(ComponentRef<T>& v, Object& scratch) {
  if (!v) v = ComponentRef<T>(&scratch.AddComponent<T>());
}
// Changes each element with the overload for its type. It stands below those overloads because a
// template's plain name lookup sees only what is declared before it.
template <class T, std::size_t N>
void Change(std::array<T, N>& v, Object& scratch) {
  for (T& e : v)
    Change(e, scratch);
}

// Hides the static's type behind two functions, so that one table can hold flags, numbers, texts
// and handles alike.
struct Static {
  std::string name;  // as its header declares it: "CarDriver::autoplay"
  std::function<bool()> atStart;
  std::function<void(Object&)> change;
};

// `start` is a copy taken when Watch runs, while `var` is held by reference and read afresh at
// each check. If an int holds 3 at that moment, a change makes it 4 and atStart is false until the
// reset brings back 3.
template <class T>
Static Watch(std::string name, T& var) {
  return {std::move(name), [&var, start = var] { return Same(var, start); },
          [&var](Object& scratch) { Change(var, scratch); }};
}

// Every static of the game. Built before main, so `start` is each one's value at program start.
const std::vector<Static> kStatics = {
    Watch("CarDriver::instance", CarDriver::instance),
    Watch("CarDriver::autoplay", CarDriver::autoplay),
    Watch("CarDriver::totalCars", CarDriver::totalCars),
    Watch("CarDriver::gridCars", CarDriver::gridCars),
    Watch("CarDriver::carPlayer", CarDriver::carPlayer),
    Watch("CarDriver::online", CarDriver::online),
    Watch("CarDriver::startMulti", CarDriver::startMulti),
    Watch("CarDriver::rk", CarDriver::rk),
    Watch("CarDriver::nDeviceCars", CarDriver::nDeviceCars),
    Watch("CarDriver::paused", CarDriver::paused),
    Watch("CarDriver::soundon", CarDriver::soundon),
    Watch("CarDriver::musicon", CarDriver::musicon),
    Watch("CarDriver::shadowon", CarDriver::shadowon),
    Watch("CarDriver::left", CarDriver::left),
    Watch("CarDriver::right", CarDriver::right),
    Watch("CarDriver::brake", CarDriver::brake),
    Watch("CarDriver::leftx", CarDriver::leftx),
    Watch("CarDriver::lefty", CarDriver::lefty),
    Watch("CarDriver::rightx", CarDriver::rightx),
    Watch("CarDriver::righty", CarDriver::righty),
    Watch("CarDriver::brakex", CarDriver::brakex),
    Watch("CarDriver::brakey", CarDriver::brakey),
    Watch("BoardTexts::btimeText", BoardTexts::btimeText),
    Watch("BoardTexts::time1Text", BoardTexts::time1Text),
    Watch("BoardTexts::time1aText", BoardTexts::time1aText),
    Watch("BoardTexts::time1bText", BoardTexts::time1bText),
    Watch("BoardTexts::bonusText", BoardTexts::bonusText),
    Watch("BoardTexts::startText", BoardTexts::startText),
    Watch("BoardTexts::intro", BoardTexts::intro),
    Watch("LapCounter::startTime", LapCounter::startTime),
    Watch("LapCounter::lapsTime", LapCounter::lapsTime),
    Watch("LapCounter::results", LapCounter::results),
    Watch("LapCounter::nfinish", LapCounter::nfinish),
    Watch("LapCounter::endtime", LapCounter::endtime),
    Watch("LapCounter::finished", LapCounter::finished),
    Watch("LapCounter::stime", LapCounter::stime),
    Watch("LapCounter::itime", LapCounter::itime),
    Watch("CarHolder::instance", CarHolder::instance),
    Watch("MusicController::instance", MusicController::instance),
    Watch("NetworkEngine::instance", NetworkEngine::instance),
    Watch("NetworkEngine::next", NetworkEngine::next),
    Watch("NetworkEngine::raceStarted", NetworkEngine::raceStarted),
    Watch("SlideMenu::instance", SlideMenu::instance),
    Watch("SlideMenu::next", SlideMenu::next),
    Watch("SlideMenu::inGame", SlideMenu::inGame),
    Watch("SlideMenu::credits", SlideMenu::credits),
    Watch("SlideMenu::score", SlideMenu::score),
    Watch("SlideMenu::tracksPlayed", SlideMenu::tracksPlayed),
    Watch("SlideMenu::nextRace", SlideMenu::nextRace),
    Watch("RateManager::instance", RateManager::instance),
    Watch("RateManager::msgs", RateManager::msgs),
    Watch("Controller::instance", Controller::instance),
    Watch("Controller::nVideo", Controller::nVideo),
    Watch("CameraControl::target", CameraControl::target),
    Watch("AIDriverController::m_sqrDistanceToWaypoint",
          AIDriverController::m_sqrDistanceToWaypoint),
    Watch("AIDriverController::max_sqrDistanceToWaypoint",
          AIDriverController::max_sqrDistanceToWaypoint),
    Watch("SplinePathWaypoints::folder1", SplinePathWaypoints::folder1),
    Watch("SplinePathWaypoints::folder2", SplinePathWaypoints::folder2),
    Watch("SplinePathWaypoints::folder1Container", SplinePathWaypoints::folder1Container),
    Watch("SplinePathWaypoints::folder2Container", SplinePathWaypoints::folder2Container),
    Watch("CarControl::size", CarControl::size),
    Watch("CarControl::brake", CarControl::brake),
};

TEST(RaceStatics, EveryStaticIsBackAtItsStartAfterARace) {
  RaceFixture race({.track = 0, .car = 0});
  race.RunCountdown();
  race.engine.RunFrames(300);
  // What the race did not touch is changed by hand, so no entry passes for want of a change.
  Object& scratch = race.engine.CreateObject("Scratch");
  // Must come before the first change: a component added to an active object would wake and could
  // touch the very statics under test.
  scratch.SetActive(false);
  for (const Static& s : kStatics) {
    s.change(scratch);
    EXPECT_FALSE(s.atStart()) << s.name << " did not change";
  }

  // Called while the race and the scratch object still live. After their end a handle could read
  // as empty because its target died, not because it was reset.
  ResetRaceStatics();
  for (const Static& s : kStatics)
    EXPECT_TRUE(s.atStart()) << s.name << " is not reset by ResetRaceStatics";
}

// ---- The table holds every static ---------------------------------------------------------------

// "Class::name" of every `static inline` data member in the headers of the game's folders (the
// way the game declares its statics), found by reading the sources.
std::set<std::string> DeclaredStatics(const fs::path& src) {
  // A line with a semicolon does not match, so a forward declaration does not change the class
  // that the following statics are counted to.
  static const std::regex classLine(R"(^\s*(?:class|struct)\s+(\w+)[^;]*$)");
  // The declaration has to begin and end on one line to be found.
  static const std::regex staticLine(R"(^\s*static\s+inline\s+(.*);)");
  static const std::regex templateArgs(R"(<[^<>]*>)");
  static const std::regex lastName(R"((\w+)\s*$)");
  std::set<std::string> found;
  for (const char* folder : {"race", "ai", "vehicle", "garage", "online", "services"}) {
    for (const auto& entry : fs::recursive_directory_iterator(src / folder)) {
      if (entry.path().extension() != ".hpp") continue;
      std::ifstream in(entry.path());
      std::string cls;
      for (std::string line; std::getline(in, line);) {
        line = line.substr(0, line.find("//"));
        std::smatch m;
        if (std::regex_search(line, m, classLine)) cls = m[1];
        if (!std::regex_search(line, m, staticLine)) continue;
        std::string decl = m[1];
        if (decl.find("constexpr") != std::string::npos) continue;
        // Each pass removes the innermost brackets, until a pass changes nothing:
        // "std::array<ComponentRef<UIText>, 3> x" becomes "std::array<ComponentRef, 3> x", then
        // "std::array x". This also takes away commas that do not separate declarators.
        for (std::string bare; (bare = std::regex_replace(decl, templateArgs, "")) != decl;)
          decl = bare;
        // Tested only after the template arguments are gone, so a "std::function<void()> f" still
        // counts as data.
        if (decl.find('(') != std::string::npos) continue;  // a function
        // "float leftx = 0, lefty = 0": each declarator's name ends before its initialiser.
        std::size_t from = 0;
        // For the example, the comma is at 15 and the first part, cut at its "=", yields leftx.
        // The second runs from 16 to the end at 26 and yields lefty; `from` is then 27 and the
        // loop ends.
        while (from <= decl.size()) {
          std::size_t comma = decl.find(',', from);
          if (comma == std::string::npos) comma = decl.size();
          std::string part = decl.substr(from, comma - from);
          part = part.substr(0, part.find_first_of("={"));
          if (std::regex_search(part, m, lastName)) found.insert(cls + "::" + std::string(m[1]));
          from = comma + 1;
        }
      }
    }
  }
  return found;
}

TEST(RaceStatics, TheTableHoldsEveryStaticOfTheGame) {
  // Three steps up from this source file, past tests/race and tests, lead to the project's root.
  // The test needs the sources in place when it runs, which the next line checks before the scan.
  const fs::path src = fs::path(__FILE__).parent_path().parent_path().parent_path() / "src";
  ASSERT_TRUE(fs::is_directory(src / "race")) << src;
  std::set<std::string> listed;
  for (const Static& s : kStatics)
    EXPECT_TRUE(listed.insert(s.name).second) << s.name << " is listed twice";
  // The text tables outlive every race: the garage fills them, any race may read them.
  const std::set<std::string> processLong = {"Local::loc", "Local::size"};
  const std::set<std::string> declared = DeclaredStatics(src);
  // An exception whose static was renamed or removed is reported too, so the list of exceptions
  // cannot go stale.
  for (const std::string& name : processLong)
    EXPECT_TRUE(declared.contains(name)) << name << " is listed as lasting but not declared";
  for (const std::string& name : declared)
    EXPECT_TRUE(listed.contains(name) || processLong.contains(name))
        << name << " is a static of the game: reset it in ResetRaceStatics and list it here";
  for (const std::string& name : listed)
    EXPECT_TRUE(declared.contains(name)) << name << " is listed but not declared";
}

}  // namespace
}  // namespace gridline::testing
