// Creating a file where a link or an old file stands: the entry is replaced, nothing is
// written through a link, and hidden files are the user's alone.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "harness/on_machine.h"
#include "harness/session.h"
#include "machine/dos.h"

namespace {

namespace dos = machine::dos;
namespace fs = std::filesystem;

TEST(Create, ReplacesLinksAndOldFilesWithoutWritingThroughThem) {
  harness::TempDir dir, elsewhere;
  elsewhere.Write("outside.txt", "outside");
  dir.Write("inside.txt", "inside");
  dir.Write("old.txt", "old contents");
  fs::create_symlink(elsewhere.path() / "outside.txt", dir.path() / "OUT.LNK");
  fs::create_symlink(dir.path() / "inside.txt", dir.path() / "IN.LNK");
  machine::Config config;
  config.directory = dir.path();
  harness::OnMachine(
      [] {
        EXPECT_EQ(dos::SetAttributes("IN.LNK", 0), dos::AccessDenied) << "not through a link";
        dos::Handle h = 0;
        uint32_t done = 0;
        EXPECT_EQ(dos::CreateNew("IN.LNK", 0, &h), 80);
        for (const char* name : {"OUT.LNK", "IN.LNK", "old.txt"}) {
          ASSERT_EQ(dos::Create(name, dos::Hidden | dos::System, &h), dos::Ok) << name;
          EXPECT_EQ(dos::Write(h, "new", 3, &done), dos::Ok);
          dos::Close(h);
        }
      },
      config);
  EXPECT_EQ(elsewhere.Read("outside.txt"), "outside");
  EXPECT_EQ(dir.Read("inside.txt"), "inside");
  for (const char* name : {"OUT.LNK", "IN.LNK", "old.txt"}) {
    struct stat st;
    ASSERT_EQ(::lstat((dir.path() / name).c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode)) << name;
    EXPECT_EQ(st.st_mode & 0777, 0600u) << name;
    EXPECT_EQ(dir.Read(name), "new");
  }
}

}  // namespace
