// The run-time library's random generator: a seed gives one sequence, always the same.
#include <gtest/gtest.h>

#include <vector>

#include "harness/on_machine.h"
#include "machine/host/run.h"
#include "machine/machine.h"

namespace {

TEST(Random, ASeedGivesItsSequence) {
  const struct {
    uint64_t seed;  // 0: the time of day, fixed in virtual time (tick 0F0000h)
    uint16_t range;
    std::vector<uint16_t> sequence;
  } cases[] = {
      {1, 63, {1, 54, 12, 17, 42, 20}},
      {1, 1000, {31, 861, 202, 272, 671, 318}},
      {1, 65535, {2056, 56428, 13276, 17885, 44016, 20885}},
      {0xDEADBEEF, 63, {23, 11, 37, 35, 58, 52}},
      {0xDEADBEEF, 1000, {372, 176, 590, 570, 926, 830}},
      {0x0F0000, 63, {46, 23, 60, 33, 57, 49}},
      {0, 63, {46, 23, 60, 33, 57, 49}},
      {0, 65535, {48202, 24959, 63423, 34938, 59640, 51063}},
  };
  for (const auto& c : cases) {
    machine::Config config;
    config.randomSeed = c.seed;
    std::vector<uint16_t> got;
    harness::OnMachine(
        [&] {
          machine::Randomize();
          for (size_t i = 0; i < c.sequence.size(); ++i) got.push_back(machine::Random(c.range));
        },
        config);
    EXPECT_EQ(got, c.sequence) << "seed " << c.seed << ", range " << c.range;
  }
}

}  // namespace
