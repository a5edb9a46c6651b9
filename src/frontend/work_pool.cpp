// The recording's threads: two queues of jobs, each taken in order, the urgent one first.
#include "frontend/work_pool.h"

#include <sched.h>
#include <sys/resource.h>

#include <algorithm>
#include <cerrno>

namespace frontend {
namespace {

// Past eight, more threads cost more than they bring (each warms memory of its own, and the
// order frames are timed and written in limits a recording).
constexpr unsigned MostThreads = 8;
constexpr int LowerPriority = 5;  // nice steps

}  // namespace

unsigned UsableCpus() {
#ifdef __linux__
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
#endif
  return std::max(1u, std::thread::hardware_concurrency());
}

WorkPool::WorkPool(unsigned threads) {
  const unsigned count = std::min(threads ? threads : UsableCpus(), MostThreads);
  for (unsigned k = 0; k < count; ++k) threads_.emplace_back([this] { Work(); });
}

WorkPool::~WorkPool() {
  {
    std::lock_guard guard(lock_);
    stop_ = true;
  }
  wake_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void WorkPool::Submit(std::function<void()> job, bool urgent) {
  {
    std::lock_guard guard(lock_);
    (urgent ? urgent_ : jobs_).push_back(std::move(job));
  }
  wake_.notify_one();
}

void WorkPool::Work() {
#ifdef __linux__
  // Below the program's thread and those that feed the pool, which the run waits for (on
  // Linux a priority is a thread's own).
  errno = 0;
  const int priority = getpriority(PRIO_PROCESS, 0);
  if (errno == 0) setpriority(PRIO_PROCESS, 0, priority + LowerPriority);
#endif
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock guard(lock_);
      wake_.wait(guard, [this] { return stop_ || !urgent_.empty() || !jobs_.empty(); });
      std::deque<std::function<void()>>& queue = urgent_.empty() ? jobs_ : urgent_;
      if (queue.empty()) return;
      job = std::move(queue.front());
      queue.pop_front();
    }
    job();
  }
}

}  // namespace frontend
