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

namespace {

// What the host is told of the files a program makes: each created file once it is closed,
// under the name DOS lists it by, and neither the program's hidden scratch nor a file it
// only opened.
TEST(Create, TheHostIsToldOfEachFileMadeWhenItIsClosed) {
  harness::TempDir dir;
  dir.Write("QDR7.DAT", "an issue's file");
  machine::Config config;
  config.directory = dir.path();
  std::vector<std::pair<std::string, std::string>> told;
  machine::Host host;
  host.fileMade = [&](std::string_view name, const fs::path& path) {
    told.emplace_back(name, dir.Read(path.filename().string()));
  };
  const int code = machine::Run(config, host, [] {
    dos::Handle h = 0, scratch = 0, read = 0;
    uint32_t done = 0;
    ASSERT_EQ(dos::CreateNew("greets.txt", 0, &h), dos::Ok);
    ASSERT_EQ(dos::Create("SWAP.QDR", dos::Hidden | dos::System, &scratch), dos::Ok);
    ASSERT_EQ(dos::Open("qdr7.dat", dos::ReadWriteAccess, &read), dos::Ok);
    EXPECT_EQ(dos::Write(h, "saved\r\n", 7, &done), dos::Ok);
    EXPECT_EQ(dos::Write(scratch, "swap", 4, &done), dos::Ok);
    EXPECT_EQ(dos::Write(read, "AN", 2, &done), dos::Ok);
    EXPECT_EQ(dos::Close(read), dos::Ok);
    EXPECT_EQ(dos::Close(scratch), dos::Ok);
    EXPECT_EQ(dos::Close(h), dos::Ok);
    EXPECT_EQ(dos::Close(h), dos::InvalidHandle);  // told once
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(told, (std::vector<std::pair<std::string, std::string>>{{"GREETS.TXT", "saved\r\n"}}));
}

}  // namespace
