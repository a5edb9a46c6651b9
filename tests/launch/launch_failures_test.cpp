// The artwork launch when something stands in its way: no swap space, no interpreter, a
// viewer file that is no program, a name taken, a planted link, faults in the copies.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>

#include "frontend/png.h"
#include "launch/artwork.h"
#include "launch/launch_fixture.h"
#include "launch/resident_core.h"
#include "launch/swap_engine.h"
#include "launch/viewer_token.h"
#include "machine/drives.h"
#include "machine/ems.h"
#include "machine/exec.h"
#include "machine/faults.h"
#include "machine/heap.h"
#include "machine/keyboard.h"
#include "machine/memory.h"
#include "machine/program_file.h"
#include "machine/video.h"
#include "textscreen/screens.h"
#include "ui/drawing.h"

namespace {

namespace dos = machine::dos;
namespace faults = machine::faults;
using launchtest::IssueCopy;

// Puts known, non-blank text on the screen so that the later comparison of text memory means
// something: a launch that came back to a cleared screen would differ from this menu.
void DrawTextMenu() {
  ui::TextModeActive = true;
  ui::CurrentInterface = 1;
  textscreen::ShowScreenImage(textscreen::MenuScreen1);
  textscreen::ScreenWrite(" Harbor Dusk (VGA)  ", 13, 31, 0x1F);
}

// Reads in binary mode, so no byte is translated. A file that cannot be opened gives an empty
// string, not an error, so two missing files would compare equal.
std::string Contents(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

// One launch from the text menu; `before` runs on the machine first.
struct Launch {
  // Runs after the text screen has been copied for comparison and just before the launch, so
  // anything it draws and leaves there counts as a difference in screenSame. May be left empty.
  std::function<void()> before;
  // When false, the machine is reset to no expanded memory before the services start, which pushes
  // the swap into SWAP.QDR.
  bool expandedMemory = true;
  int item = 1;
  // Filled in by the run.
  bool screenSame = false;
  // Starts at a value that no test expects of a finished run, so a 99 left here shows that the
  // launch did not return.
  int16_t result = 99;
  // The exit code of the child, kept apart from the result: with the interpreter in between, the
  // result can be 0 while this holds the refusal.
  uint8_t childCode = 0;
};

// The program holds the Launch by reference, so a test must declare it before the Session and keep
// it alive until its last key. The results are stored after LaunchArtworkViewer returns; when the
// program ends inside the launch they keep their starting values.
harness::SessionOptions Options(const IssueCopy& issue, Launch& launch) {
  harness::SessionOptions options;
  options.directory = issue.dir.path();
  options.program = [&launch] {
    if (!launch.expandedMemory) machine::ems::Reset(0);
    shell::StartServices();
    DrawTextMenu();
    // 80 columns by 25 rows at two bytes a cell, character and attribute, make 4000 bytes. The
    // copy must be taken before the hook and the launch.
    const std::vector<uint8_t> screen(machine::video::TextMemory(),
                                      machine::video::TextMemory() + 4000);
    if (launch.before) launch.before();
    launch::LaunchArtworkViewer(launch.item);
    launch.result = launch::LastRunResult;
    launch.childCode = dos::ChildReturnCode();
    // Compares characters and attributes alone; the cursor and the video mode are not part of it.
    launch.screenSame = std::equal(screen.begin(), screen.end(), machine::video::TextMemory());
  };
  return options;
}

// The viewer is stored as QDR1.DAT and runs as TEMP.EXE. The first name present and the second
// absent together show that the rename was undone or never made.
void ExpectNameBackAndNoLeftovers(const IssueCopy& issue) {
  EXPECT_TRUE(issue.Has("QDR1.DAT"));
  EXPECT_FALSE(issue.Has("TEMP.EXE"));
  EXPECT_FALSE(issue.Has("SWAP.QDR"));
}

// With no expanded memory the swap needs a file, and a diskette is not accepted for one, so the
// launch gives -5 and returns to the menu without starting a child.
TEST(LaunchRefused, DisketteWithoutExpandedMemoryRunsNothing) {
  IssueCopy issue;
  QDR_NEED_ISSUE(issue);
  Launch launch;
  launch.expandedMemory = false;
  launch.before = [] {
    // The directory has to move to A: before drive 0, which is A:, becomes current; from then on
    // names without a drive letter mean the diskette.
    dos::PlaceDirectoryOn('A', dos::DriveKind::Diskette);
    dos::SetCurrentDrive(0);
  };
  harness::Session session(Options(issue, launch));
  EXPECT_FALSE(session.RunUntilKeyWait()) << "the menu comes back at once";
  EXPECT_EQ(session.ExitCode(), 0);
  EXPECT_EQ(launch.result, -5);
  EXPECT_TRUE(launch.screenSame);
  ExpectNameBackAndNoLeftovers(issue);
}

// The interpreter is found through COMSPEC. Without it the run ends with 2, and the viewer's
// rename still has to be undone.
TEST(LaunchRefused, NoComspecGivesTwo) {
  IssueCopy issue;
  QDR_NEED_ISSUE(issue);
  Launch launch;
  launch.before = [] { dos::SetEnvironmentVariable("COMSPEC", ""); };
  harness::Session session(Options(issue, launch));
  EXPECT_FALSE(session.RunUntilKeyWait());
  EXPECT_EQ(launch.result, 2);
  EXPECT_TRUE(launch.screenSame);
  ExpectNameBackAndNoLeftovers(issue);
}

struct NotAProgram {
  const char* what;
  // Receives the real contents of QDR1.DAT so that a case can damage or cut them; the cases that
  // make up their own bytes ignore the argument.
  std::function<std::string(const std::string& real)> bytes;
};

class ViewerFileNotAProgram : public testing::TestWithParam<NotAProgram> {};

// Tries the same bad file twice in one session, first directly and then through the interpreter,
// because the refusal surfaces in different places: as the engine's own result in the first run,
// as the child's return code in the second.
TEST_P(ViewerFileNotAProgram, IsRefusedWithElevenAndNothingRuns) {
  IssueCopy issue;
  QDR_NEED_ISSUE(issue);
  // The real viewer must be read before the next line overwrites it, since two of the cases are
  // built from its bytes.
  const std::string bytes = GetParam().bytes(Contents(issue / "QDR1.DAT"));
  issue.dir.Write("QDR1.DAT", bytes);
  Launch launch;
  int16_t direct = 99;
  launch.before = [&direct] {
    // Run directly, without the interpreter, the EXEC error is the engine's result.
    dos::Rename("qdr1.DAT", "temp.exe");
    // The false asks for a run without the interpreter. The rename before it does by hand what the
    // launch does itself, and it must be undone afterwards, or the launch that follows would find
    // TEMP.EXE taken and QDR1.DAT gone.
    direct = launch::RunSwapped("temp.exe qdr2.DAT " + std::string(launch::ViewerToken), false,
                                "SWAP.QDR");
    dos::Rename("temp.exe", "qdr1.DAT");
  };
  harness::Session session(Options(issue, launch));
  EXPECT_FALSE(session.RunUntilKeyWait()) << "nothing was shown";
  EXPECT_EQ(direct, 11);
  EXPECT_EQ(launch.result, 0) << "the interpreter itself ran";
  EXPECT_EQ(launch.childCode, 11) << "and was refused the viewer";
  // The screen was copied before the direct run, so this covers both attempts.
  EXPECT_TRUE(launch.screenSame);
  ExpectNameBackAndNoLeftovers(issue);
  // Two renames there and back must leave the contents as they were written.
  EXPECT_EQ(Contents(issue / "QDR1.DAT"), bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Files, ViewerFileNotAProgram,
    testing::Values(
        NotAProgram{"text", [](const std::string&) { return std::string("echo hello\r\n"); }},
        NotAProgram{"host binary",
                    [](const std::string&) { return Contents("/proc/self/exe").substr(0, 8192); }},
        NotAProgram{"empty", [](const std::string&) { return std::string(); }},
        NotAProgram{"damaged header",
                    [](const std::string& real) {
                      std::string s = real;
                      // The exclusive-or changes one bit and keeps the file's length, so the sum
                      // is what gives the damage away and not a short file.
                      s[25] ^= 0x20;  // a letter of the token: the sum no longer matches
                      return s;
                    }},
        NotAProgram{"truncated", [](const std::string& real) { return real.substr(0, 40); }},
        NotAProgram{"unknown program",
                    [](const std::string&) {
                      // Built by the same helper as a viewer that does start, in the WrongToken
                      // case further down, so here it is the program's name that is refused and
                      // not the form of the file.
                      return dos::MakeProgramFile({"FORMAT", "x"});
                    }}),
    [](const auto& info) {
      std::string name = info.param.what;
      // Test names may hold only letters, digits and underscores: "host binary" becomes
      // "host_binary". The cast matters because isalnum is undefined for a negative char.
      for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

// A name already taken is not a result the reader carries on from: the rename to TEMP.EXE fails
// and the program stops with exit code 5. The file in the way and the viewer must both survive.
TEST(LaunchRefused, ExistingTempExeStopsWithRuntimeErrorFive) {
  IssueCopy issue;
  QDR_NEED_ISSUE(issue);
  issue.dir.Write("temp.exe", "someone else's");
  Launch launch;
  harness::Session session(Options(issue, launch));
  EXPECT_FALSE(session.RunUntilKeyWait());
  EXPECT_EQ(session.ExitCode(), 5);
  // An address follows this text, so the fixed beginning is what can be compared.
  EXPECT_NE(session.Stdout().find("Runtime error 5 at "), std::string::npos) << session.Stdout();
  EXPECT_TRUE(issue.Has("QDR1.DAT"));
  EXPECT_EQ(issue.dir.Read("temp.exe"), "someone else's");
  EXPECT_FALSE(issue.Has("SWAP.QDR"));
}

class PlantedLink : public testing::TestWithParam<bool> {};

// The parameter chooses where the link points: true for a file in another directory, false for
// QDR7.DAT in the issue's own. In both cases SWAP.QDR must become a new file instead of being
// written through the link.
TEST_P(PlantedLink, IsReplacedAndItsTargetUntouched) {
  const bool outside = GetParam();
  IssueCopy issue;
  QDR_NEED_ISSUE(issue);
  harness::TempDir elsewhere;
  const std::filesystem::path target =
      outside ? elsewhere.path() / "precious.txt" : issue / "QDR7.DAT";
  if (outside) elsewhere.Write("precious.txt", "keep me");
  const std::string before = Contents(target);
  std::filesystem::create_symlink(target, issue / "SWAP.QDR");
  // Taken before the run, so that a change of permissions made through the link shows up as well
  // as a change of contents.
  struct stat st0;
  ASSERT_EQ(::stat(target.c_str(), &st0), 0);
  Launch launch;
  // Needed to reach the link at all: with expanded memory free, the swap would not touch SWAP.QDR.
  launch.expandedMemory = false;
  harness::Session session(Options(issue, launch));
  ASSERT_TRUE(session.RunUntilKeyWait()) << "the swap file was made all the same";
  EXPECT_EQ(session.Video().mode, machine::video::ModeVga256);
  struct stat st;
  // Uses lstat, which reports on the name itself; stat would follow a link and see a regular file
  // either way. It has to happen while the viewer waits, because the swap file is gone after the
  // run.
  ASSERT_EQ(::lstat((issue / "SWAP.QDR").c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode)) << "a file of its own, not the link";
  // 0x1C0D is Enter as the BIOS reports it: scan code 0x1C, character 0x0D. False means that the
  // program ran to its end without waiting for another key.
  EXPECT_FALSE(session.Press(0x1C0D));
  EXPECT_EQ(launch.result, 0);
  EXPECT_EQ(Contents(target), before);
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode, st0.st_mode);
  ExpectNameBackAndNoLeftovers(issue);
}

INSTANTIATE_TEST_SUITE_P(InsideAndOutside, PlantedLink, testing::Bool());

// A fault in the copy back leaves the program half restored: it ends with 1 at once,
// without its exit procedures, so the swap file stays and the viewer keeps its run name.
TEST(LaunchFault, SwapFileCutShortWhileTheChildRuns) {
  IssueCopy issue;
  QDR_NEED_ISSUE(issue);
  Launch launch;
  launch.expandedMemory = false;
  harness::Session session(Options(issue, launch));
  ASSERT_TRUE(session.RunUntilKeyWait());
  // At this point the reader's memory lies in the file and the viewer is waiting for its key.
  // Cutting the file now leaves the swap-out intact and makes the read on the way back come up
  // short.
  std::filesystem::resize_file(issue / "SWAP.QDR", 1000);
  EXPECT_FALSE(session.Press(0x1C0D));
  EXPECT_EQ(session.ExitCode(), 1);
  EXPECT_TRUE(issue.Has("SWAP.QDR"));
  EXPECT_TRUE(issue.Has("TEMP.EXE"));
  EXPECT_FALSE(issue.Has("QDR1.DAT"));
}

TEST(LaunchFault, ExpandedMemoryMapFailsOnTheWayBack) {
  IssueCopy issue;
  QDR_NEED_ISSUE(issue);
  Launch launch;
  uint16_t freeAtEnd = 0, total = 0;
  harness::Session session(Options(issue, launch));
  ASSERT_TRUE(session.RunUntilKeyWait());
  // Armed once the viewer is on the screen, when the swap-out has already done its mapping, so the
  // failure falls on the way back. Armed before the launch, as in MapOnTheWayOut below, the same
  // fault gives result 1 and the reader goes on.
  faults::Arm(faults::Fault::EmsMap);
  EXPECT_FALSE(session.Press(0x1C0D));
  EXPECT_EQ(session.ExitCode(), 1);
  machine::ems::GetPageCounts(&freeAtEnd, &total);
  // The exit procedures would have released the pages; this ending skips them, so fewer are free
  // than the machine has.
  EXPECT_LT(freeAtEnd, total) << "the pages stay allocated";
  EXPECT_TRUE(issue.Has("TEMP.EXE"));
}

struct FaultCase {
  const char* what;
  faults::Fault fault;
  // Picks the kind of swap space that the fault can strike: a short write needs the swap file, a
  // failed map needs expanded memory.
  bool expandedMemory;
  int exitCode;    // of the reader
  int16_t result;  // of the run, when the reader goes on
  bool swapFileLeft;
  // True for a fault that strikes after the child has run; the test must then see the viewer and
  // press its key before the reader can end.
  bool viewerShows = false;
};

class LaunchFaults : public testing::TestWithParam<FaultCase> {};

// A fault on the way out is harmless: no child starts and the reader goes on with result 1. A
// fault on the way back cannot be recovered from, and the program ends with 1.
TEST_P(LaunchFaults, NothingRunsOrTheProgramEnds) {
  const FaultCase c = GetParam();
  IssueCopy issue;
  QDR_NEED_ISSUE(issue);
  Launch launch;
  launch.expandedMemory = c.expandedMemory;
  // Armed after the services have started, so that their own start does not meet the fault.
  launch.before = [&c] { faults::Arm(c.fault); };
  harness::Session session(Options(issue, launch));
  if (c.viewerShows) {
    ASSERT_TRUE(session.RunUntilKeyWait());
    EXPECT_FALSE(session.Press(0x1C0D));
  } else {
    EXPECT_FALSE(session.RunUntilKeyWait()) << "the viewer never showed";
  }
  EXPECT_EQ(session.ExitCode(), c.exitCode);
  // With any other exit code the launch did not return, and the result and screenSame still hold
  // their starting values. The 0 given as the result of RefusedGrowth is therefore not compared.
  if (c.exitCode == 0) {
    EXPECT_EQ(launch.result, c.result);
    EXPECT_TRUE(launch.screenSame);
    EXPECT_TRUE(issue.Has("QDR1.DAT"));
  }
  EXPECT_EQ(issue.Has("SWAP.QDR"), c.swapFileLeft);
}

// Three rows fail before the child starts. RefusedGrowth differs: the program's memory has to grow
// back after the viewer has ended, so the picture shows first, and the abrupt end leaves the swap
// file behind.
INSTANTIATE_TEST_SUITE_P(
    Planted, LaunchFaults,
    testing::Values(FaultCase{"ShortWrite", faults::Fault::ShortWrite, false, 0, 1, false},
                    FaultCase{"MapOnTheWayOut", faults::Fault::EmsMap, true, 0, 1, false},
                    FaultCase{"RefusedShrink", faults::Fault::RefusedShrink, false, 0, 1, false},
                    FaultCase{"RefusedGrowth", faults::Fault::RefusedGrowth, false, 1, 0, true,
                              true}),
    [](const auto& info) { return std::string(info.param.what); });

// The viewer's own refusals: one line, a key, a non-zero code, and the reader goes on.
struct ViewerRefusal {
  // Serves as the test's name and as part of a snapshot's file name, so it must stay plain letters
  // or digits.
  const char* what;
  // Changes the copied files on the host before the session starts.
  std::function<void(const IssueCopy&)> spoil;
  const char* line;
  uint8_t code;
};

class ViewerRefuses : public testing::TestWithParam<ViewerRefusal> {};

// The interpreter ran and started the viewer, so the result stays 0 in these cases; the refusal is
// read from the child's code.
TEST_P(ViewerRefuses, WithOneLineAndAKey) {
  const ViewerRefusal c = GetParam();
  IssueCopy issue;
  QDR_NEED_ISSUE(issue);
  c.spoil(issue);
  Launch launch;
  harness::Session session(Options(issue, launch));
  ASSERT_TRUE(session.RunUntilKeyWait());
  EXPECT_EQ(session.Video().mode, machine::video::ModeText);
  // The row is longer than the message, so only as many characters as the message has are
  // compared.
  EXPECT_EQ(session.Row(1).substr(0, std::strlen(c.line)), c.line);
  // Pictures of the refusals are written only when this variable names a directory.
  if (const char* dir = std::getenv("QDR_KEEP_SNAPSHOTS")) {
    frontend::WritePng(std::filesystem::path(dir) / (std::string("viewer-") + c.what + ".png"),
                       session.Screen());
  }
  EXPECT_FALSE(session.Press(0x1C0D));
  EXPECT_EQ(session.ExitCode(), 0);
  EXPECT_EQ(launch.result, 0);
  EXPECT_EQ(launch.childCode, c.code);
  EXPECT_TRUE(launch.screenSame);
  ExpectNameBackAndNoLeftovers(issue);
}

// The codes fall into groups: 1 for a viewer started without the right word, 2 for a picture that
// is missing or cannot be opened, 3 for a file that opens but is no such picture.
INSTANTIATE_TEST_SUITE_P(
    Pictures, ViewerRefuses,
    testing::Values(
        ViewerRefusal{"Missing",
                      [](const IssueCopy& i) { std::filesystem::remove(i / "QDR2.DAT"); },
                      "Picture not found: qdr2.DAT", 2},
        ViewerRefusal{
            "Truncated",
            [](const IssueCopy& i) { std::filesystem::resize_file(i / "QDR2.DAT", 5000); },
            "Not a 320x200 256-colour PCX picture: qdr2.DAT", 3},
        ViewerRefusal{"Directory",
                      [](const IssueCopy& i) {
                        std::filesystem::remove(i / "QDR2.DAT");
                        // The file has to be removed first, because a directory cannot be created
                        // under a name that a file holds.
                        std::filesystem::create_directory(i / "QDR2.DAT");
                      },
                      "Cannot open the picture qdr2.DAT", 2},
        ViewerRefusal{
            "Huge",
            [](const IssueCopy& i) { std::filesystem::resize_file(i / "QDR2.DAT", 50'000'000); },
            "Not a 320x200 256-colour PCX picture: qdr2.DAT", 3},
        ViewerRefusal{"NotAPicture",
                      [](const IssueCopy& i) { i.dir.Write("QDR2.DAT", std::string(2000, 'x')); },
                      "Not a 320x200 256-colour PCX picture: qdr2.DAT", 3},
        ViewerRefusal{"WrongToken",
                      [](const IssueCopy& i) {
                        // Replaces the viewer and not the picture: the program is accepted and
                        // starts, but the word it carries differs from the one the reader passes.
                        i.dir.Write("QDR1.DAT", dos::MakeProgramFile({"VIEWER", "another.word"}));
                      },
                      "This picture viewer is started by the Quandrelle reader only.", 1}),
    [](const auto& info) { return std::string(info.param.what); });

// The tail that reaches the interpreter holds at most 126 characters.
TEST(LaunchTail, OneHundredThirtyCharactersGiveOneHundredTwentySix) {
  IssueCopy issue;
  QDR_NEED_ISSUE(issue);
  std::string command = "temp.exe qdr2.DAT ";
  // The filler puts the token at the very end. "temp.exe qdr2.DAT " is 18 characters, so 112 less
  // the token's length are filled with x, and whatever is cut off the end comes out of the token.
  command += std::string(130 - command.size() - launch::ViewerToken.size(), 'x');
  command += launch::ViewerToken;
  ASSERT_EQ(command.size(), 130u);
  harness::SessionOptions options;
  options.directory = issue.dir.path();
  options.program = [&command] {
    shell::StartServices();
    dos::Rename("qdr1.DAT", "temp.exe");
    // Calls the engine without the launch code around it, since the launch builds its own command;
    // the rename above is therefore done by hand and not undone.
    launch::RunSwapped(command, true, "SWAP.QDR");
  };
  harness::Session session(options);
  ASSERT_TRUE(session.RunUntilKeyWait()) << "the viewer lost its last word and says so";
  std::string tail;
  for (const auto& block : dos::MemoryBlocks()) {
    const uint8_t* psp = dos::MemoryAt(block.segment * 16u);
    // A block that owns itself starts with a program's prefix, which keeps the length of the
    // command tail at 0x80 and its text from 0x81. The "/C" picks out the interpreter. The search
    // must run while the viewer waits, with the interpreter still in memory.
    if (block.owner == block.segment && psp[0x81] == '/' && psp[0x82] == 'C') {
      tail.assign(reinterpret_cast<const char*>(psp + 0x81), psp[0x80]);
    }
  }
  // "/C " takes 3 of the 126 characters, which leaves 123 for the command; its last 7 are lost.
  EXPECT_EQ(tail, "/C " + command.substr(0, 123));
  EXPECT_EQ(session.Row(1).substr(0, 21), "This picture viewer i");
  EXPECT_FALSE(session.Press(0x1C0D));
}

}  // namespace

namespace {

// Ctrl-Break is ignored from the swap-out to the swap-in, in the child too; the reader's
// own handler and break vectors are back afterwards.
TEST(LaunchBreaks, CtrlBreakInTheViewerIsIgnored) {
  IssueCopy issue;
  QDR_NEED_ISSUE(issue);
  Launch launch;
  dos::FarPtr breakVectorBefore, breakVectorAfter;
  // Both start at the opposite of what is expected, so a program that ends before setting them
  // fails the test.
  bool pendingAfter = true, handlerBack = false;
  launch.before = [&] { breakVectorBefore = dos::GetVector(0x1B); };
  harness::SessionOptions options = Options(issue, launch);
  // Wraps the usual program to look at the machine after the launch but before the program ends.
  // The original is copied into the capture before the assignment replaces it.
  options.program = [&, inner = options.program] {
    inner();
    breakVectorAfter = dos::GetVector(0x1B);
    // Must be read before the handler is called below, because that call sets the same flag.
    pendingAfter = textscreen::BreakPending;
    machine::keyboard::BreakHandler()();  // the reader's handler notes a break again
    handlerBack = textscreen::BreakPending;
    // Clears the break made by the test's own call, so that it is not left pending.
    textscreen::BreakPending = false;
  };
  harness::Session session(options);
  ASSERT_TRUE(session.RunUntilKeyWait());
  machine::keyboard::InjectCtrlBreak();
  EXPECT_FALSE(session.Press(0x1C0D));
  EXPECT_EQ(session.ExitCode(), 0);
  EXPECT_EQ(launch.result, 0);
  EXPECT_FALSE(pendingAfter) << "the break in the viewer reached nobody";
  EXPECT_TRUE(handlerBack);
  EXPECT_EQ(breakVectorAfter, breakVectorBefore);
}

}  // namespace

namespace {

// No heap for the copy of the text screen: the out-of-memory stop before anything else.
TEST(LaunchRefused, NoHeapForTheScreenCopy) {
  IssueCopy issue;
  QDR_NEED_ISSUE(issue);
  Launch launch;
  launch.before = [] {
    // Fills the heap until its largest free block is smaller than the 4000 bytes of the screen
    // copy. One request may not exceed MaxBlock, so a large heap takes several rounds.
    while (machine::heap::MaxAvail() >= 4000) {
      machine::heap::GetMem(std::min(machine::heap::MaxAvail(), machine::heap::MaxBlock));
    }
  };
  harness::Session session(Options(issue, launch));
  EXPECT_FALSE(session.RunUntilKeyWait());
  // This stop also ends with 0, so it is the message and the untouched 99 that tell it from a
  // launch that returned.
  EXPECT_EQ(session.ExitCode(), 0);
  EXPECT_EQ(session.Row(1).substr(0, 42), "Fatal error: Cannot allocate enough memory");
  EXPECT_EQ(launch.result, 99) << "the launch never returned";
  ExpectNameBackAndNoLeftovers(issue);
}

}  // namespace

namespace {

// The name taken while the viewer runs: the rename back fails, the program stops with the
// run-time error, the exit procedures give the swap space back and the viewer keeps its
// run name.
TEST(LaunchFault, ViewerNameTakenWhileItRuns) {
  IssueCopy issue;
  QDR_NEED_ISSUE(issue);
  Launch launch;
  launch.expandedMemory = false;
  harness::Session session(Options(issue, launch));
  ASSERT_TRUE(session.RunUntilKeyWait());
  // Written in small letters on the host; to the machine's DOS it is the same name as QDR1.DAT, so
  // the rename back finds it taken.
  issue.dir.Write("qdr1.dat", "squatter");
  EXPECT_FALSE(session.Press(0x1C0D));
  EXPECT_EQ(session.ExitCode(), 5);
  EXPECT_NE(session.Stdout().find("Runtime error 5 at "), std::string::npos);
  EXPECT_TRUE(issue.Has("TEMP.EXE"));
  EXPECT_EQ(issue.dir.Read("qdr1.dat"), "squatter");
  // Unlike a failed copy back, the reader's memory is whole again here, so its exit procedures can
  // run and remove the swap file.
  EXPECT_FALSE(issue.Has("SWAP.QDR"));
}

}  // namespace
