#include "machine/dos.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

#include "harness/on_machine.h"
#include "harness/session.h"
#include "machine/host/run.h"
#include "machine/private/services.h"

namespace {

namespace dos = machine::dos;
using harness::OnMachine;

machine::Config In(const harness::TempDir& dir) {
  machine::Config config;
  config.directory = dir.path();
  return config;
}

TEST(Dos, NamesMatchWithoutRegardToCaseAndStayInsideTheDirectory) {
  harness::TempDir dir;
  dir.Write("Qdr7.Dat", "0123456789");
  std::filesystem::create_directory(dir.path() / "Sub");
  dir.Write("Sub/Inner.txt", "in");
  OnMachine(
      [] {
        dos::Handle h;
        ASSERT_EQ(dos::Open("qdr7.DAT", dos::ReadAccess, &h), dos::Ok);
        char buffer[4];
        uint32_t done = 0;
        EXPECT_EQ(dos::Seek(h, 6, dos::FromStart, nullptr), dos::Ok);
        EXPECT_EQ(dos::Read(h, buffer, 4, &done), dos::Ok);
        EXPECT_EQ(std::string(buffer, done), "6789");
        EXPECT_EQ(dos::Read(h, buffer, 4, &done), dos::Ok);
        EXPECT_EQ(done, 0u);  // at the end: nothing read, no error from DOS itself
        EXPECT_EQ(dos::Close(h), dos::Ok);
        EXPECT_EQ(dos::Close(h), dos::InvalidHandle);

        uint8_t attributes = 0;
        EXPECT_EQ(dos::GetAttributes("SUB\\INNER.TXT", &attributes), dos::Ok);
        EXPECT_EQ(dos::GetAttributes("sub/inner.txt", &attributes), dos::Ok);
        EXPECT_EQ(dos::GetAttributes("\\SUB", &attributes), dos::Ok);
        EXPECT_EQ(attributes & dos::Directory, dos::Directory);
        EXPECT_EQ(dos::GetAttributes("nothing.txt", &attributes), dos::FileNotFound);
        EXPECT_EQ(dos::GetAttributes("NOPE\\INNER.TXT", &attributes), dos::PathNotFound);
        EXPECT_EQ(dos::GetAttributes("..\\etc", &attributes), dos::PathNotFound);
        EXPECT_EQ(dos::GetAttributes("SUB\\..\\..\\x", &attributes), dos::PathNotFound);
        EXPECT_EQ(dos::GetAttributes("D:QDR7.DAT", &attributes), dos::InvalidDrive);
        EXPECT_EQ(dos::GetAttributes("*.DAT", &attributes), dos::FileNotFound);
        EXPECT_EQ(dos::Open("SUB", dos::ReadAccess, &h), dos::AccessDenied);
      },
      In(dir));
}

// A FIFO or a device under a data file's name is refused at once, never waited on.
TEST(Dos, OnlyRegularFilesOpenAndNothingBlocks) {
  harness::TempDir dir;
  ASSERT_EQ(::mkfifo((dir.path() / "QDR4.DAT").c_str(), 0644), 0);
  OnMachine(
      [] {
        dos::Handle h;
        uint8_t attributes = 0;
        EXPECT_EQ(dos::GetAttributes("QDR4.DAT", &attributes), dos::FileNotFound);
        for (const dos::OpenMode mode : {dos::ReadAccess, dos::WriteAccess, dos::ReadWriteAccess})
          EXPECT_EQ(dos::Open("QDR4.DAT", mode, &h), dos::FileNotFound) << int(mode);
        EXPECT_EQ(dos::Create("QDR4.DAT", 0, &h), dos::FileNotFound);
      },
      In(dir));
  EXPECT_TRUE(std::filesystem::is_fifo(dir.path() / "QDR4.DAT"));
}

TEST(Dos, CreateRenameDeleteAndReadOnlyFiles) {
  harness::TempDir dir;
  dir.Write("ro.txt", "keep");
  std::filesystem::permissions(dir.path() / "ro.txt", std::filesystem::perms::owner_read);
  OnMachine(
      [&] {
        dos::Handle h;
        EXPECT_EQ(dos::Open("RO.TXT", dos::ReadWriteAccess, &h), dos::AccessDenied);
        uint8_t attributes = 0;
        EXPECT_EQ(dos::GetAttributes("RO.TXT", &attributes), dos::Ok);
        EXPECT_TRUE(attributes & dos::ReadOnly);

        ASSERT_EQ(dos::CreateNew("new.txt", 0, &h), dos::Ok);
        uint32_t done = 0;
        EXPECT_EQ(dos::Write(h, "abc", 3, &done), dos::Ok);
        EXPECT_EQ(done, 3u);
        EXPECT_EQ(dos::Close(h), dos::Ok);
        EXPECT_EQ(dos::CreateNew("NEW.TXT", 0, &h), 80);  // never replaces
        EXPECT_EQ(dos::Rename("new.txt", "RO.TXT"), dos::AccessDenied);
        EXPECT_EQ(dos::Rename("missing", "x"), dos::FileNotFound);
        EXPECT_EQ(dos::Rename("NEW.TXT", "moved.txt"), dos::Ok);
        EXPECT_EQ(dos::Delete("MOVED.TXT"), dos::Ok);
        EXPECT_EQ(dos::Delete("MOVED.TXT"), dos::FileNotFound);

        ASSERT_EQ(dos::Create("swap.qdr", dos::Hidden | dos::System, &h), dos::Ok);
        dos::Close(h);
        EXPECT_EQ(dos::GetAttributes("SWAP.QDR", &attributes), dos::Ok);
        EXPECT_EQ(attributes & (dos::Hidden | dos::System), dos::Hidden | dos::System);
        EXPECT_EQ(dos::SetAttributes("SWAP.QDR", 0), dos::Ok);
        EXPECT_EQ(dos::GetAttributes("SWAP.QDR", &attributes), dos::Ok);
        EXPECT_EQ(attributes & (dos::Hidden | dos::System), 0);
      },
      In(dir));
  EXPECT_EQ(dir.Read("ro.txt"), "keep");
}

TEST(Dos, HostErrorsBecomeDosNumbers) {
  EXPECT_EQ(dos::FromHostError(ENOENT), dos::FileNotFound);
  EXPECT_EQ(dos::FromHostError(ENOTDIR), dos::PathNotFound);
  EXPECT_EQ(dos::FromHostError(EACCES), dos::AccessDenied);
  EXPECT_EQ(dos::FromHostError(EISDIR), dos::AccessDenied);
  EXPECT_EQ(dos::FromHostError(ENOSPC), dos::DiskWriteError);
}

TEST(Dos, TheSessionDirectoryIsDriveC) {
  OnMachine([] {
    EXPECT_EQ(dos::CurrentDrive(), 2);
    uint64_t bytes = 0;
    EXPECT_EQ(dos::FreeSpace(0, &bytes), dos::Ok);
    EXPECT_GT(bytes, 0u);
    EXPECT_EQ(dos::FreeSpace(1, &bytes), dos::InvalidDrive);  // no diskette drive A
    EXPECT_EQ(bytes, 0u);
  });
}

TEST(Dos, VersionTwoHasNoCountryCall) {
  machine::Config config;
  config.dosMajor = 2;
  OnMachine(
      [] {
        uint8_t (*routine)(uint8_t) = nullptr;
        EXPECT_FALSE(dos::CountryCaseMap(&routine));
        EXPECT_EQ(dos::Version(), 2);
      },
      config);
}

}  // namespace
