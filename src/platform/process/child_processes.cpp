/*
 * Forks one child per job index and gathers each returned string over that child's own pipe. A
 * single loop in the parent starts children while there is room, otherwise polls the read ends,
 * and turns an ended pipe plus the child's wait status into a result. The child side runs the job,
 * writes the string and exits without returning to the loop. Output counts as success only when
 * the pipe was read to its end and the exit code is 0.
 */
#include "platform/process/child_processes.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string_view>

#include "platform/debug/assert.hpp"

namespace gridline {

namespace {

// Exit code of a child whose job threw: the parent names it, the text went to stderr.
constexpr int kJobThrew = 70;

struct Running {
  std::size_t index = 0;
  pid_t pid = -1;
  int fd = -1;  // the pipe's read end
  std::string bytes;
  bool tooLarge = false;
};

// One write may take only part of a long result, so the view shrinks by what was accepted until
// nothing is left. An empty result writes nothing and succeeds.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Nothing may escape from here: an exception that got out would unwind into the parent's loop,
// copied by the fork, and the child would start running it.
[[noreturn]] void RunChild(std::size_t index, int fd,
                           const std::function<std::string(std::size_t)>& job) {
  int code = 0;
  try {
    const std::string out = job(index);
    // Code 1 marks a result that was not fully written, so the parent discards the partial bytes.
    code = WriteAll(fd, out) ? 0 : 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "job %zu: %s\n", index, e.what());
    code = kJobThrew;
  } catch (...) {
    code = kJobThrew;
  }
  close(fd);
  _exit(code);
}

std::string HowItEnded(int status) {
  if (WIFSIGNALED(status)) {
    const int sig = WTERMSIG(status);
    const char* name = strsignal(sig);
    return "killed by signal " + std::to_string(sig) + (name ? std::string(" (") + name + ")" : "");
  }
  if (WIFEXITED(status)) {
    const int code = WEXITSTATUS(status);
    if (code == kJobThrew)
      return "the job threw an exception (exit code " + std::to_string(code) + ")";
    return "exited with code " + std::to_string(code);
  }
  return "ended with status " + std::to_string(status);
}

// Returns the raw wait status, or -1 when waitpid fails. A signal interrupting the wait only
// repeats it.
int Reap(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return status;
}

}  // namespace

std::vector<ChildJobResult> RunInChildProcesses(
    std::size_t count, const std::function<std::string(std::size_t)>& job,
    const ChildProcessOptions& options,
    const std::function<void(std::size_t, ChildJobResult&)>& onDone) {
  GRIDLINE_ASSERT(options.maxParallel >= 1, "at least one child at a time");
  std::vector<ChildJobResult> results(count);
  std::vector<Running> running;
  std::size_t next = 0;

  // The result is stored before the callback sees it, so what the callback moves out or changes is
  // changed in the returned vector too.
  const auto finish = [&](std::size_t index, ChildJobResult result) {
    results[index] = std::move(result);
    if (onDone) onDone(index, results[index]);
  };

  // Each turn either starts a child, or waits for one to send or end; every child ends, so the
  // loop does too.
  while (next < count || !running.empty()) {
    if (next < count && running.size() < options.maxParallel) {
      const std::size_t index = next++;
      int fds[2];
      if (pipe2(fds, O_CLOEXEC) != 0) {
        // A job that could not start is finished at once as failed; it never enters running, and
        // the loop goes on to the next index.
        finish(index, {false, "", std::string("cannot make a pipe: ") + std::strerror(errno)});
        continue;
      }
      const pid_t pid = fork();
      if (pid < 0) {
        // Saved first because the close calls may overwrite errno.
        const int err = errno;
        close(fds[0]);
        close(fds[1]);
        finish(index, {false, "", std::string("cannot start a process: ") + std::strerror(err)});
        continue;
      }
      if (pid == 0) {
        close(fds[0]);
        RunChild(index, fds[1], job);
      }
      // Only the child writes: with the parent's end closed, the read ends at the child's exit.
      close(fds[1]);
      running.push_back({index, pid, fds[0], {}, false});
      continue;
    }

    std::vector<pollfd> polls;
    // Built in the order of running, so polls[i] describes running[i] in the pass below.
    for (const Running& r : running)
      polls.push_back({r.fd, POLLIN, 0});
    if (poll(polls.data(), polls.size(), -1) < 0) {
      if (errno == EINTR) continue;
      GRIDLINE_ASSERT(false, "poll on the children's pipes failed");
    }
    // Goes backwards because finishing a child erases its entry: with three running, erasing entry
    // 1 moves entry 2 down, which was already handled, and entry 0 still matches polls[0].
    for (std::size_t i = running.size(); i-- > 0;) {
      // A closed pipe sets revents as well, even with no data left, and the read then returns 0.
      if (polls[i].revents == 0) continue;
      Running& r = running[i];
      char buffer[65536];
      const ssize_t n = read(r.fd, buffer, sizeof buffer);
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (n > 0) {
        // Exactly maxResultBytes is still accepted: with a limit of 100 and 90 bytes held, reading
        // 10 more is kept and reading 11 kills the child.
        if (r.bytes.size() + static_cast<std::size_t>(n) > options.maxResultBytes) {
          // Stop it now rather than hold an unbounded result.
          r.tooLarge = true;
          kill(r.pid, SIGKILL);
        } else {
          r.bytes.append(buffer, static_cast<std::size_t>(n));
          continue;
        }
      }
      // End of the pipe (or a read error, or too much): the child is done or being stopped.
      close(r.fd);
      // Waits for this child to exit, which also keeps it from staying a zombie.
      const int status = Reap(r.pid);
      ChildJobResult result;
      // Tested before the status, which would otherwise report only the SIGKILL sent above.
      if (r.tooLarge) {
        result.failure =
            "sent more than " + std::to_string(options.maxResultBytes) + " bytes of result";
      } else if (n < 0) {
        result.failure = std::string("reading its result failed: ") + std::strerror(errno);
      } else if (status >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        result.ok = true;
        result.output = std::move(r.bytes);
      } else {
        result.failure = status < 0 ? "lost (waitpid failed)" : HowItEnded(status);
      }
      // Copied out because erasing the entry invalidates r.
      const std::size_t index = r.index;
      running.erase(running.begin() + static_cast<std::ptrdiff_t>(i));
      finish(index, std::move(result));
    }
  }
  return results;
}

}  // namespace gridline
