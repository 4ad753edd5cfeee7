// Car and track files as anyone may edit them: parsing never crashes, and every refusal names
// the file it was given and is one short line that is safe to print (no raw control bytes).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "content/car_catalog.hpp"
#include "content/track_loader.hpp"
#include "platform/text/terminal_text.hpp"

namespace {

void CheckError(const std::string& error, const std::string& source) {
  if (error.find(source) == std::string::npos) std::abort();
  if (gridline::EscapeForTerminal(error) != error) std::abort();
  if (error.size() > 2000) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string source = "fuzz.json";
  const auto cars = gridline::ParseCarCatalog(text, source);
  if (!cars) CheckError(cars.error(), source);
  const auto track = gridline::ParseTrack(text, source, 0);
  if (!track) CheckError(track.error(), source);
  return 0;
}
