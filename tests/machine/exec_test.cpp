// EXEC on the machine: program files, the refusals, the environment, the file control
// block parser and the child's end.
#include "machine/exec.h"

#include <gtest/gtest.h>

#include <cstring>

#include "harness/on_machine.h"
#include "harness/session.h"
#include "machine/dos.h"
#include "machine/program_file.h"
#include "machine/video.h"

namespace {

namespace dos = machine::dos;

machine::Config In(const harness::TempDir& dir) {
  machine::Config config;
  config.directory = dir.path();
  return config;
}

// Room for the viewer beside a program that is not swapped out.
machine::Config Small(machine::Config config) {
  config.heapBytes = 64 * 1024;
  return config;
}

// The request for 0xFFFF paragraphs, nearly 1 MB, is meant to fail: the call then reports the
// largest free block. Nothing is allocated, so there is nothing to free. Comparing the value
// before and after a test shows whether blocks were left behind.
uint16_t FreeParagraphs() {
  uint16_t segment = 0, largest = 0;
  dos::AllocateMemory(0xFFFF, &segment, &largest);
  return largest;
}

// The EXEC data for `path` and `tail` in free memory, then EXEC.
uint16_t ExecAt(const std::string& path, const std::string& tail) {
  // 0x20 paragraphs are 512 bytes: the path at 0, the tail's length byte at 0x80 and its text from
  // 0x81, two file control blocks at 0x100 and 0x110, and the parameter block at 0x140. So the
  // path must stay under 128 characters and the tail at or under 126, or they run into the next
  // area.
  uint16_t segment = 0, largest = 0;
  EXPECT_EQ(dos::AllocateMemory(0x20, &segment, &largest), dos::Ok);
  const uint32_t base = segment * 16u;
  std::memcpy(dos::MemoryAt(base), path.c_str(), path.size() + 1);
  *dos::MemoryAt(base + 0x80) = static_cast<uint8_t>(tail.size());
  std::memcpy(dos::MemoryAt(base + 0x81), tail.data(), tail.size());
  *dos::MemoryAt(base + 0x81 + tail.size()) = '\r';
  // The parameter block: environment segment 0, which hands on the parent's environment, then
  // three far pointers to the tail and the two control blocks, each with the offset before the
  // segment.
  const uint16_t words[] = {0, 0x80, segment, 0x100, segment, 0x110, segment};
  for (int k = 0; k < 7; ++k) dos::PokeWord(base + 0x140 + 2 * k, words[k]);
  const uint16_t e = dos::Exec({segment, 0}, {segment, 0x140});
  // Freed whether EXEC worked or not, so that the tests can compare free memory across a refusal.
  dos::FreeMemory(segment);
  return e;
}

TEST(ProgramFile, RoundTripsAndRefusesAnyDamage) {
  const std::string file = dos::MakeProgramFile({"VIEWER", "quandrelle.viewerkey"});
  ASSERT_EQ(file.size(), dos::ProgramHeaderBytes);
  const auto header = dos::ReadProgramFile(file);
  ASSERT_TRUE(header) << header.error;
  EXPECT_EQ(header->name, "VIEWER");
  EXPECT_EQ(header->parameter, "quandrelle.viewerkey");
  for (size_t i = 0; i < file.size(); ++i) {
    std::string bad = file;
    // Flipping the lowest bit of one byte at a time damages each of the 64 bytes in turn, so no
    // position may go unchecked by the reader.
    bad[i] ^= 0x01;
    EXPECT_FALSE(dos::ReadProgramFile(bad)) << "byte " << i;
  }
  EXPECT_EQ(dos::ReadProgramFile(file + "x").error, "has 65 bytes; a program file has 64");
  EXPECT_EQ(dos::ReadProgramFile(file.substr(0, 63)).error, "has 63 bytes; a program file has 64");
  std::string wrongSum = file;
  wrongSum[62] ^= 0x01;
  EXPECT_EQ(dos::ReadProgramFile(wrongSum).error, "has a wrong checksum");
  // An empty string is the maker's refusal: a name in small letters and a parameter of 33
  // characters are both turned down.
  EXPECT_TRUE(dos::MakeProgramFile({"viewer", ""}).empty());
  EXPECT_TRUE(dos::MakeProgramFile({"VIEWER", std::string(33, 'x')}).empty());
}

TEST(Exec, RefusesWhatIsNoProgramFileAndRunsNothing) {
  harness::TempDir dir;
  dir.Write("TEXT.EXE", "just some text\r\n");
  dir.Write("EMPTY.EXE", "");
  // This file is well formed, but DEBUG is not a program the machine can run, so it gets the same
  // BadFormat as plain text.
  dir.Write("OTHER.EXE", dos::MakeProgramFile({"DEBUG", ""}));
  std::filesystem::create_directory(dir.path() / "DIR.EXE");
  harness::OnMachine(
      [] {
        const uint16_t free = FreeParagraphs();
        EXPECT_EQ(ExecAt("TEXT.EXE", ""), dos::BadFormat);
        EXPECT_EQ(ExecAt("EMPTY.EXE", ""), dos::BadFormat);
        EXPECT_EQ(ExecAt("OTHER.EXE", ""), dos::BadFormat);
        EXPECT_EQ(ExecAt("MISSING.EXE", ""), dos::FileNotFound);
        EXPECT_EQ(ExecAt("NO\\WHERE.EXE", ""), dos::PathNotFound);
        EXPECT_EQ(ExecAt("DIR.EXE", ""), dos::AccessDenied);
        EXPECT_EQ(ExecAt("", ""), dos::FileNotFound);
        EXPECT_EQ(FreeParagraphs(), free) << "nothing left allocated";
        EXPECT_EQ(machine::video::Mode(), machine::video::ModeText);
      },
      In(dir));
}

TEST(Exec, InterpreterRunsAProgramAndPassesItsCode) {
  harness::TempDir dir;
  // The second field is the word the viewer expects at the end of its command line. The runs below
  // pass a wrong one first and then this one.
  dir.Write("VIEW.EXE", dos::MakeProgramFile({"VIEWER", "key.word"}));
  const auto run = harness::OnMachine(
      [] {
        const uint16_t free = FreeParagraphs();
        // Wrong word: the viewer says so, waits for a key and ends with 1.
        EXPECT_EQ(ExecAt("C:\\COMMAND.COM", "/C view pic.pcx other"), dos::Ok);
        EXPECT_EQ(dos::ChildReturnCode(), 1);
        // The switch works in either case, and the program is found with its extension as well as
        // without it, as in the run above.
        EXPECT_EQ(ExecAt("C:\\COMMAND.COM", "/c VIEW.EXE pic.pcx key.word"), dos::Ok);
        EXPECT_EQ(dos::ChildReturnCode(), 2) << "no such picture";
        // EXEC reports Ok because the interpreter itself ran. That the command was not found shows
        // only in the return code and the printed message.
        EXPECT_EQ(ExecAt("C:\\COMMAND.COM", "/C nothing"), dos::Ok);
        EXPECT_EQ(dos::ChildReturnCode(), 1);
        EXPECT_EQ(FreeParagraphs(), free) << "the children's blocks are free";
        EXPECT_EQ(dos::ExecDepth(), 0);
      },
      Small(In(dir)), {0x1C0D, 0x1C0D});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.keyWaits, 2);
  EXPECT_NE(run.stdoutText.find("started by the Quandrelle reader only"), std::string::npos);
  EXPECT_NE(run.stdoutText.find("Picture not found: pic.pcx"), std::string::npos);
  EXPECT_NE(run.stdoutText.find("Bad command or file name"), std::string::npos);
}

TEST(Exec, NotEnoughMemoryForTheProgram) {
  harness::TempDir dir;
  dir.Write("VIEW.EXE", dos::MakeProgramFile({"VIEWER", "k"}));
  machine::Config config = In(dir);
  // The tail used here ends in "k", the word the program file asks for, so memory is the only
  // thing in the way. The other viewer test uses Small to leave enough room.
  config.heapBytes = 500 * 1024;  // leaves too little for the viewer
  harness::OnMachine([] { EXPECT_EQ(ExecAt("VIEW.EXE", " a k"), dos::NotEnoughMemory); }, config);
}

TEST(Environment, ComspecByDefaultAndChangeable) {
  harness::OnMachine([] {
    EXPECT_EQ(dos::GetEnvironmentVariable("COMSPEC"), "C:\\COMMAND.COM");
    EXPECT_EQ(dos::GetEnvironmentVariable("comspec"), "C:\\COMMAND.COM");
    EXPECT_EQ(dos::SetEnvironmentVariable("PATH", "C:\\BIN"), dos::Ok);
    EXPECT_EQ(dos::GetEnvironmentVariable("PATH"), "C:\\BIN");
    // After an empty value is set the variable reads as empty, and its neighbour PATH must come
    // through the change intact.
    EXPECT_EQ(dos::SetEnvironmentVariable("COMSPEC", ""), dos::Ok);
    EXPECT_EQ(dos::GetEnvironmentVariable("COMSPEC"), "");
    EXPECT_EQ(dos::GetEnvironmentVariable("PATH"), "C:\\BIN");
    // A value of 300 characters does not fit in the environment. The refusal must leave the
    // existing variables as they were.
    EXPECT_EQ(dos::SetEnvironmentVariable("BIG", std::string(300, 'x')), dos::NotEnoughMemory);
    EXPECT_EQ(dos::GetEnvironmentVariable("PATH"), "C:\\BIN");
  });
}

TEST(ParseFileName, FillsTheControlBlock) {
  struct Case {
    const char* text;
    uint8_t result;
    // The drive byte is 0 for the default drive and 1 for A:. It is often a NUL, so the comparison
    // passes the length 12 explicitly: drive, 8 characters of name, 3 of extension.
    const char* fcb;  // drive byte + 11 name characters
    // How far the returned pointer moves. " qdr2.DAT token" uses the blank and 8 characters, 9 in
    // all. The long name uses all 17 even though only 8 + 3 characters are stored.
    size_t used;
  };
  const Case cases[] = {
      {" qdr2.DAT token", 0, "\0QDR2    DAT", 9},
      {"a:x.y", 0, "\1X       Y  ", 5},
      {"*.txt", 1, "\0????????TXT", 5},
      {"1:abc", 0xFF, "\0ABC        ", 5},
      {"", 0, "\0           ", 0},
      {"verylongname.text", 0, "\0VERYLONGTEX", 17},
  };
  harness::OnMachine([&] {
    for (const Case& c : cases) {
      // The text and the control block are 4096 bytes apart and reused for each case, so the block
      // must be filled completely, padded with blanks, or characters of the case before would
      // show.
      const uint32_t text = 0x8000 * 16u, fcb = 0x8100 * 16u;
      std::memcpy(dos::MemoryAt(text), c.text, std::strlen(c.text) + 1);
      dos::FarPtr after;
      // Control value 1 lets the parser skip leading separators, which the first case needs. The
      // result is 1 when the name has wildcards, with "*" stored as question marks, and 0xFF for a
      // bad drive, where the name is still filled in.
      EXPECT_EQ(dos::ParseFileName({0x8000, 0}, 1, {0x8100, 0}, &after), c.result) << c.text;
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(dos::MemoryAt(fcb)), 12),
                std::string(c.fcb, 12))
          << c.text;
      EXPECT_EQ(dos::Linear(after) - text, c.used) << c.text;
    }
  });
}

}  // namespace
