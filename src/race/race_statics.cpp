/*
 * Assigns start values to static members of the race, online, garage, AI and vehicle classes, one
 * class after another. Statics live as long as the process, so without this a second race would
 * begin with whatever the first one left.
 */
#include "race/race_statics.hpp"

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
#include "services/controller.hpp"
#include "vehicle/car_control.hpp"

namespace gridline {

void ResetRaceStatics() {
  CarDriver::totalCars = CarDriver::kRoomCars;
  CarDriver::gridCars = CarDriver::kRoomCars;
  CarDriver::instance = {};
  CarDriver::autoplay = true;
  CarDriver::carPlayer = 2;
  CarDriver::online = false;
  CarDriver::startMulti = false;
  CarDriver::rk = 0;
  CarDriver::nDeviceCars = 0;
  CarDriver::paused = false;
  CarDriver::soundon = true;
  CarDriver::musicon = true;
  CarDriver::shadowon = true;
  // An input still held when one race ends would otherwise be set when the next begins.
  CarDriver::left = CarDriver::right = CarDriver::brake = 0;
  CarDriver::leftx = CarDriver::lefty = 0;
  CarDriver::rightx = CarDriver::righty = 0;
  CarDriver::brakex = CarDriver::brakey = 0;

  // Empty handles, so that none still refers to a text on an earlier race's board.
  BoardTexts::btimeText = {};
  BoardTexts::time1Text = {};
  BoardTexts::time1aText = {};
  BoardTexts::time1bText = {};
  BoardTexts::bonusText = {};
  BoardTexts::startText = {};
  BoardTexts::intro = {};

  LapCounter::startTime = 0;
  // The lists are emptied along with the counters, or entries of the last race would mix with
  // those of the next.
  LapCounter::lapsTime.clear();
  LapCounter::results.clear();
  LapCounter::nfinish = 0;
  LapCounter::endtime = 0;
  LapCounter::finished = false;
  LapCounter::stime = 0;
  LapCounter::itime = 0;

  CarHolder::instance = {};
  // With the instance empty, the next MusicController can claim the place in Awake; otherwise it
  // might count as a later one and remove itself.
  MusicController::instance = {};

  NetworkEngine::instance = {};
  NetworkEngine::next = -1;
  NetworkEngine::raceStarted = false;

  SlideMenu::instance = {};
  SlideMenu::next = 0;
  SlideMenu::inGame = false;
  SlideMenu::credits = 0;
  SlideMenu::score = 0;
  SlideMenu::tracksPlayed.clear();
  SlideMenu::nextRace = 0;
  RateManager::instance = {};
  RateManager::msgs = {"Remind Later", "Send Us Feedback", "Rate Now"};
  Controller::instance = {};
  Controller::nVideo = 0;
  CameraControl::target = {};

  // Both are squared distances: their roots are about 34.6 and 189.7.
  AIDriverController::m_sqrDistanceToWaypoint = 1200;
  AIDriverController::max_sqrDistanceToWaypoint = 36000;
  // The folders and their containers are reset together, so neither is left describing a track the
  // other has forgotten.
  SplinePathWaypoints::folder1.clear();
  SplinePathWaypoints::folder2.clear();
  SplinePathWaypoints::folder1Container = {};
  SplinePathWaypoints::folder2Container = {};

  CarControl::size = 1;
  CarControl::brake = 0;
}

}  // namespace gridline
