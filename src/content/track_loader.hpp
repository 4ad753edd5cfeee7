#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "content/track.hpp"
#include "content/track_spec.hpp"
#include "platform/base/result.hpp"

namespace gridline {

// Reads and checks a track file's fields (presence, types, ranges, the grid and the waypoint
// lines). Nothing is thrown: a bad file fails with one line, "<source>: <field>: <problem>".
// `number` is the track's scene number.
Result<TrackSpec> ParseTrackSpec(std::string_view text, const std::string& source, int number);

// Reads a track file and derives its layout; the geometry is checked too (bends the walls can
// follow, no road touching itself, waypoint spacing), so a loaded track can be built.
Result<Track> ParseTrack(std::string_view text, const std::string& source, int number);
Result<Track> LoadTrack(const std::filesystem::path& path, int number);

}  // namespace gridline
