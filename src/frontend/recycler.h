// Objects that come back, from whichever thread lets them go, to be handed out again: their
// memory stays the process's instead of going back to the system to be faulted in anew.
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

namespace frontend {

template <typename T>
class Recycler {
 public:
  // One nobody holds any more, or a new one (as it was left, or as T() makes it). It comes
  // back when its last holder lets it go, even after the recycler itself has gone.
  std::shared_ptr<T> Get() {
    std::unique_ptr<T> object;
    {
      std::lock_guard guard(pool_->lock);
      if (!pool_->free.empty()) {
        object = std::move(pool_->free.back());
        pool_->free.pop_back();
      }
    }
    if (!object) object = std::make_unique<T>();
    return std::shared_ptr<T>(object.release(), [pool = pool_](T* done) {
      std::lock_guard guard(pool->lock);
      pool->free.emplace_back(done);
    });
  }

  // At least `count` wait to be handed out, made here rather than by whoever asks next.
  void Prepare(size_t count) {
    size_t waiting;
    {
      std::lock_guard guard(pool_->lock);
      waiting = pool_->free.size();
    }
    std::vector<std::unique_ptr<T>> made;
    for (; waiting + made.size() < count;) made.push_back(std::make_unique<T>());
    std::lock_guard guard(pool_->lock);
    for (std::unique_ptr<T>& object : made) pool_->free.push_back(std::move(object));
  }

 private:
  struct Pool {
    std::mutex lock;
    std::vector<std::unique_ptr<T>> free;
  };
  std::shared_ptr<Pool> pool_ = std::make_shared<Pool>();
};

}  // namespace frontend
