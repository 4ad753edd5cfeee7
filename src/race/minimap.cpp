/*
 * Draws the track's outline and a dot for each live car into a square near the left edge of the
 * screen. The outline's bounds give one scale and one centre, and the map lambda uses them to turn
 * world x and z into screen positions for the line and the dots alike. Without a CarDriver
 * instance the track is drawn alone.
 */
#include "race/minimap.hpp"

#include <algorithm>

#include "platform/engine/engine.hpp"
#include "platform/scene/object.hpp"
#include "race/car_driver.hpp"
#include "race/scene_names.hpp"

namespace gridline {

namespace {

constexpr Color kTrackEdge{0.05f, 0.05f, 0.07f, 0.75f};
constexpr Color kTrack{0.92f, 0.92f, 0.92f, 0.9f};
constexpr Color kPlayer{1.0f, 0.82f, 0.1f, 1};
constexpr Color kOpponent{0.95f, 0.3f, 0.25f, 1};

}  // namespace

void Minimap::OnGUI() {
  if (outline.size() < 2 || !engine().rendering()) return;
  const Input& input = engine().input();
  const float h = static_cast<float>(input.screenHeight());
  const float size = side * h, left = 0.02f * h, y0 = top * h;
  float minX = outline[0].x, maxX = minX, minZ = outline[0].z, maxZ = minZ;
  for (const Vec3& p : outline) {
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minZ = std::min(minZ, p.z);
    maxZ = std::max(maxZ, p.z);
  }
  // One scale serves both axes, so the track keeps its shape: on a screen 1000 high with side
  // 0.26, a track of 400 by 200 m gets scale 0.65 and covers 260 by 130. The floor of 1 keeps the
  // division valid when all points coincide.
  const float extent = std::max({maxX - minX, maxZ - minZ, 1.0f});
  const float scale = size / extent;
  const float cx = (minX + maxX) * 0.5f, cz = (minZ + maxZ) * 0.5f;
  // North (+z) up, east (+x) right.
  const auto map = [&](Vec3 p) {
    return Vec2{left + size * 0.5f + (p.x - cx) * scale, y0 + size * 0.5f - (p.z - cz) * scale};
  };
  std::vector<Vec2> line;
  line.reserve(outline.size());
  for (const Vec3& p : outline)
    line.push_back(map(p));
  Gui& gui = engine().gui();
  // The wide dark line goes first, so its rim shows on both sides of the narrower light one. The
  // points are moved away only in the second call, the last to need them.
  gui.DrawLine(line, std::max(3.0f, 0.012f * h), kTrackEdge, true);
  gui.DrawLine(std::move(line), std::max(1.5f, 0.005f * h), kTrack, true);
  const CarDriver* race = CarDriver::instance.get();
  if (!race) return;
  const Object* mine = nullptr;
  for (const ObjectRef& ref : race->cars) {
    const Object* car = ref.get();
    if (!car) continue;
    if (car->CompareTag(names::kPlayerTag)) {
      mine = car;
      continue;
    }
    gui.DrawDot(map(car->transform().position()), std::max(2.5f, 0.007f * h), kOpponent);
  }
  // The player's last, on top.
  if (mine) gui.DrawDot(map(mine->transform().position()), std::max(3.5f, 0.011f * h), kPlayer);
}

}  // namespace gridline
