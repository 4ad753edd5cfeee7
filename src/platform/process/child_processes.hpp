#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace gridline {

// How one job run in a child process ended.
struct ChildJobResult {
  bool ok = false;
  std::string output;   // what the job returned (ok only)
  std::string failure;  // why not: "killed by signal 11 (Segmentation fault)", "exited with 3"
};

struct ChildProcessOptions {
  std::size_t maxParallel = 1;  // children alive at once, at least 1
  // A job's result past this many bytes is a failure: the child is killed, its bytes dropped.
  std::size_t maxResultBytes = 64u << 20;
};

// Runs job(0) ... job(count - 1), each in a child process forked from this one, at most
// `maxParallel` at a time, so work that is single-threaded by design (a race) runs on every
// core while each run keeps a process of its own. A child starts with a copy of everything this
// process holds (data loaded once before the call is shared, and no child sees another's
// changes), runs its job, sends the returned string back through a pipe and ends with _exit, so
// nothing of this process (buffered output, destructors) runs twice.
//
// A child that crashes, exits through its own means, throws or sends too much is a failed job;
// the others go on. Results are by job index, whatever order the children finish in.
// `onDone(index, result)` is called in this process as each job ends, in finish order; it may
// move the output out (to turn it into something smaller at once), and what it leaves is what
// the returned vector holds.
//
// Call from a single-threaded process (fork copies the calling thread alone), with stdio's
// buffers flushed by the caller if it minds.
std::vector<ChildJobResult> RunInChildProcesses(
    std::size_t count, const std::function<std::string(std::size_t)>& job,
    const ChildProcessOptions& options = {},
    const std::function<void(std::size_t, ChildJobResult&)>& onDone = {});

}  // namespace gridline
