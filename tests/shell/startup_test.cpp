/*
 * Runs the program and two of its fatal exits on an emulated machine and checks what is left
 * behind: exit code, console text, key waits and video state. The start-up tests build a temporary
 * directory, point the machine's configuration at it, run the program to its end and only then
 * look at the result.
 */
#include "shell/startup.h"

#include <gtest/gtest.h>

#include "harness/on_machine.h"
#include "harness/session.h"
#include "machine/heap.h"
#include "machine/video.h"
#include "textscreen/textscreen.h"
#include "ui/fatal.h"

namespace {

const char* const MissingMessage =
    "\r\nDude, get yourself a complete version. Some of the\r\nfiles seem to be missing.\r\n\r\n";

void WriteAllDataFiles(const harness::TempDir& dir) {
  for (const char* name : shell::DataFileNames) dir.Write(name, "!|#|#|#\r\n");
}

class MissingFile : public ::testing::TestWithParam<int> {};

TEST_P(MissingFile, StopsWithTheMessageAndExitCode0) {
  for (bool asDirectory : {false, true}) {
    harness::TempDir dir;
    WriteAllDataFiles(dir);
    const std::string name = shell::DataFileNames[GetParam()];
    // The file has to go first, since a directory of the same name can't be created beside it. The
    // second pass shows that a directory with the right name still counts as a missing file.
    std::filesystem::remove(dir.path() / name);
    if (asDirectory) std::filesystem::create_directory(dir.path() / name);
    machine::Config config;
    config.directory = dir.path();
    const auto run = harness::OnMachine(shell::ProgramMain, config);
    EXPECT_EQ(run.exitCode, 0) << name;
    EXPECT_EQ(run.stdoutText, MissingMessage) << name;
    EXPECT_EQ(run.keyWaits, 0);
    EXPECT_EQ(machine::video::Mode(), 3);  // the mode it found
    EXPECT_EQ(machine::video::ReadCrtc(9), 0x4F);
  }
}

INSTANTIATE_TEST_SUITE_P(EachOfTheSeven, MissingFile, ::testing::Range(0, 7));

TEST(MissingFiles, SeveralMissingGiveOneMessage) {
  harness::TempDir dir;
  dir.Write("qdr1.dat", "x");  // found without regard to case; the others are missing
  machine::Config config;
  config.directory = dir.path();
  const auto run = harness::OnMachine(shell::ProgramMain, config);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.stdoutText, MissingMessage);
}

TEST(FatalNoMemory, ClearsTheScreenAndEndsWith0) {
  const auto run = harness::OnMachine([] {
    textscreen::InitTextScreen();
    textscreen::ScreenWrite("junk", 5, 5, 0x4E);
    ui::FatalNoMemory();
  });
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.stdoutText, "Fatal error: Cannot allocate enough memory\r\n\r\n");
  // Row 5, column 5 is where "junk" began, so a blank there shows that the screen was cleared.
  EXPECT_EQ(machine::video::TextMemory()[(4 * 80 + 4) * 2], ' ');
}

TEST(RunError, PrintsTheNumberAndAddressAndEndsWithIt) {
  const auto run = harness::OnMachine([] {
    textscreen::InitTextScreen();
    machine::RunError(101);
  });
  EXPECT_EQ(run.exitCode, 101);
  ASSERT_TRUE(run.stdoutText.starts_with("Runtime error 101 at ")) << run.stdoutText;
  EXPECT_TRUE(run.stdoutText.ends_with(".\r\n"));
  // SEG:OFS in hexadecimal
  EXPECT_EQ(run.stdoutText.size(), std::string("Runtime error 101 at 0000:0000.\r\n").size());
  // "Runtime error 101 at " takes indexes 0 to 20 and the four segment digits 21 to 24, which puts
  // the colon at 25.
  EXPECT_EQ(run.stdoutText[25], ':');
}

}  // namespace
