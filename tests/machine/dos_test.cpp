/*
 * Checks the DOS file calls against a real host directory: name lookup, attributes, opening,
 * creating, renaming, the handle limit, free space and the version reported. A test that needs
 * files fills a TempDir, passes it through In as the session's directory, makes its DOS calls
 * inside the lambda given to OnMachine, and looks at the host files again once that returns.
 * Within a lambda the order matters, since later lines use the handles, files and attributes that
 * earlier ones left behind. The mapping of host errors to DOS numbers is tested directly, with no
 * machine running.
 */
#include "machine/dos.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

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
        // The file holds ten digits, so from offset 6 a read of 4 gets "6789" and stops exactly at
        // the end. The next read then starts at the end and must report Ok with a count of 0.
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
        // A missing last part is FileNotFound, while a missing folder on the way to it is
        // PathNotFound. Callers can tell the two apart by the number.
        EXPECT_EQ(dos::GetAttributes("nothing.txt", &attributes), dos::FileNotFound);
        EXPECT_EQ(dos::GetAttributes("NOPE\\INNER.TXT", &attributes), dos::PathNotFound);
        EXPECT_EQ(dos::GetAttributes("..\\etc", &attributes), dos::PathNotFound);
        // SUB takes the path one level down and the two ".." take it two levels up, so it ends
        // above the session's directory and is refused like the plain "..\etc".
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
  // Opening a FIFO for reading normally blocks until a writer appears, and nobody writes to this
  // one. If the open ever stopped refusing it, this test could hang instead of failing.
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
  // Create replaces an ordinary file of the same name, but it must not remove the FIFO in order to
  // put a file there.
  EXPECT_TRUE(std::filesystem::is_fifo(dir.path() / "QDR4.DAT"));
}

TEST(Dos, CreateRenameDeleteAndReadOnlyFiles) {
  harness::TempDir dir;
  dir.Write("ro.txt", "keep");
  // With only the owner's read permission left, the host file shows up in DOS with the ReadOnly
  // attribute, and opening it for writing is refused.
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
        // Renaming onto a name in use fails and changes neither file: NEW.TXT must still be there
        // for the rename to moved.txt below, and ro.txt must keep its contents.
        EXPECT_EQ(dos::Rename("new.txt", "RO.TXT"), dos::AccessDenied);
        EXPECT_EQ(dos::Rename("missing", "x"), dos::FileNotFound);
        EXPECT_EQ(dos::Rename("NEW.TXT", "moved.txt"), dos::Ok);
        EXPECT_EQ(dos::Delete("MOVED.TXT"), dos::Ok);
        EXPECT_EQ(dos::Delete("MOVED.TXT"), dos::FileNotFound);

        ASSERT_EQ(dos::Create("swap.qdr", dos::Hidden | dos::System, &h), dos::Ok);
        dos::Close(h);
        EXPECT_EQ(dos::GetAttributes("SWAP.QDR", &attributes), dos::Ok);
        EXPECT_EQ(attributes & (dos::Hidden | dos::System), dos::Hidden | dos::System);
        // Writing 0 clears both bits that Create set, and the read that follows shows the change
        // was kept for the name after its handle was closed.
        EXPECT_EQ(dos::SetAttributes("SWAP.QDR", 0), dos::Ok);
        EXPECT_EQ(dos::GetAttributes("SWAP.QDR", &attributes), dos::Ok);
        EXPECT_EQ(attributes & (dos::Hidden | dos::System), 0);
      },
      In(dir));
  EXPECT_EQ(dir.Read("ro.txt"), "keep");
}

// "F7.DAT", "DI|R": a name around a number or a character (appended: GCC 12 warns falsely
// on string sums here).
std::string NameAround(const char* before, const std::string& middle, const char* after) {
  std::string name(before);
  name.append(middle).append(after);
  return name;
}
std::string Numbered(const char* stem, int n) {
  return NameAround(stem, std::to_string(n), ".DAT");
}

// A program has 20 handles and the first five are the standard ones: 15 files open at once,
// whichever way they were opened. A refused 16th leaves the disk and the host as they were.
TEST(Dos, FifteenFilesOpenAtOnce) {
  // Each row is one way to use up a handle. The lambdas capture nothing, so they convert to plain
  // function pointers. The device row ignores n because the same name can be opened again and
  // again.
  const struct {
    const char* how;
    uint16_t (*open)(int n, dos::Handle* handle);
  } ways[] = {
      {"open",
       [](int n, dos::Handle* h) { return dos::Open(Numbered("F", n), dos::ReadAccess, h); }},
      {"create", [](int n, dos::Handle* h) { return dos::Create(Numbered("F", n), 0, h); }},
      {"create new", [](int n, dos::Handle* h) { return dos::CreateNew(Numbered("N", n), 0, h); }},
      {"the EMS device",
       [](int, dos::Handle* h) { return dos::Open("EMMXXXX0", dos::ReadAccess, h); }},
  };
  // Counts this process's open descriptors on Linux. The listing needs a descriptor of its own,
  // but that one is counted both before and after, so an equal count means the refused open left
  // nothing behind.
  const auto hostDescriptors = [] {
    const auto fds = std::filesystem::directory_iterator("/proc/self/fd");
    return std::distance(std::filesystem::begin(fds), std::filesystem::end(fds));
  };
  for (const auto& way : ways) {
    harness::TempDir dir;
    // F0 to F16 exist so that "open" has a file for each n it uses and "create" has something to
    // replace. "create new" uses N names instead, which must not exist yet.
    for (int n = 0; n <= 16; ++n) dir.Write(Numbered("F", n), "kept");
    OnMachine(
        [&] {
          std::vector<dos::Handle> handles;
          for (int n = 0; n < 15; ++n) {
            dos::Handle h = 0;
            ASSERT_EQ(way.open(n, &h), dos::Ok) << way.how << " " << n;
            handles.push_back(h);
          }
          EXPECT_EQ(handles.front(), 5) << way.how;
          // The first handle is 5, so the fifteenth is 5 + 14 = 19, the last of the 20.
          EXPECT_EQ(handles.back(), 19) << way.how;
          const auto before = hostDescriptors();
          dos::Handle h = 0;
          EXPECT_EQ(way.open(15, &h), dos::TooManyOpenFiles) << way.how;
          EXPECT_EQ(hostDescriptors(), before) << way.how;
          // handles[3] is 5 + 3 = 8. Once it is closed it is the one gap in a full table, so the
          // next open must return 8.
          ASSERT_EQ(dos::Close(handles[3]), dos::Ok);
          EXPECT_EQ(way.open(16, &h), dos::Ok) << way.how;
          EXPECT_EQ(h, handles[3]) << way.how;  // the lowest free handle
        },
        In(dir));
    // Number 15 was the refused one. The limit has to be checked before the disk is touched, or
    // "create" would have emptied F15 and "create new" would have left an N15 behind.
    EXPECT_EQ(dir.Read(Numbered("F", 15)), "kept") << way.how;
    EXPECT_FALSE(std::filesystem::exists(dir.path() / Numbered("N", 15))) << way.how;
  }
}

// Characters DOS does not allow in a name reach nothing, even where the host has a file or
// a folder by that name.
TEST(Dos, NamesWithCharactersDosRefusesReachNothing) {
  // Slash and backslash are left out because DOS paths use both as separators.
  const std::string refused = "\"*+,:;<=>?[]|\x01\x1F";
  harness::TempDir dir;
  dir.Write("GOOD.TXT", "good");
  std::filesystem::create_directory(dir.path() / "SUB");
  for (const char c : refused) {
    // {c} makes a one-character string, so '+' gives the host file "AB+C.TXT". These files really
    // exist, so a refusal below comes from the character and not from a missing file.
    dir.Write(NameAround("AB", {c}, "C.TXT"), "host");
    std::filesystem::create_directory(dir.path() / NameAround("DI", {c}, "R"));
    dir.Write(NameAround("DI", {c}, "R/X.TXT"), "host");
  }
  OnMachine(
      [&] {
        for (const char c : refused) {
          const std::string file = NameAround("AB", {c}, "C.TXT");
          const std::string inSub = NameAround("SUB\\", file, "");
          uint8_t attributes = 0;
          dos::Handle h = 0;
          EXPECT_EQ(dos::GetAttributes(file, &attributes), dos::FileNotFound) << int(c);
          EXPECT_EQ(dos::Open(file, dos::ReadAccess, &h), dos::FileNotFound) << int(c);
          // The same character gives FileNotFound in the last part of a looked-up name but
          // PathNotFound in a folder's name. As the name to create or to rename to, it gives
          // PathNotFound even though the folder SUB exists.
          EXPECT_EQ(dos::GetAttributes(NameAround("DI", {c}, "R\\X.TXT"), &attributes),
                    dos::PathNotFound)
              << int(c);
          EXPECT_EQ(dos::Create(inSub, 0, &h), dos::PathNotFound) << int(c);
          EXPECT_EQ(dos::Rename("GOOD.TXT", inSub), dos::PathNotFound) << int(c);
        }
      },
      In(dir));
  EXPECT_TRUE(std::filesystem::is_empty(dir.path() / "SUB"));
  EXPECT_EQ(dir.Read("GOOD.TXT"), "good");
}

TEST(Dos, HostErrorsBecomeDosNumbers) {
  EXPECT_EQ(dos::FromHostError(ENOENT), dos::FileNotFound);
  EXPECT_EQ(dos::FromHostError(ENOTDIR), dos::PathNotFound);
  EXPECT_EQ(dos::FromHostError(EACCES), dos::AccessDenied);
  // DOS has no separate number here for opening a folder as a file, so it shares AccessDenied with
  // a lack of permission.
  EXPECT_EQ(dos::FromHostError(EISDIR), dos::AccessDenied);
  EXPECT_EQ(dos::FromHostError(ENOSPC), dos::DiskWriteError);
}

TEST(Dos, TheSessionDirectoryIsDriveC) {
  OnMachine([] {
    // CurrentDrive counts from 0, so C: is 2. FreeSpace counts from 1 and takes 0 for the current
    // drive, so 1 means A: below.
    EXPECT_EQ(dos::CurrentDrive(), 2);
    uint64_t bytes = 0;
    EXPECT_EQ(dos::FreeSpace(0, &bytes), dos::Ok);
    EXPECT_GT(bytes, 0u);
    EXPECT_EQ(dos::FreeSpace(1, &bytes), dos::InvalidDrive);  // no diskette drive A
    // bytes still held the free space of C: from the call above, so the 0 shows that a failed call
    // clears its result.
    EXPECT_EQ(bytes, 0u);
  });
}

TEST(Dos, VersionTwoHasNoCountryCall) {
  machine::Config config;
  config.dosMajor = 2;
  OnMachine(
      [] {
        // With dosMajor set to 2 the call must report that there is no case-mapping routine, so a
        // caller has to check the result before using the pointer.
        uint8_t (*routine)(uint8_t) = nullptr;
        EXPECT_FALSE(dos::CountryCaseMap(&routine));
        EXPECT_EQ(dos::Version(), 2);
      },
      config);
}

}  // namespace
