#include "content/track_assets.hpp"

namespace gridline {

std::shared_ptr<const TrackAssets> MakeTrackAssets(Track track) {
  auto assets = std::make_shared<TrackAssets>();
  assets->meshes = BuildTrackMeshes(track.layout, track.spec.ground.margin);
  assets->track = std::move(track);
  return assets;
}

}  // namespace gridline
