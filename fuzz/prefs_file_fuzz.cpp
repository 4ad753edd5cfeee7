// Any bytes found at the profile path, with or without a -wal journal beside them: opening never
// crashes, whatever is not a profile is moved aside with every byte intact before a fresh
// profile starts, and a profile that opens takes a save.
//
// Input: a 4-byte little-endian length n, then n bytes of the profile file, then the bytes of its
// -wal (none: no -wal file). Inputs shorter than 4 bytes are the profile file alone. The seeds in
// fuzz/corpus/prefs_file_fuzz are real profiles in both forms.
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

namespace {

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("gridline-fuzz-" + std::to_string(getpid()));
    fs::create_directories(d);
    return d;
  }();
  for (const auto& entry : fs::directory_iterator(dir))
    fs::remove(entry.path());
  const std::string input(reinterpret_cast<const char*>(data), size);
  std::string db = input, wal;
  bool hasWal = false;
  if (size >= 4) {
    const std::size_t n =
        static_cast<std::size_t>(data[0]) | static_cast<std::size_t>(data[1]) << 8 |
        static_cast<std::size_t>(data[2]) << 16 | static_cast<std::size_t>(data[3]) << 24;
    db = input.substr(4, n);
    hasWal = 4 + n < size;
    if (hasWal) wal = input.substr(4 + n);
  }
  const fs::path path = dir / "profile.db";
  WriteAll(path, db);
  if (hasWal) WriteAll(path.string() + "-wal", wal);

  std::ostringstream sink;
  gridline::Log log(sink);
  auto opened = gridline::PrefsStore::Open(path, log);
  if (!opened) return 0;  // left alone (e.g. a newer format): fine, as long as it did not crash
  opened->SetInt("cred", 1);
  if (!opened->Save()) std::abort();
  { gridline::PrefsStore closed = std::move(*opened); }

  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name.find(".not-a-profile-") == std::string::npos) continue;
    // A moved-aside file keeps every byte, and so does the journal that went with it.
    if (name.ends_with("-wal")) {
      // SQLite may have started an empty one for a file in WAL mode.
      if (ReadAll(entry.path()) != wal) std::abort();
    } else if (!name.ends_with("-shm") && !name.ends_with("-journal")) {
      if (ReadAll(entry.path()) != db) std::abort();
    }
  }
  return 0;
}
