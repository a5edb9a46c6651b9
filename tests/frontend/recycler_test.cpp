// Objects let go come back to be handed out again, from any thread, even after their
// recycler has gone.
#include "frontend/recycler.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

TEST(Recycler, WhatIsLetGoComesBack) {
  frontend::Recycler<std::vector<int>> recycler;
  std::shared_ptr<std::vector<int>> first = recycler.Get();
  first->assign(1000, 7);
  const std::vector<int>* address = first.get();
  std::thread([held = std::move(first)]() mutable { held.reset(); }).join();
  const std::shared_ptr<std::vector<int>> again = recycler.Get();
  EXPECT_EQ(again.get(), address);
  EXPECT_EQ(again->size(), 1000u);  // as it was left: its memory is still there
  const std::shared_ptr<std::vector<int>> other = recycler.Get();
  EXPECT_NE(other.get(), address);

  recycler.Prepare(3);
  std::vector<std::shared_ptr<std::vector<int>>> ready;
  for (int k = 0; k < 3; ++k) ready.push_back(recycler.Get());
  for (const auto& object : ready) EXPECT_TRUE(object->empty());  // made by Prepare
}

struct Counted {
  static inline int alive = 0;
  Counted() { ++alive; }
  ~Counted() { --alive; }
};

TEST(Recycler, OutlivedByWhatItHandedOut) {
  std::shared_ptr<Counted> kept;
  {
    frontend::Recycler<Counted> recycler;
    recycler.Prepare(2);
    kept = recycler.Get();
    EXPECT_EQ(Counted::alive, 2);
  }
  kept.reset();  // comes back to what is left of the recycler, which then goes with both
  EXPECT_EQ(Counted::alive, 0);
}

}  // namespace
