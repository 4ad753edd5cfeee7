// A race in full flight allocates nothing frame to frame: eight cars driving, probing, casting
// their wheels and counting laps reuse what they hold.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "race_fixture.hpp"

namespace {

// Every allocation of this test program goes through here and is counted.
std::atomic<long long> allocations{0};

}  // namespace

#if !defined(__SANITIZE_ADDRESS__)
void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  return operator new(size);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
#endif

namespace gridline::testing {
namespace {

TEST(RaceAllocations, NoneFromFrameToFrameOnceTheCarsAreRacing) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer owns operator new";
#endif
  RaceFixture f;
  f.RunCountdown();
  // Into the race: the cars spread out, the probes see each other, the sounds have started.
  f.engine.RunFrames(20 * 60);
  const long long before = allocations.load();
  const int frames = 10 * 60;
  f.engine.RunFrames(frames);
  const long long during = allocations.load() - before;
  EXPECT_EQ(during, 0) << during << " allocations in " << frames << " frames";
}

}  // namespace
}  // namespace gridline::testing
