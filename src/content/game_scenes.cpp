#include "content/game_scenes.hpp"

#include <malloc.h>

#include <algorithm>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "content/content_files.hpp"
#include "content/garage_scene_builder.hpp"
#include "content/sound_bank.hpp"
#include "content/track_loader.hpp"
#include "content/track_scene_builder.hpp"
#include "platform/engine/engine.hpp"
#include "race/scene_names.hpp"

namespace gridline {

Result<GameContent> LoadGameContent(const std::filesystem::path& contentDir) {
  GameContent content;
  Result<CarCatalog> cars = LoadCarCatalog(CarCatalogPath(contentDir));
  if (!cars) return Fail(cars.error());
  content.cars = std::move(*cars);
  // The tracks load side by side: each is its own file and layout, and the start of every
  // command waits on them. The first problem in track order is the one reported, as if they
  // had loaded one by one.
  std::vector<std::optional<Result<Track>>> tracks(kTrackCount);
  {
    // The loaders share the main heap: a heap of their own each would keep its slack for the
    // rest of the process, a megabyte or two of a headless race's 25.
    mallopt(M_ARENA_MAX, 1);
    std::vector<std::jthread> loaders;
    loaders.reserve(kTrackCount);
    for (int n = 0; n < kTrackCount; ++n) {
      const auto load = [&tracks, &contentDir, n] {
        tracks[static_cast<std::size_t>(n)] = LoadTrack(TrackPath(contentDir, n), n);
      };
      try {
        loaders.emplace_back(load);
      } catch (const std::system_error&) {
        load();  // no thread to be had: this one loads it
      }
    }
  }
  // glibc's own limit again (eight heaps a core) for the threads to come: it takes no 0.
  mallopt(M_ARENA_MAX, static_cast<int>(8 * std::max(1u, std::thread::hardware_concurrency())));
  for (std::optional<Result<Track>>& track : tracks) {
    if (!*track) return Fail(track->error());
    content.tracks.push_back(MakeTrackAssets(std::move(**track)));
  }
  content.sounds = MakeSoundBank();
  return content;
}

void RegisterGameScenes(Engine& engine, std::shared_ptr<const GameContent> content) {
  engine.RegisterScene(names::kGarageScene, [content](Scene& scene) {
    BuildGarageScene(scene, content->cars,
                     {FindSound(content->sounds, "garage"), FindSound(content->sounds, "coin"),
                      FindSound(content->sounds, "click")});
  });
  for (std::size_t n = 0; n < content->tracks.size(); ++n) {
    std::shared_ptr<const TrackAssets> track = content->tracks[n];
    engine.RegisterScene(names::TrackSceneName(static_cast<int>(n)),
                         [track](Scene& scene) { BuildTrackScene(scene, *track); });
  }
}

}  // namespace gridline
