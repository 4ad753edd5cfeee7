// Child process for the profile kill test: saves an ever-growing counter as fast as it can and
// acknowledges each successful Save() on stdout, until the parent kills it.
//
// usage: prefs_kill_child PROFILE_PATH

#include <chrono>
#include <cstdio>
#include <string>

#include "platform/log/log.hpp"
#include "platform/prefs/prefs_store.hpp"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: prefs_kill_child PROFILE_PATH\n");
    return 2;
  }
  gridline::Log log;
  gridline::Result<gridline::PrefsStore> opened = gridline::PrefsStore::Open(argv[1], log);
  if (!opened) {
    log.Error(opened.error());
    return 1;
  }
  gridline::PrefsStore& store = *opened;

  // Never outlive a parent that forgot us.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // Continue from what is saved, so across kills the parent can check it never goes back.
  for (int i = store.GetInt("counter", 0) + 1; std::chrono::steady_clock::now() < deadline; ++i) {
    store.SetInt("counter", i);
    store.SetString("check", "v" + std::to_string(i));
    if (!store.Save()) return 1;
    // One short line per write(2), so the parent never sees half an acknowledgement.
    std::printf("%d\n", i);
    std::fflush(stdout);
  }
  return 3;
}
