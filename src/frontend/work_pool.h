// Threads for a recording's work, one a CPU the process may use (up to eight), below the
// program's priority: jobs run in the order they come, those that others wait for (drawing
// pictures) before the rest (compressing).
#pragma once

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace frontend {

// The CPUs this process may run on (its affinity, as taskset sets it), at least one.
unsigned UsableCpus();

class WorkPool {
 public:
  // `threads` of them (0: one a usable CPU), eight at most.
  explicit WorkPool(unsigned threads = 0);
  WorkPool(const WorkPool&) = delete;
  WorkPool& operator=(const WorkPool&) = delete;
  // Runs every job submitted before it returns.
  ~WorkPool();

  unsigned Threads() const { return static_cast<unsigned>(threads_.size()); }

  // Runs `job` on a thread of the pool after the jobs submitted before it; an urgent job
  // goes before every job that is not.
  void Submit(std::function<void()> job, bool urgent = false);

  // The same for a job that makes something: it comes when made. What the job holds goes
  // as soon as it has run.
  template <typename Maker>
  auto Make(Maker make, bool urgent = false) -> std::shared_future<decltype(make())> {
    using Made = decltype(make());
    auto promise = std::make_shared<std::promise<Made>>();
    std::shared_future<Made> made = promise->get_future().share();
    Submit(
        [promise, make = std::move(make)] {
          try {
            promise->set_value(make());
          } catch (...) {
            promise->set_exception(std::current_exception());
          }
        },
        urgent);
    return made;
  }

 private:
  void Work();

  std::mutex lock_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> urgent_, jobs_;
  bool stop_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace frontend
