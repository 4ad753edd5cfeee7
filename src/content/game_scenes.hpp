#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "content/car_catalog.hpp"
#include "content/track_assets.hpp"
#include "platform/audio/audio_clip.hpp"
#include "platform/base/result.hpp"

namespace gridline {

class Engine;

inline constexpr int kTrackCount = 10;

// Everything the scenes are built from: the car catalog and the ten tracks with their meshes.
struct GameContent {
  CarCatalog cars;
  std::vector<std::shared_ptr<const TrackAssets>> tracks;  // by track number
  std::vector<AudioClipPtr> sounds;  // the sound bank: samples made when first heard
};

// Loads content/cars.json and content/tracks/track0..9.json; the first problem found ends the
// load with its message. The sound bank comes with it, but costs nothing until a clip is heard.
Result<GameContent> LoadGameContent(const std::filesystem::path& contentDir);

// Registers "selectCars" and "FTRACKS/Track0".."FTRACKS/Track9". The builders share `content`.
void RegisterGameScenes(Engine& engine, std::shared_ptr<const GameContent> content);

}  // namespace gridline
