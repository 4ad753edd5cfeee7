// Child process for the concurrent-writers test: opens the profile at a given moment (so that
// several children start together), sets one int and saves it. Exit 0 only when the save
// succeeded: that is the acknowledgement the parent checks for.
//
// usage: prefs_set_child PROFILE_PATH KEY VALUE START_AT_NS (CLOCK_REALTIME)

#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/log/log.hpp"
#include "platform/prefs/prefs_store.hpp"

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: prefs_set_child PROFILE_PATH KEY VALUE START_AT_NS\n");
    return 2;
  }
  const long long startAt = std::atoll(argv[4]);
  // Spin rather than sleep: a sleep's wake-up jitter would spread the children apart.
  for (;;) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const long long ns = static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
    if (ns >= startAt || startAt - ns > 5000000000LL) break;
  }
  gridline::Log log;
  gridline::Result<gridline::PrefsStore> opened = gridline::PrefsStore::Open(argv[1], log);
  if (!opened) {
    log.Error(opened.error());
    return 1;
  }
  opened->SetInt(argv[2], std::atoi(argv[3]));
  return opened->Save() ? 0 : 1;
}
