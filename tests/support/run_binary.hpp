/*
 * Runs a program to its end and hands back its exit code and output. RunBinary builds the child's
 * environment, SpawnCaptured starts it with its output sent to two files, and the files are read
 * once the child has been waited for. Their names are fixed, so runs at the same time need scratch
 * directories of their own.
 */
#pragma once

#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "support/spawn_captured.hpp"
#include "support/temp_dir.hpp"

namespace gridline::testing {

struct RunResult {
  // Stays -1 when the program could not be started.
  int exitCode = -1;  // 128 + signal when killed by one
  std::string out, err;
};

// Runs `program` with `args`, stdout and stderr captured through files in `scratch`. Each
// entry of `env` ("NAME=value") replaces that variable of this process's environment.
inline RunResult RunBinary(const std::string& program, const std::vector<std::string>& args,
                           const std::filesystem::path& scratch,
                           const std::vector<std::string>& env = {}) {
  const std::filesystem::path outPath = scratch / "stdout.txt";
  const std::filesystem::path errPath = scratch / "stderr.txt";
  // The spawn call takes char pointers that can be written through, so the entries are copied; the
  // copy must outlive the call.
  std::vector<std::string> envCopy = env;
  std::vector<char*> envp;
  for (char** e = environ; *e; ++e) {
    const std::string_view entry(*e);
    // Keeps the "=", so that an override of PATHS does not also drop PATH.
    const std::string_view name = entry.substr(0, entry.find('=') + 1);
    bool replaced = false;
    for (const std::string& o : env)
      replaced |= std::string_view(o).starts_with(name);
    if (!replaced) envp.push_back(*e);
  }
  for (std::string& o : envCopy)
    envp.push_back(o.data());
  // The environment array ends at a null pointer, not at a count.
  envp.push_back(nullptr);

  RunResult run;
  const pid_t pid = SpawnCaptured(program, args, outPath, errPath, envp.data());
  if (pid < 0) {
    ADD_FAILURE() << "cannot start " << program;
    return run;
  }
  int status = 0;
  waitpid(pid, &status, 0);
  run.exitCode = ExitCodeOf(status);
  run.out = ReadBytes(outPath);
  run.err = ReadBytes(errPath);
  std::filesystem::remove(outPath);
  std::filesystem::remove(errPath);
  return run;
}

}  // namespace gridline::testing
