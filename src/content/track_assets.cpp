/*
 * Builds a track's meshes on the first request, once even if several threads ask together, and
 * returns the same object afterwards.
 */
#include "content/track_assets.hpp"

namespace gridline {

const TrackMeshes& TrackAssets::meshes() const {
  std::call_once(built_,
                 [this] { meshes_ = BuildTrackMeshes(track.layout, track.spec.ground.margin); });
  return meshes_;
}

std::shared_ptr<const TrackAssets> MakeTrackAssets(Track track) {
  return std::make_shared<const TrackAssets>(std::move(track));
}

}  // namespace gridline
