#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/audio_clip.hpp"

namespace gridline {

// One music loop per track: "music0" … "music9".
inline constexpr int kMusicTrackCount = 10;

// The "engine" clip's fundamental. A source that plays it at pitch p sounds p times this, so an
// engine note of f hertz is pitch f / kEngineFundamentalHz.
inline constexpr float kEngineFundamentalHz = 110.0f;

// Every sound the game plays, made by our own synthesiser at 44100 Hz, mono, in this order:
// "music0" … "music9" (a loop per track), "garage" (loop), "engine" (loop), "skid" (loop),
// "impact" and "coin" (one-shots). The loops are seamless: the last sample flows into the
// first. Pure function of `seed`: the same seed gives the same samples. The clips come with
// their names and lengths; each one's samples are synthesised the first time they are needed.
std::vector<AudioClipPtr> MakeSoundBank(std::uint32_t seed = 1);

// The clip called `name`, or null.
AudioClipPtr FindSound(const std::vector<AudioClipPtr>& bank, std::string_view name);

// "musicN" for a track number (wrapping past the last loop).
std::string MusicClipName(int track);

}  // namespace gridline
