/*
 * Takes a lock between processes with flock() on a file beside the profile. Open() yields a
 * descriptor or the empty lock; Shared() and Exclusive() both go through Wait(), which polls until
 * the deadline. The lock lasts as long as the descriptor, so a move hands it over and destruction
 * releases it.
 */
#include "platform/prefs/prefs_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>
#include <utility>

namespace gridline {

PrefsLock PrefsLock::Open(const std::filesystem::path& profile, bool create, std::string& error) {
  error.clear();
  const std::string path = profile.string() + ".lock";
  // Without O_CLOEXEC, a program started by this process would inherit the descriptor and keep the
  // lock held after we close ours.
  const int flags = (create ? O_RDWR | O_CREAT : O_RDONLY) | O_CLOEXEC | O_NOFOLLOW;
  const int fd = open(path.c_str(), flags, 0644);
  if (fd >= 0) return PrefsLock(fd);
  if (!create && errno == ENOENT) return PrefsLock();
  error = "cannot open the lock file \"" + path + "\": " + std::strerror(errno);
  return PrefsLock();
}

PrefsLock::PrefsLock(PrefsLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

PrefsLock& PrefsLock::operator=(PrefsLock&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

PrefsLock::~PrefsLock() {
  if (fd_ >= 0) close(fd_);
}

bool PrefsLock::Shared(Clock::time_point deadline) {
  return Wait(LOCK_SH, deadline, {});
}

bool PrefsLock::Exclusive(Clock::time_point deadline, const std::function<bool()>& keepWaiting) {
  if (Wait(LOCK_EX, deadline, keepWaiting)) return true;
  // Converting a flock() is not atomic: a refused upgrade may have dropped the shared lock.
  Shared(Clock::now() + std::chrono::seconds(1));
  return false;
}

bool PrefsLock::Wait(int operation, Clock::time_point deadline,
                     const std::function<bool()>& keepWaiting) {
  if (fd_ < 0) return true;
  for (;;) {
    // LOCK_NB keeps flock() from blocking past the deadline. The try comes first, so a deadline
    // already passed still gets one attempt.
    if (flock(fd_, operation | LOCK_NB) == 0) return true;
    if (errno != EWOULDBLOCK && errno != EINTR) return false;
    if (Clock::now() >= deadline || (keepWaiting && !keepWaiting())) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

}  // namespace gridline
