#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

#include "platform/base/result.hpp"

namespace gridline {

// Files people hand us (content, scripts) are small; anything near this size is a mistake or a
// device such as /dev/zero, and reading it whole would take the machine's memory.
inline constexpr std::size_t kMaxInputFileBytes = 16u << 20;

// The whole of a regular file of at most `maxBytes` bytes. Directories, FIFOs, devices and
// sockets are refused without reading them (a FIFO never blocks the call), and so is a file
// that turns out longer than `maxBytes`, whatever its size said when it was opened. The error
// says what is wrong without the file's name ("is a directory, not a file").
Result<std::string> ReadFile(const std::filesystem::path& path,
                             std::size_t maxBytes = kMaxInputFileBytes);

}  // namespace gridline
