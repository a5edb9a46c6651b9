// The recording's threads: as many as the CPUs the process may use, jobs in order with the
// urgent ones first, results and failures handed back.
#include "frontend/work_pool.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace {

TEST(WorkPool, AsManyThreadsAsTheCpusTheProcessMayUse) {
  cpu_set_t all, two;
  ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
  const unsigned cpus = static_cast<unsigned>(CPU_COUNT(&all));
  EXPECT_EQ(frontend::UsableCpus(), cpus);
  CPU_ZERO(&two);
  int taken = 0;
  for (int cpu = 0; cpu < CPU_SETSIZE && taken < 2; ++cpu) {
    if (!CPU_ISSET(cpu, &all)) continue;
    CPU_SET(cpu, &two);
    ++taken;
  }
  ASSERT_EQ(sched_setaffinity(0, sizeof two, &two), 0);  // as taskset -c 0,1 would
  EXPECT_EQ(frontend::UsableCpus(), static_cast<unsigned>(taken));
  {
    frontend::WorkPool pool;
    EXPECT_EQ(pool.Threads(), static_cast<unsigned>(taken));
  }
  sched_setaffinity(0, sizeof all, &all);
  frontend::WorkPool three(3);
  EXPECT_EQ(three.Threads(), 3u);
}

TEST(WorkPool, UrgentJobsGoFirstAndResultsComeBack) {
  frontend::WorkPool pool(1);
  std::mutex lock;
  std::condition_variable opened;
  bool open = false;
  std::vector<int> order;
  pool.Submit([&] {  // holds the one thread until the others are queued
    std::unique_lock guard(lock);
    opened.wait(guard, [&] { return open; });
  });
  const auto record = [&](int k) {
    return [&, k] {
      std::lock_guard guard(lock);
      order.push_back(k);
    };
  };
  pool.Submit(record(1));
  pool.Submit(record(2));
  pool.Submit(record(3), true);
  pool.Submit(record(4), true);
  const auto made = pool.Make([] { return 42; });
  const auto failed = pool.Make([]() -> int { throw std::runtime_error("no"); });
  {
    std::lock_guard guard(lock);
    open = true;
  }
  opened.notify_all();
  EXPECT_EQ(made.get(), 42);
  EXPECT_THROW(failed.get(), std::runtime_error);
  std::lock_guard guard(lock);
  EXPECT_EQ(order, (std::vector<int>{3, 4, 1, 2}));
}

}  // namespace
