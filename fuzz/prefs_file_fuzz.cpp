// Any bytes found at the profile path: opening never crashes, and whatever is not a profile
// is moved aside with its bytes intact before a fresh profile starts.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "platform/prefs/prefs_store.hpp"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("gridline-fuzz-" + std::to_string(getpid()));
    fs::create_directories(d);
    return d;
  }();
  for (const auto& entry : fs::directory_iterator(dir)) fs::remove(entry.path());
  const fs::path path = dir / "profile.db";
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::ofstream(path, std::ios::binary) << bytes;

  std::ostringstream sink;
  gridline::Log log(sink);
  auto opened = gridline::PrefsStore::Open(path, log);
  if (!opened) return 0;  // left alone (e.g. a newer format): fine, as long as it did not crash
  opened.store->SetInt("cred", 1);
  if (!opened.store->Save()) std::abort();

  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name.find(".not-a-profile-") == std::string::npos || name.find("-wal") != std::string::npos ||
        name.find("-shm") != std::string::npos || name.find("-journal") != std::string::npos) {
      continue;
    }
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string moved(std::istreambuf_iterator<char>(in), {});
    if (moved != bytes) std::abort();  // a moved-aside file keeps every byte
  }
  return 0;
}
