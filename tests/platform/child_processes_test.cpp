// Jobs run in child processes: results by index, crashes and oversized results as failures.
#include "platform/process/child_processes.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

namespace gridline {
namespace {

// Runs small jobs through RunInChildProcesses and checks what the parent gets back: one
// ChildJobResult per index, holding either ok and an output or a failure text. The job lambdas run
// in the children, so what they change stays there, while the completion callback runs in the
// parent and may write to the test's locals. Between them the tests cover order, isolation, the
// ways a job can fail, the size cap and a run without jobs.
TEST(ChildProcessesTest, ResultsComeBackByIndexWhateverOrderTheyFinishIn) {
  // The first jobs take longest, so they finish last.
  constexpr std::size_t kJobs = 6;
  std::vector<std::size_t> finishOrder;
  const auto results = RunInChildProcesses(
      kJobs,
      [](std::size_t i) {
        // Job 0 sleeps 6 * 40 = 240 ms and job 5 only 40 ms. This decides the finishing order only
        // if all six run at once, hence maxParallel = kJobs.
        usleep(static_cast<useconds_t>((kJobs - i) * 40000));
        return "job " + std::to_string(i);
      },
      {.maxParallel = kJobs},
      [&](std::size_t index, ChildJobResult&) { finishOrder.push_back(index); });
  ASSERT_EQ(results.size(), kJobs);
  for (std::size_t i = 0; i < kJobs; ++i) {
    EXPECT_TRUE(results[i].ok) << i << ": " << results[i].failure;
    EXPECT_EQ(results[i].output, "job " + std::to_string(i));
  }
  ASSERT_EQ(finishOrder.size(), kJobs);
  // Only the two ends are compared: they lie 200 ms apart, while neighbours are 40 ms apart and
  // could swap on a busy machine.
  EXPECT_EQ(finishOrder.front(), kJobs - 1);
  EXPECT_EQ(finishOrder.back(), 0u);
}

TEST(ChildProcessesTest, AChildChangesNothingInTheParent) {
  int counter = 0;
  const auto results = RunInChildProcesses(3, [&](std::size_t) {
    ++counter;
    return std::to_string(counter);
  });
  EXPECT_EQ(counter, 0);
  for (const ChildJobResult& r : results)
    EXPECT_EQ(r.output, "1");  // each child starts from the parent's copy
}

TEST(ChildProcessesTest, AFailedJobIsNamedAndTheOthersGoOn) {
  struct Case {
    const char* what;
    std::string failure;  // empty: the job succeeds
  };
  // A job that succeeds stands on each side of the failures, so the last one shows that a crash
  // does not end the run.
  const Case cases[] = {
      {"ok", ""},
      {"abort", "killed by signal 6"},
      {"exit", "exited with code 3"},
      {"throw", "the job threw an exception"},
      {"ok", ""},
  };
  constexpr std::size_t n = std::size(cases);
  const auto results = RunInChildProcesses(n,
                                           [&](std::size_t i) -> std::string {
                                             const std::string what = cases[i].what;
                                             if (what == "abort") std::abort();
                                             // _exit ends the child on the spot, so the job never
                                             // returns a string.
                                             if (what == "exit") _exit(3);
                                             if (what == "throw")
                                               throw std::runtime_error("no luck");
                                             return "fine";
                                           },
                                           {.maxParallel = 2});
  ASSERT_EQ(results.size(), n);
  for (std::size_t i = 0; i < n; ++i) {
    const Case& c = cases[i];
    if (c.failure.empty()) {
      EXPECT_TRUE(results[i].ok) << i << ": " << results[i].failure;
      EXPECT_EQ(results[i].output, "fine");
    } else {
      EXPECT_FALSE(results[i].ok) << i;
      EXPECT_TRUE(results[i].output.empty());
      EXPECT_NE(results[i].failure.find(c.failure), std::string::npos)
          << i << ": " << results[i].failure;
    }
  }
}

TEST(ChildProcessesTest, LargeResultsArriveWholeUpToTheCap) {
  // Far beyond a pipe's buffer, so the parent must read while the child writes.
  constexpr std::size_t kLarge = 3u << 20;
  const ChildProcessOptions options{.maxParallel = 3, .maxResultBytes = 4u << 20};
  // One result under the 4 MiB cap, one tiny, and one of 5 MiB that must fail; 4u << 20 is the
  // 4194304 in the expected message.
  const std::size_t sizes[] = {kLarge, 10, (5u << 20)};
  const auto results = RunInChildProcesses(
      3,
      [&](std::size_t i) {
        std::string s(sizes[i], 'x');
        // The last byte differs by job, so a result cut short or given to the wrong index fails
        // the back() checks.
        s.back() = static_cast<char>('a' + i);
        return s;
      },
      options);
  ASSERT_TRUE(results[0].ok) << results[0].failure;
  EXPECT_EQ(results[0].output.size(), kLarge);
  EXPECT_EQ(results[0].output.back(), 'a');
  ASSERT_TRUE(results[1].ok) << results[1].failure;
  EXPECT_EQ(results[1].output.size(), 10u);
  EXPECT_FALSE(results[2].ok);
  EXPECT_NE(results[2].failure.find("more than 4194304 bytes"), std::string::npos)
      << results[2].failure;
}

TEST(ChildProcessesTest, TheCallbackMayTakeTheOutput) {
  const auto results = RunInChildProcesses(
      2, [](std::size_t i) { return std::string(1000, static_cast<char>('a' + i)); }, {},
      [](std::size_t index, ChildJobResult& r) {
        EXPECT_EQ(r.output.size(), 1000u);
        // The callback gets the result by reference, and what it leaves there is what the returned
        // vector holds.
        if (index == 1) r.output = "taken";
      });
  EXPECT_EQ(results[0].output, std::string(1000, 'a'));
  EXPECT_EQ(results[1].output, "taken");
}

TEST(ChildProcessesTest, NoJobsIsNoWork) {
  bool called = false;
  const auto results = RunInChildProcesses(0, [&](std::size_t) {
    called = true;
    return std::string();
  });
  EXPECT_TRUE(results.empty());
  EXPECT_FALSE(called);
}

}  // namespace
}  // namespace gridline
