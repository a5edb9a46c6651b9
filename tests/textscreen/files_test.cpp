/*
 * Checks which names FilePresent accepts. The directory is filled before the machine starts, while
 * the DOS attributes are set from inside the run, because they are set through the machine's own
 * DOS calls.
 */
#include "textscreen/files.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "harness/on_machine.h"
#include "harness/session.h"
#include "machine/dos.h"

namespace {

using namespace textscreen;
using harness::OnMachine;

TEST(FilePresent, FilesCountDirectoriesAndEmptyNamesDoNot) {
  harness::TempDir dir;
  dir.Write("Plain.Dat", "x");
  dir.Write("hidden.dat", "x");
  std::filesystem::create_directory(dir.path() / "QDR7.DAT");
  machine::Config config;
  config.directory = dir.path();
  OnMachine(
      [] {
        ASSERT_EQ(
            machine::dos::SetAttributes("hidden.dat", machine::dos::Hidden | machine::dos::System),
            0);
        EXPECT_TRUE(FilePresent("PLAIN.DAT"));
        EXPECT_TRUE(FilePresent("plain.dat"));
        // The prefix C: leads to the configured directory, whereas the same name on A: further
        // down is absent.
        EXPECT_TRUE(FilePresent("C:PLAIN.DAT"));
        EXPECT_TRUE(FilePresent("HIDDEN.DAT"));
        // The name matches an entry, but that entry is the directory made above.
        EXPECT_FALSE(FilePresent("qdr7.dat"));
        EXPECT_FALSE(FilePresent(""));
        EXPECT_FALSE(FilePresent("missing.dat"));
        EXPECT_FALSE(FilePresent("NODIR\\PLAIN.DAT"));
        EXPECT_FALSE(FilePresent("A:PLAIN.DAT"));
        machine::SetIoResult(100);  // an earlier error pending: reported once as absent
        EXPECT_FALSE(FilePresent("PLAIN.DAT"));
        EXPECT_TRUE(FilePresent("PLAIN.DAT"));
      },
      config);
}

}  // namespace
