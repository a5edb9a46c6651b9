// The viewer and its save question on a heap too short for their screen copies.
#include <gtest/gtest.h>

#include <vector>

#include "harness/on_machine.h"
#include "machine/heap.h"
#include "machine/keyboard.h"
#include "machine/video.h"
#include "reader/viewer.h"
#include "reader_fixture.h"

namespace {

// Runs the viewer on a one-article file with only `free` heap bytes left and keys typed
// ahead; returns what it printed and its exit code.
harness::MachineRun WithFreeHeap(uint32_t free, std::vector<uint16_t> keys) {
  harness::TempDir dir;
  dir.Write("QDR7.DAT", readertest::Record("A.TXT", {"a", "b"}));
  machine::Config config;
  config.directory = dir.path();
  return harness::OnMachine(
      [&] {
        shell::StartServices();
        readertest::ShowMenuScreen(1);
        while (machine::heap::MaxAvail() > free) machine::heap::GetMem(machine::heap::Granule);
        for (uint16_t key : keys) machine::keyboard::Inject(key);
        reader::ShowArticle(0, 1);
      },
      config);
}

TEST(ShortHeap, NoRoomForTheScreenCopyIsTheOutOfMemoryStop) {
  const auto run = WithFreeHeap(3992, {textscreen::KeyEsc});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.stdoutText, "Fatal error: Cannot allocate enough memory\r\n\r\n");
}

TEST(ShortHeap, NoRoomForTheSaveQuestionIsTheOutOfMemoryStop) {
  // Room for the screen (4000 bytes) but not for the question's 310.
  const auto run = WithFreeHeap(4000 + 304, {textscreen::KeyEnter, textscreen::KeyEsc});
  EXPECT_EQ(run.exitCode, 0);
  // The viewer was open: it had made the text colour full white.
  const auto& dac = machine::video::Current().dac;
  EXPECT_EQ(std::vector<int>(dac.begin() + 6, dac.begin() + 9), std::vector<int>({63, 63, 63}));
  EXPECT_EQ(run.stdoutText, "Fatal error: Cannot allocate enough memory\r\n\r\n");
  // With room for both, Esc on the question and Esc close the viewer normally.
  const auto enough =
      WithFreeHeap(4000 + 320, {textscreen::KeyEnter, textscreen::KeyEsc, textscreen::KeyEsc});
  EXPECT_EQ(enough.exitCode, 0);
  EXPECT_EQ(enough.stdoutText.find("Fatal"), std::string::npos);
}

}  // namespace
