#pragma once

#include <cstddef>
#include <string>

namespace gridline {

// "45s", "1m20s", "2h05m": a duration as a person reads it at a glance.
std::string ShortDuration(double seconds);

// How far a batch has come, told on stderr: on a terminal one bar redrawn in place, else a
// plain line every twentieth of the way, so a log file stays short.
class BatchProgress {
 public:
  BatchProgress(std::size_t total, bool terminal) : total_(total), terminal_(terminal) {}

  // What to print now that `done` races are done after `elapsed` seconds: a bar that starts
  // with "\r" on a terminal, else a whole line or nothing.
  std::string Update(std::size_t done, double elapsed);
  // The closing line: "batch: 800 races in 2m10s (3 failed)".
  std::string Finish(std::size_t failed, double elapsed) const;

 private:
  std::size_t total_;
  bool terminal_;
  std::size_t nextStep_ = 1;  // the next twentieth a plain line is due at
};

}  // namespace gridline
