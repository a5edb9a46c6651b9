// The create that never replaces, and the faults a test can give the disk.
#include <gtest/gtest.h>

#include <filesystem>

#include "harness/on_machine.h"
#include "harness/session.h"
#include "machine/dos.h"

namespace {

namespace dos = machine::dos;

machine::Config In(const harness::TempDir& dir) {
  machine::Config config;
  config.directory = dir.path();
  return config;
}

TEST(DosCreateNew, AnyEntryUnderTheNameIsLeftAlone) {
  harness::TempDir dir, outside;
  dir.Write("HERE.TXT", "kept");
  std::filesystem::create_symlink("gone.txt", dir.path() / "dangle.txt");
  std::filesystem::create_symlink(outside.path() / "out.txt", dir.path() / "OUT.TXT");
  std::filesystem::create_directory(dir.path() / "SUB");
  harness::OnMachine(
      [] {
        dos::Handle h = 0;
        for (const char* name : {"here.txt", "DANGLE.TXT", "out.txt", "sub"})
          EXPECT_EQ(dos::CreateNew(name, 0, &h), dos::FileExists) << name;
        ASSERT_EQ(dos::CreateNew("NEW.TXT", 0, &h), dos::Ok);
        uint32_t done = 0;
        EXPECT_EQ(dos::Write(h, "abc", 3, &done), dos::Ok);
        EXPECT_EQ(dos::Close(h), dos::Ok);
        EXPECT_EQ(dos::CreateNew("new.txt", 0, &h), dos::FileExists);
      },
      In(dir));
  EXPECT_EQ(dir.Read("HERE.TXT"), "kept");
  EXPECT_EQ(dir.Read("NEW.TXT"), "abc");
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "gone.txt"));
  EXPECT_FALSE(std::filesystem::exists(outside.path() / "out.txt"));
}

TEST(DosFaults, AFullDiskGivesShortWrites) {
  harness::TempDir dir;
  harness::OnMachine(
      [] {
        dos::SetDiskSpaceLeft(5);
        uint64_t free = 0;
        EXPECT_EQ(dos::FreeSpace(0, &free), dos::Ok);
        EXPECT_EQ(free, 5u);
        dos::Handle h = 0;
        ASSERT_EQ(dos::Create("A.TXT", 0, &h), dos::Ok);
        uint32_t done = 0;
        EXPECT_EQ(dos::Write(h, "123", 3, &done), dos::Ok);
        EXPECT_EQ(done, 3u);
        EXPECT_EQ(dos::Write(h, "4567", 4, &done), dos::Ok);
        EXPECT_EQ(done, 2u);  // as DOS reports a full disk: no error, fewer bytes
        EXPECT_EQ(dos::Write(h, "8", 1, &done), dos::Ok);
        EXPECT_EQ(done, 0u);
        EXPECT_EQ(dos::Close(h), dos::Ok);
      },
      In(dir));
  EXPECT_EQ(dir.Read("A.TXT"), "12345");
  // The next run has its whole disk again.
  harness::OnMachine(
      [] {
        dos::Handle h = 0;
        ASSERT_EQ(dos::Create("B.TXT", 0, &h), dos::Ok);
        uint32_t done = 0;
        EXPECT_EQ(dos::Write(h, "123456", 6, &done), dos::Ok);
        EXPECT_EQ(done, 6u);
        dos::Close(h);
      },
      In(dir));
}

TEST(DosFaults, AReadOnlyDirectoryRefusesNewEntriesOnly) {
  harness::TempDir dir;
  dir.Write("OLD.TXT", "old");
  harness::OnMachine(
      [] {
        dos::SetDirectoryReadOnly(true);
        dos::Handle h = 0;
        EXPECT_EQ(dos::CreateNew("N.TXT", 0, &h), dos::AccessDenied);
        EXPECT_EQ(dos::Create("N.TXT", 0, &h), dos::AccessDenied);
        EXPECT_EQ(dos::Create("OLD.TXT", 0, &h), dos::AccessDenied);
        EXPECT_EQ(dos::Rename("OLD.TXT", "R.TXT"), dos::AccessDenied);
        EXPECT_EQ(dos::Delete("OLD.TXT"), dos::AccessDenied);
        ASSERT_EQ(dos::Open("OLD.TXT", dos::ReadWriteAccess, &h), dos::Ok);
        uint32_t done = 0;
        EXPECT_EQ(dos::Write(h, "new", 3, &done), dos::Ok);
        EXPECT_EQ(dos::Close(h), dos::Ok);
      },
      In(dir));
  EXPECT_EQ(dir.Read("OLD.TXT"), "new");
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "N.TXT"));
}

}  // namespace
