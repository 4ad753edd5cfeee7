// Car and track files as anyone may edit them: parsing never crashes, and every refusal names
// the file it was given.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "content/car_catalog.hpp"
#include "content/track_loader.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string source = "fuzz.json";
  const auto cars = gridline::ParseCarCatalog(text, source);
  if (!cars && cars.error.find(source) == std::string::npos) std::abort();
  const auto track = gridline::ParseTrack(text, source, 0);
  if (!track && track.error.find(source) == std::string::npos) std::abort();
  return 0;
}
