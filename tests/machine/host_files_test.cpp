// The host files every program reads and writes through: inputs only from regular files,
// sources only below their folder without a link on the way, outputs put in place by a
// rename and never through a link; and outside text shown with its controls escaped.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "harness/session.h"
#include "machine/host/files.h"
#include "machine/host/printable.h"

namespace {

namespace fs = std::filesystem;
namespace host = machine::host;

// A folder with one of each thing a name can hold.
struct Places {
  harness::TempDir dir;
  Places() {
    dir.Write("file", "bytes");
    dir.Write("victim", "keep");
    fs::create_directory(dir.path() / "folder");
    dir.Write("folder/inner", "inside");
    fs::create_symlink(dir.path() / "victim", dir.path() / "link");
    fs::create_symlink(dir.path() / "folder", dir.path() / "linked");
    ::mkfifo((dir.path() / "fifo").c_str(), 0600);
  }
  fs::path operator/(const char* name) const { return dir.path() / name; }
};

TEST(HostFiles, InputsAreRegularFilesWithinTheirLimit) {
  const Places p;
  const struct {
    fs::path path;
    std::size_t limit;
    const char* error;  // empty: read
  } cases[] = {
      {p / "file", 5, ""},
      {p / "file", 4, "is over 4 bytes"},
      {p / "none", 100, "does not exist"},
      {p / "folder", 100, "is a directory, not a file"},
      {p / "fifo", 100, "is not a regular file"},  // and it does not block
      {"/dev/zero", 100, "is not a regular file"},
      {p / "link", 100, ""},  // a link the user names is the user's choice
  };
  for (const auto& c : cases) {
    const auto read = host::ReadInput(c.path, c.limit);
    EXPECT_EQ(read.error, c.error) << c.path;
    if (read) {
      EXPECT_EQ(*read, c.path.filename() == "link" ? "keep" : "bytes");
    }
  }
}

TEST(HostFiles, SourcesBelowAFolderAreReachedWithoutALink) {
  const Places p;
  const struct {
    const char* relative;
    const char* error;
  } cases[] = {
      {"file", ""},
      {"folder/inner", ""},
      {"./folder//inner", ""},
      {"link", "is a symbolic link, which is not followed"},
      {"linked/inner", "lies behind the symbolic link linked, which is not followed"},
      {"file/inner", "lies below file, which is no folder"},
      {"../file", "is not a path below the folder"},
      {"none", "does not exist"},
      {"fifo", "is not a regular file"},
  };
  for (const auto& c : cases) {
    const auto read = host::ReadInputBelow(p.dir.path(), c.relative);
    EXPECT_EQ(read.error, c.error) << c.relative;
  }
  EXPECT_EQ(host::ReadInputBelow(p.dir.path(), "/etc/passwd").error,
            "is not a path below the folder");
}

TEST(HostFiles, OutputsReplaceFilesAndRefuseEverythingElse) {
  const Places p;
  const struct {
    const char* name;
    host::Existing existing;
    std::string error;  // after the path; empty: written
  } cases[] = {
      {"new", host::Existing::Replace, ""},
      {"file", host::Existing::Replace, ""},
      {"link", host::Existing::Replace, ": is a symbolic link; not writing through it"},
      {"folder", host::Existing::Replace, ": Is a directory"},
      {"fifo", host::Existing::Replace, ": not a regular file"},
      {"file", host::Existing::Keep, ": exists already; not replaced"},
      {"fresh", host::Existing::Keep, ""},
      {"missing/out", host::Existing::Replace, ": No such file or directory"},
  };
  for (const auto& c : cases) {
    const std::string error = host::WriteOutput(p / c.name, "written", c.existing);
    EXPECT_EQ(error, c.error.empty() ? "" : (p / c.name).string() + c.error) << c.name;
    if (c.error.empty()) {
      EXPECT_EQ(p.dir.Read(c.name), "written") << c.name;
    }
  }
  EXPECT_EQ(p.dir.Read("victim"), "keep");
  EXPECT_TRUE(fs::is_symlink(p / "link"));
  // Nothing is left beside the outputs, and a new file has the usual mode.
  for (const auto& entry : fs::directory_iterator(p.dir.path()))
    EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path();
  const mode_t mask = ::umask(0);
  ::umask(mask);
  struct stat st {};
  ASSERT_EQ(::stat((p / "new").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
}

TEST(HostFiles, AStreamIsPutInPlaceOnlyWhenCommitted) {
  const Places p;
  {
    host::OutputFile file;
    std::string error;
    ASSERT_TRUE(file.Open(p / "file", &error)) << error;
    std::fputs("half", file.Stream());
  }  // abandoned: the old file stays
  EXPECT_EQ(p.dir.Read("file"), "bytes");
  host::OutputFile file;
  std::string error;
  ASSERT_TRUE(file.Open(p / "file", &error)) << error;
  std::fputs("whole", file.Stream());
  EXPECT_EQ(p.dir.Read("file"), "bytes");
  ASSERT_TRUE(file.Commit(&error)) << error;
  EXPECT_EQ(p.dir.Read("file"), "whole");
}

TEST(HostFiles, OutsideTextKeepsItsLettersAndShowsItsControls) {
  const struct {
    std::string text, shown;
  } cases[] = {
      {"plain text.rip", "plain text.rip"},
      {"caf\xC3\xA9 \xE2\x98\xBA", "caf\xC3\xA9 \xE2\x98\xBA"},
      {"\x1B]0;title\a", "\\x1B]0;title\\x07"},
      {"tab\there\nnext", "tab\\x09here\\x0Anext"},
      {"del\x7F", "del\\x7F"},
      {"c1 \xC2\x9B"
       "2J",
       "c1 \\xC2\\x9B2J"},  // CSI as a character
      {"raw \x9B"
       "2J",
       "raw \\x9B2J"},  // CSI as a byte
      {"cut \xE2\x98", "cut \\xE2\\x98"},
      {"\xFF\xFE", "\\xFF\\xFE"},
  };
  for (const auto& c : cases) EXPECT_EQ(host::Printable(c.text), c.shown) << c.shown;
}

}  // namespace
