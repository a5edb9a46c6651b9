// Drive C as a writable folder over a read-only issue folder: what reads see, where writes
// land, what a rename copies up and what stays hidden, and that the issue folder is never
// written.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "harness/on_machine.h"
#include "harness/session.h"
#include "harness/tree.h"
#include "machine/dos.h"

namespace {

namespace dos = machine::dos;
namespace fs = std::filesystem;

// An issue folder with a writable folder over it.
struct Layers {
  // The lower folder is the issue and the upper one takes the writes. Both outlive the run, so a
  // test can look at them on the host afterwards.
  harness::TempDir lower, upper;
  machine::Config Config() const {
    machine::Config config;
    config.directory = lower.path();
    config.saveDirectory = upper.path();
    return config;
  }
};

// A failed open becomes the text "error N", so one string comparison checks either the contents or
// the DOS error: 2 for a missing file, 3 for a missing folder. It reads once into 256 bytes, so a
// longer file would come back cut.
std::string ReadDos(std::string_view name) {
  dos::Handle h = 0;
  if (uint16_t e = dos::Open(name, dos::ReadAccess, &h)) return "error " + std::to_string(e);
  char buffer[256];
  uint32_t done = 0;
  dos::Read(h, buffer, sizeof buffer, &done);
  dos::Close(h);
  return std::string(buffer, done);
}

// With create the name must still be free; without it the file is overwritten from its first byte
// and keeps its tail, so "ab" over "0123456789" gives "ab23456789". A failed ASSERT leaves this
// helper only, and the calling test goes on.
void WriteDos(std::string_view name, const std::string& bytes, bool create) {
  dos::Handle h = 0;
  ASSERT_EQ(create ? dos::CreateNew(name, 0, &h) : dos::Open(name, dos::ReadWriteAccess, &h),
            dos::Ok)
      << name;
  uint32_t done = 0;
  EXPECT_EQ(dos::Write(h, bytes.data(), static_cast<uint32_t>(bytes.size()), &done), dos::Ok);
  EXPECT_EQ(dos::Close(h), dos::Ok);
}

// Errors are moved to 0x100 and above, where an attribute byte cannot reach, so one value tells
// both apart: a missing file, error 2, gives 0x102.
uint16_t Attributes(std::string_view name) {
  uint8_t attributes = 0;
  const uint16_t e = dos::GetAttributes(name, &attributes);
  return e ? 0x100 | e : attributes;
}

TEST(Overlay, ReadsSeeTheWritableFolderFirstWithoutRegardToCase) {
  Layers l;
  l.lower.Write("QDR1.DAT", "issue viewer");
  l.lower.Write("QDR7.DAT", "issue articles");
  l.upper.Write("qdr7.dat", "covering articles");
  fs::create_directory(l.lower.path() / "SUB");
  // The two spellings have to act as one folder: A.TXT is in both and the upper one wins, while
  // b.txt is found although only the upper folder has it.
  fs::create_directory(l.upper.path() / "sub");
  l.lower.Write("SUB/A.TXT", "lower a");
  l.upper.Write("sub/b.txt", "upper b");
  l.upper.Write("sub/A.txt", "upper a");
  harness::OnMachine(
      [] {
        const std::pair<const char*, const char*> reads[] = {
            {"qdr1.DAT", "issue viewer"},
            {"Qdr7.Dat", "covering articles"},
            {"SUB\\A.TXT", "upper a"},
            {"sub/B.TXT", "upper b"},
            {"\\Sub\\..\\QDR1.DAT", "issue viewer"},
            {"NONE.TXT", "error 2"},
            {"NONE\\A.TXT", "error 3"},
        };
        for (const auto& [name, bytes] : reads) EXPECT_EQ(ReadDos(name), bytes) << name;
        EXPECT_EQ(Attributes("sub"), dos::Directory);
      },
      l.Config());
}

TEST(Overlay, CreatesLandInTheWritableFolderAndCoverTheIssueFolder) {
  Layers l;
  l.lower.Write("OLD.TXT", "issue's own");
  fs::create_directories(l.lower.path() / "DEEP/ER");
  const auto before = harness::Tree(l.lower.path());
  harness::OnMachine(
      [] {
        dos::Handle h = 0;
        // The name counts as taken because of the lower file alone, although the upper folder is
        // still empty and the case differs.
        EXPECT_EQ(dos::CreateNew("old.txt", 0, &h), dos::FileExists);
        WriteDos("new.txt", "made", true);
        // This folder path exists only below, so the write has to make it in the upper folder
        // first.
        WriteDos("deep\\er\\in.txt", "deep", true);
        ASSERT_EQ(dos::Create("OLD.TXT", 0, &h), dos::Ok);  // replaces the file the drive shows
        dos::Close(h);
        // The new empty file covers the old text; Create copies nothing up.
        EXPECT_EQ(ReadDos("OLD.TXT"), "");
        EXPECT_EQ(ReadDos("DEEP\\ER\\IN.TXT"), "deep");
      },
      l.Config());
  EXPECT_EQ(harness::Tree(l.lower.path()), before);
  EXPECT_EQ(l.upper.Read("new.txt"), "made");
  EXPECT_EQ(l.upper.Read("DEEP/ER/in.txt"), "deep");  // folders spelled as the issue has them
  EXPECT_EQ(l.upper.Read("OLD.TXT"), "");
}

TEST(Overlay, ARenameCopiesUpAndTheCopyReturnsWhenRenamedBackUnchanged) {
  Layers l;
  l.lower.Write("QDR1.DAT", "viewer program");
  const auto before = harness::Tree(l.lower.path());
  harness::OnMachine(
      [] {
        // The lower file has to stay, so the new name is a copy in the upper folder and the old
        // name is only hidden.
        ASSERT_EQ(dos::Rename("qdr1.DAT", "temp.exe"), dos::Ok);
        EXPECT_EQ(Attributes("QDR1.DAT"), 0x100 | dos::FileNotFound);  // hidden
        EXPECT_EQ(ReadDos("TEMP.EXE"), "viewer program");
        // The contents still match the lower file, so going back drops the copy and shows that
        // file again.
        EXPECT_EQ(dos::Rename("temp.exe", "qdr1.DAT"), dos::Ok);
        EXPECT_EQ(ReadDos("QDR1.DAT"), "viewer program");
        EXPECT_EQ(Attributes("TEMP.EXE"), 0x100 | dos::FileNotFound);
      },
      l.Config());
  EXPECT_EQ(harness::Tree(l.lower.path()), before);
  EXPECT_TRUE(fs::is_empty(l.upper.path())) << "the copy went back";

  harness::OnMachine(
      [] {
        ASSERT_EQ(dos::Rename("QDR1.DAT", "TEMP.EXE"), dos::Ok);
        // Seven bytes replace "viewer " and leave "program", so the copy now differs from the
        // lower file and cannot be dropped on the way back.
        WriteDos("TEMP.EXE", "changed", false);
        ASSERT_EQ(dos::Rename("TEMP.EXE", "QDR1.DAT"), dos::Ok);
        EXPECT_EQ(ReadDos("QDR1.DAT"), "changedprogram");
      },
      l.Config());
  EXPECT_EQ(harness::Tree(l.lower.path()), before);
  EXPECT_EQ(l.upper.Read("QDR1.DAT"), "changedprogram");  // a changed copy stays, covering
}

TEST(Overlay, DeletedAndRenamedAwayEntriesStayHiddenForTheRun) {
  Layers l;
  l.lower.Write("GONE.TXT", "issue");
  l.lower.Write("MOVED.TXT", "moving");
  l.lower.Write("BOTH.TXT", "under");
  l.upper.Write("BOTH.TXT", "over");
  const auto before = harness::Tree(l.lower.path());
  harness::OnMachine(
      [] {
        // The file lies only in the lower folder, so deleting it means hiding its name; the second
        // delete then finds nothing, whatever the case.
        EXPECT_EQ(dos::Delete("gone.txt"), dos::Ok);
        EXPECT_EQ(dos::Delete("GONE.TXT"), dos::FileNotFound);
        EXPECT_EQ(dos::Rename("moved.txt", "ARRIVED.TXT"), dos::Ok);
        EXPECT_EQ(Attributes("MOVED.TXT"), 0x100 | dos::FileNotFound);
        // Deleting the covering file does not bring the covered one back.
        EXPECT_EQ(dos::Delete("BOTH.TXT"), dos::Ok);
        EXPECT_EQ(Attributes("BOTH.TXT"), 0x100 | dos::FileNotFound);
        // A new file under a hidden name is seen, and hides the old one again when it goes.
        WriteDos("GONE.TXT", "new", true);
        EXPECT_EQ(ReadDos("GONE.TXT"), "new");
        EXPECT_EQ(dos::Delete("GONE.TXT"), dos::Ok);
        EXPECT_EQ(ReadDos("GONE.TXT"), "error 2");
        // A hidden name is free as the target of a rename, and what shows there is the moved text,
        // not "issue".
        EXPECT_EQ(dos::Rename("ARRIVED.TXT", "GONE.TXT"), dos::Ok);
        EXPECT_EQ(ReadDos("GONE.TXT"), "moving");
      },
      l.Config());
  EXPECT_EQ(harness::Tree(l.lower.path()), before);
  // The markers are the machine's: the next run sees the issue folder whole again.
  harness::OnMachine([] { EXPECT_EQ(ReadDos("MOVED.TXT"), "moving"); }, l.Config());
}

TEST(Overlay, WritingOrChangingAnIssueFileWorksOnACopy) {
  Layers l;
  l.lower.Write("DATA.TXT", "0123456789");
  l.lower.Write("RO.TXT", "read-only");
  // Without write permission on the host, the drive shows the file as read-only, which is why
  // opening it for writing and deleting it are refused below.
  fs::permissions(l.lower.path() / "RO.TXT", fs::perms::owner_read);
  const auto before = harness::Tree(l.lower.path());
  harness::OnMachine(
      [] {
        EXPECT_EQ(ReadDos("DATA.TXT"), "0123456789");  // reading copies nothing
        WriteDos("data.txt", "ab", false);
        EXPECT_EQ(ReadDos("DATA.TXT"), "ab23456789");
        dos::Handle h = 0;
        EXPECT_EQ(dos::Open("RO.TXT", dos::ReadWriteAccess, &h), dos::AccessDenied);
        EXPECT_EQ(dos::Delete("RO.TXT"), dos::AccessDenied);
        // Setting attributes is allowed on a read-only file. The given set replaces the old one,
        // so Hidden alone drops read-only, and the delete that was refused before now succeeds.
        EXPECT_EQ(dos::SetAttributes("RO.TXT", dos::Hidden), dos::Ok);  // clears read-only
        EXPECT_EQ(Attributes("RO.TXT"), dos::Archive | dos::Hidden);
        EXPECT_EQ(dos::Delete("RO.TXT"), dos::Ok);
      },
      l.Config());
  EXPECT_EQ(harness::Tree(l.lower.path()), before);
  EXPECT_EQ(l.upper.Read("DATA.TXT"), "ab23456789");
  // The delete leaves no copy behind in the upper folder, while the lower file is still there,
  // hidden during the run.
  EXPECT_FALSE(fs::exists(l.upper.path() / "RO.TXT"));
}

TEST(Overlay, LinksInEitherFolderAreNeverFollowed) {
  Layers l;
  harness::TempDir elsewhere;
  elsewhere.Write("target.txt", "outside");
  l.lower.Write("inside.txt", "inside");
  fs::create_directory(l.lower.path() / "SUB");
  // Each layer gets a link to a file and a link to a folder. Some lead inside the drive and some
  // outside, so the refusals cannot depend on where a link points.
  fs::create_symlink(l.lower.path() / "inside.txt", l.lower.path() / "LOW.LNK");
  fs::create_symlink(elsewhere.path() / "target.txt", l.upper.path() / "UP.LNK");
  fs::create_symlink(l.lower.path() / "SUB", l.lower.path() / "DIR.LNK");
  fs::create_symlink(elsewhere.path(), l.upper.path() / "UPDIR");
  const auto before = harness::Tree(l.lower.path());
  harness::OnMachine(
      [] {
        for (const char* name : {"LOW.LNK", "up.lnk"}) {
          dos::Handle h = 0;
          EXPECT_EQ(Attributes(name), 0x100 | dos::AccessDenied) << name;
          EXPECT_EQ(dos::Open(name, dos::ReadAccess, &h), dos::AccessDenied) << name;
          // A link still occupies its name, so a create that must not replace reports an existing
          // file, not a denied access.
          EXPECT_EQ(dos::CreateNew(name, 0, &h), dos::FileExists) << name;
          EXPECT_EQ(dos::Rename(name, "ELSE.TXT"), dos::AccessDenied) << name;
          EXPECT_EQ(dos::Delete(name), dos::AccessDenied) << name;
          EXPECT_EQ(dos::SetAttributes(name, 0), dos::AccessDenied) << name;
        }
        // A link on the way counts as a missing folder, even for UPDIR, where following it would
        // reach a real target.txt.
        for (const char* name : {"DIR.LNK\\X.TXT", "UPDIR\\TARGET.TXT"})
          EXPECT_EQ(Attributes(name), 0x100 | dos::PathNotFound) << name;
        // A create that may replace puts a file of its own in the writable folder.
        for (const char* name : {"LOW.LNK", "UP.LNK"}) {
          dos::Handle h = 0;
          // LOW.LNK gets a file in the upper folder that covers the link below; for UP.LNK the
          // link itself gives way to a plain file.
          ASSERT_EQ(dos::Create(name, 0, &h), dos::Ok) << name;
          uint32_t done = 0;
          dos::Write(h, "new", 3, &done);
          dos::Close(h);
          EXPECT_EQ(ReadDos(name), "new");
        }
      },
      l.Config());
  EXPECT_EQ(harness::Tree(l.lower.path()), before);
  // Had the write gone through UP.LNK, this text would now be "new".
  EXPECT_EQ(elsewhere.Read("target.txt"), "outside");
  for (const char* name : {"LOW.LNK", "UP.LNK"}) {
    EXPECT_FALSE(fs::is_symlink(l.upper.path() / name)) << name;
    EXPECT_EQ(l.upper.Read(name), "new");
  }
}

TEST(Overlay, TheIssueFolderAsItsOwnWritableFolderIsNoLayer) {
  harness::TempDir dir;
  dir.Write("QDR1.DAT", "viewer");
  machine::Config config;
  config.directory = dir.path();
  // The added "." makes the two paths differ as text while they name the same folder, so comparing
  // the strings would not be enough to notice it.
  config.saveDirectory = dir.path() / ".";
  harness::OnMachine(
      [] {
        ASSERT_EQ(dos::Rename("QDR1.DAT", "TEMP.EXE"), dos::Ok);
        EXPECT_EQ(dos::Delete("TEMP.EXE"), dos::Ok);
      },
      config);
  // With a single folder the rename moves the real file and the delete removes it. Treated as two
  // layers, QDR1.DAT would have stayed behind, merely hidden.
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

}  // namespace
