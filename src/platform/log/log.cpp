/*
 * Filters each line by level, then captures it, prints it or does both, as the capture and echo
 * flags say.
 */
#include "platform/log/log.hpp"

#include <iostream>

namespace gridline {

std::string_view LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  return "?";
}

Log::Log() : out_(&std::cerr) {}

Log::Log(std::ostream& out) : out_(&out) {}

void Log::Write(LogLevel level, std::string_view text) {
  if (level < minLevel_) return;
  if (capturing_) captured_.push_back({level, std::string(text)});
  if (!echo_) return;
  if (!prefix_.empty()) *out_ << prefix_ << ": ";
  // With prefix "race", a warning prints as "race: warning: text" and an error as "race: text".
  if (prefix_.empty() || level != LogLevel::Error) *out_ << LogLevelName(level) << ": ";
  *out_ << text << '\n' << std::flush;
}

void Log::StartCapture(bool echo) {
  capturing_ = true;
  echo_ = echo;
  // Lines left from an earlier capture are dropped here.
  captured_.clear();
}

std::vector<LogLine> Log::StopCapture() {
  capturing_ = false;
  echo_ = true;
  // A member is not moved implicitly on return; without std::move the whole list would be copied.
  return std::move(captured_);
}

bool Log::HasLine(LogLevel level, std::string_view fragment) const {
  for (const LogLine& line : captured_) {
    if (line.level == level && line.text.find(fragment) != std::string::npos) return true;
  }
  return false;
}

}  // namespace gridline
