#pragma once

#include <memory>
#include <mutex>

#include "content/track.hpp"
#include "content/track_meshes.hpp"

namespace gridline {

// A loaded track with its meshes, shared by every load of its scene. The meshes are made the
// first time a scene asks for them: a run that races one track builds one track's.
class TrackAssets {
 public:
  explicit TrackAssets(Track t) : track(std::move(t)) {}
  TrackAssets(const TrackAssets&) = delete;
  TrackAssets& operator=(const TrackAssets&) = delete;

  const Track track;

  const TrackMeshes& meshes() const;

 private:
  mutable std::once_flag built_;
  mutable TrackMeshes meshes_;
};

std::shared_ptr<const TrackAssets> MakeTrackAssets(Track track);

}  // namespace gridline
