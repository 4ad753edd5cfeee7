/*
 * Loads the scene for a track and counts the launch; the video, leaderboard and score calls open
 * nothing.
 */
#include "services/controller.hpp"

#include "garage/profile_keys.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/single_instance.hpp"
#include "platform/prefs/prefs_store.hpp"
#include "race/scene_names.hpp"

namespace gridline {

void Controller::Awake() {
  ClaimSingleInstance(*this, instance);
}

void Controller::showAd(int track) {
  engine().LoadScene(names::TrackSceneName(track));
  // Without a prefs store the race still loads and only the count is skipped.
  if (PrefsStore* prefs = engine().prefs()) {
    prefs->AddInt(keys::kNRate.name, keys::kNRate.def, 1);
    prefs->Save();
  }
}

void Controller::showRewardedVideo() {
  ++nVideo;
  engine().log().Info("no rewarded video is available");
}

void Controller::showLeaderboard() {
  engine().log().Info("the leaderboard is not available");
}

void Controller::reportScore(int) {}

}  // namespace gridline
