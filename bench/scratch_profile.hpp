#pragma once

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "platform/log/log.hpp"
#include "platform/prefs/prefs_store.hpp"

namespace gridline::bench {

// Removes a profile with SQLite's side files.
inline void RemoveProfileFiles(const std::string& path) {
  std::error_code ignored;
  for (const char* suffix : {"", "-wal", "-shm", "-journal"})
    std::filesystem::remove(path + suffix, ignored);
}

// A fresh profile in the temp folder for one race, removed with SQLite's side files afterwards.
class ScratchProfile {
 public:
  ScratchProfile(const char* bench, int serial, Log& log) {
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    path_ = std::filesystem::temp_directory_path() /
            (std::string("gridline-") + bench + "-" + std::to_string(stamp) + "-" +
             std::to_string(serial) + ".db");
    Result<PrefsStore> opened = PrefsStore::Open(path_, log);
    if (opened) {
      prefs_.emplace(std::move(*opened));
    } else {
      std::fprintf(stderr, "%s: %s\n", bench, opened.error().c_str());
    }
  }
  ~ScratchProfile() {
    prefs_.reset();
    RemoveProfileFiles(path_.string());
  }
  ScratchProfile(const ScratchProfile&) = delete;
  ScratchProfile& operator=(const ScratchProfile&) = delete;

  // Null when the profile could not be opened (the reason is printed).
  PrefsStore* prefs() { return prefs_ ? &*prefs_ : nullptr; }

 private:
  std::filesystem::path path_;
  std::optional<PrefsStore> prefs_;
};

}  // namespace gridline::bench
