#pragma once

// A shipped track with a bigger grid, for the tests and benches of races beyond eight cars.
//
//     auto content = WithGridOf(*ShippedContent(), 9, 64);
//     options.track = 9;
//     options.cars = 64;

#include <memory>
#include <string>
#include <utility>

#include "content/game_scenes.hpp"
#include "content/track_assets.hpp"
#include "content/track_layout.hpp"
#include "platform/base/result.hpp"

namespace gridline::testing {

// `content` with track `track`'s grid replaced by `slots` markers: the slots take turns on the
// two lines, 4 m apart from 8 m behind the start line, so each line's cars stand 8 m apart.
inline Result<std::shared_ptr<const GameContent>> WithGridOf(const GameContent& content, int track,
                                                             int slots) {
  constexpr float kFront = 8, kStagger = 4;
  const auto index = static_cast<std::size_t>(track);
  TrackSpec spec = content.tracks.at(index)->track.spec;
  spec.grid.clear();
  for (int k = 1; k <= slots; ++k)
    spec.grid.push_back({k, 1 + (k - 1) % 2, kFront + kStagger * static_cast<float>(k - 1)});
  Result<TrackLayout> layout = BuildTrackLayout(spec);
  if (!layout) return Fail(layout.error());
  GameContent copy{content.cars, content.tracks, content.sounds};
  copy.tracks[index] = MakeTrackAssets(Track{std::move(spec), std::move(*layout)});
  return std::make_shared<const GameContent>(std::move(copy));
}

}  // namespace gridline::testing
