#pragma once

#include <iosfwd>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace gridline {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

std::string_view LogLevelName(LogLevel level);

// Plain-text diagnostic lines ("warning: ..."). Owned by whoever runs the program and passed
// down; tests capture lines instead of (or as well as) printing them.
class Log {
 public:
  Log();  // writes to stderr
  explicit Log(std::ostream& out);

  void Info(std::string_view text) { Write(LogLevel::Info, text); }
  void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
  void Error(std::string_view text) { Write(LogLevel::Error, text); }
  void Write(LogLevel level, std::string_view text);

  // Lines below this level are neither printed nor captured.
  void SetMinLevel(LogLevel level) { minLevel_ = level; }
  // Printed lines start with `prefix` ("gridline: race"), and errors then drop their
  // "error:" label, so a program's own errors and its log's read alike. Captures are unchanged.
  void SetPrefix(std::string prefix) { prefix_ = std::move(prefix); }
  // Captured lines are kept in memory; `echo` false stops printing them.
  void StartCapture(bool echo = false);
  std::vector<LogLine> StopCapture();
  const std::vector<LogLine>& captured() const { return captured_; }
  // True when a captured line of `level` contains `fragment`.
  bool HasLine(LogLevel level, std::string_view fragment) const;

 private:
  std::ostream* out_;
  LogLevel minLevel_ = LogLevel::Info;
  std::string prefix_;
  bool capturing_ = false;
  bool echo_ = true;
  std::vector<LogLine> captured_;
};

}  // namespace gridline
