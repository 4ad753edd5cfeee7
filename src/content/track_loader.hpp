#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "content/content_result.hpp"
#include "content/track.hpp"
#include "content/track_spec.hpp"

namespace gridline {

// Reads and checks a track file's fields (presence, types, ranges, the grid and the waypoint
// lines). `source` names the file in errors; `number` is the track's scene number.
ContentResult<TrackSpec> ParseTrackSpec(std::string_view text, const std::string& source,
                                        int number);

// Reads a track file and derives its layout; the geometry is checked too (bends the walls can
// follow, no road touching itself, waypoint spacing), so a loaded track can be built.
ContentResult<Track> ParseTrack(std::string_view text, const std::string& source, int number);
ContentResult<Track> LoadTrack(const std::filesystem::path& path, int number);

}  // namespace gridline
