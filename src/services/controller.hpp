#pragma once

#include "platform/scene/component.hpp"
#include "platform/scene/object_ref.hpp"

namespace gridline {

// The gateway the garage launches races through, and where its rewarded videos and
// leaderboard go. One serves the whole run. The advert and leaderboard services are not
// connected yet: a video never plays (so it pays nothing) and the leaderboard stays closed.
class Controller : public Behaviour<Controller> {
 public:
  static inline ComponentRef<Controller> instance;
  static inline int nVideo = 0;  // rewarded videos asked for since the game started
  bool isSocial = false;         // the leaderboard sign-in has completed

  void Awake() override;

  // Loads track `track`'s scene and counts the launch in "nrate".
  void showAd(int track);
  void showRewardedVideo();
  void showLeaderboard();
  // Ignored until the sign-in has completed.
  void reportScore(int score);
};

}  // namespace gridline
