// Runs one after another in one process, as a page that starts the reader again has them.
#include <gtest/gtest.h>

#include <stdexcept>

#include "harness/on_machine.h"
#include "machine/machine.h"

namespace {

TEST(Run, AFailedRunLeavesTheMachineFreeForTheNext) {
  EXPECT_THROW(harness::OnMachine([] { throw std::runtime_error("none of the machine's"); }),
               std::runtime_error);
  EXPECT_EQ(harness::OnMachine([] { machine::Halt(7); }).exitCode, 7);
  EXPECT_EQ(harness::OnMachine([] { machine::StopRun(120); }).exitCode, 120);
  EXPECT_EQ(harness::OnMachine([] {}).exitCode, 0);
}

}  // namespace
