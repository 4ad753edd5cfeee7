#pragma once

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/spawn_captured.hpp"
#include "support/temp_dir.hpp"

namespace gridline::testing {

// A program running beside the test, its output going to files; killed (SIGKILL) and reaped
// when the object goes, so no test leaves a process behind.
class SpawnedProcess {
 public:
  SpawnedProcess(const std::string& program, const std::vector<std::string>& args,
                 const std::filesystem::path& out, const std::filesystem::path& err)
      : pid_(SpawnCaptured(program, args, out, err)), out_(out), err_(err) {}
  ~SpawnedProcess() {
    if (pid_ > 0 && !exit_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  SpawnedProcess(const SpawnedProcess&) = delete;
  SpawnedProcess& operator=(const SpawnedProcess&) = delete;

  bool started() const { return pid_ > 0; }
  void Kill(int signal = SIGKILL) {
    if (pid_ > 0 && !exit_) kill(pid_, signal);
  }
  // The exit code (128 + signal for a killed one), or nothing when it is still running after
  // `seconds`.
  std::optional<int> Wait(double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!exit_ && pid_ > 0) {
      int status = 0;
      const pid_t done = waitpid(pid_, &status, WNOHANG);
      if (done == pid_) {
        exit_ = ExitCodeOf(status);
        break;
      }
      if (std::chrono::steady_clock::now() >= until) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return exit_;
  }
  std::string out() const { return ReadBytes(out_); }
  std::string err() const { return ReadBytes(err_); }

 private:
  pid_t pid_ = -1;
  std::optional<int> exit_;
  std::filesystem::path out_, err_;
};

}  // namespace gridline::testing
