#pragma once

#include "content/track_layout.hpp"
#include "content/track_spec.hpp"

namespace gridline {

// A checked track: what its file says and what follows from it.
struct Track {
  TrackSpec spec;
  TrackLayout layout;
};

}  // namespace gridline
