#include "platform/files/read_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace gridline {

namespace {

// Closes the descriptor on every way out.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

std::string KindOfNonRegular(mode_t mode) {
  if (S_ISDIR(mode)) return "is a directory, not a file";
  if (S_ISFIFO(mode)) return "is a pipe (FIFO), not a regular file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a regular file";
  if (S_ISSOCK(mode)) return "is a socket, not a regular file";
  return "is not a regular file";
}

// "16 MB", "512 bytes"
std::string FormatByteCount(std::size_t bytes) {
  constexpr std::size_t kMiB = 1u << 20, kKiB = 1u << 10;
  if (bytes >= kMiB && bytes % kMiB == 0) return std::to_string(bytes / kMiB) + " MB";
  if (bytes >= kKiB && bytes % kKiB == 0) return std::to_string(bytes / kKiB) + " KB";
  return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

std::string TooLarge(std::size_t maxBytes) {
  return "is larger than " + FormatByteCount(maxBytes) + ", the most we read";
}

std::string SystemError() {
  return std::string("cannot be read: ") + std::strerror(errno);
}

}  // namespace

Result<std::string> ReadFile(const std::filesystem::path& path, std::size_t maxBytes) {
  // O_NONBLOCK: opening a FIFO without a writer would otherwise wait for one forever.
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (fd.get() < 0) {
    return Fail(SystemError());
  }
  // Checked on the opened descriptor, so the file cannot be swapped between check and read.
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) return Fail(SystemError());
  if (!S_ISREG(info.st_mode)) return Fail(KindOfNonRegular(info.st_mode));
  if (info.st_size > 0 && static_cast<std::size_t>(info.st_size) > maxBytes) {
    return Fail(TooLarge(maxBytes));
  }

  // The size is only a hint (files in /proc say 0, a file may grow): read up to one byte past
  // the limit to tell a full-sized file from a longer one.
  std::string bytes;
  std::size_t used = 0;
  bytes.resize(std::min<std::size_t>(maxBytes + 1, static_cast<std::size_t>(info.st_size) + 1));
  for (;;) {
    if (used == bytes.size()) {
      if (used > maxBytes) return Fail(TooLarge(maxBytes));
      bytes.resize(std::min(maxBytes + 1, std::max<std::size_t>(used * 2, 4096)));
    }
    const ssize_t got = ::read(fd.get(), bytes.data() + used, bytes.size() - used);
    if (got < 0) {
      if (errno == EINTR) continue;
      return Fail(SystemError());
    }
    if (got == 0) break;
    used += static_cast<std::size_t>(got);
  }
  if (used > maxBytes) return Fail(TooLarge(maxBytes));
  bytes.resize(used);
  return bytes;
}

}  // namespace gridline
