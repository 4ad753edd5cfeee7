#pragma once

#include "content/sound/music_style.hpp"
#include "content/sound_bank.hpp"

// The music the game plays, as data: one style per race track and one for the garage.
namespace gridline::synth {

// The style of track `track`'s music (wrapping past the last, as MusicClipName does).
const MusicStyle& TrackMusic(int track);

const MusicStyle& GarageMusic();

}  // namespace gridline::synth
