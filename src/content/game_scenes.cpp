#include "content/game_scenes.hpp"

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
  for (int n = 0; n < kTrackCount; ++n) {
    Result<Track> track = LoadTrack(TrackPath(contentDir, n), n);
    if (!track) return Fail(track.error());
    content.tracks.push_back(MakeTrackAssets(std::move(*track)));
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
