#pragma once

#include <memory>

#include "content/track.hpp"
#include "content/track_meshes.hpp"

namespace gridline {

// A loaded track with its meshes, made once and shared by every load of its scene.
struct TrackAssets {
  Track track;
  TrackMeshes meshes;
};

std::shared_ptr<const TrackAssets> MakeTrackAssets(Track track);

}  // namespace gridline
