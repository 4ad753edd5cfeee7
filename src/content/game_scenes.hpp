#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "content/car_catalog.hpp"
#include "content/content_result.hpp"
#include "content/track_assets.hpp"
#include "platform/audio/audio_clip.hpp"

namespace gridline {

class Engine;

inline constexpr int kTrackCount = 10;

// Everything the scenes are built from: the car catalog and the ten tracks with their meshes.
struct GameContent {
  CarCatalog cars;
  std::vector<std::shared_ptr<const TrackAssets>> tracks;  // by track number
  std::vector<AudioClipPtr> sounds;                        // the synthesised sound bank
};

// Loads content/cars.json and content/tracks/track0..9.json; the first problem found ends the
// load with its message. `withSounds` also makes the sound bank (a fraction of a second), which
// only runs that play sound need.
ContentResult<GameContent> LoadGameContent(const std::filesystem::path& contentDir,
                                           bool withSounds = true);

// Registers "selectCars" and "FTRACKS/Track0".."FTRACKS/Track9". The builders share `content`.
void RegisterGameScenes(Engine& engine, std::shared_ptr<const GameContent> content);

}  // namespace gridline
