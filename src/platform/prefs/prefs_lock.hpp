#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

namespace gridline {

// An advisory lock beside a profile ("profile.db.lock") that the stores of every process share:
// each open store holds it shared, and only a store holding it exclusively may move the profile
// aside. So a file another store is creating or using is never moved away under it. SQLite's own
// locks cannot serve here: they belong to the database file, which is the thing being moved.
class PrefsLock {
 public:
  using Clock = std::chrono::steady_clock;

  // No lock file: every request succeeds (a reader of a profile no writer ever opened).
  PrefsLock() = default;
  // Opens the lock file beside `profile`, creating it when `create` is set. Without `create`, a
  // missing lock file gives the empty lock. Empty `error` on success.
  static PrefsLock Open(const std::filesystem::path& profile, bool create, std::string& error);

  PrefsLock(PrefsLock&& other) noexcept;
  PrefsLock& operator=(PrefsLock&& other) noexcept;
  PrefsLock(const PrefsLock&) = delete;
  PrefsLock& operator=(const PrefsLock&) = delete;
  ~PrefsLock();

  // Waits until `deadline` for the lock. `keepWaiting` is asked between tries; false ends the
  // wait early. A failed exclusive request falls back to holding the lock shared again.
  bool Shared(Clock::time_point deadline);
  bool Exclusive(Clock::time_point deadline, const std::function<bool()>& keepWaiting = {});

 private:
  explicit PrefsLock(int fd) : fd_(fd) {}
  bool Wait(int operation, Clock::time_point deadline, const std::function<bool()>& keepWaiting);

  int fd_ = -1;
};

}  // namespace gridline
