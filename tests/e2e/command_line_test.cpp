// The programs' command lines against what a new user and a hostile file hand them: a
// table of cases run against the built programs, each a status and one clear line.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "harness/process.h"
#include "harness/session.h"

namespace {

namespace fs = std::filesystem;
using harness::RunProgram;

// Puts the most significant byte first, the order PNG uses for its integers; each cast keeps only
// the low 8 bits. 1000000 is 0x000F4240 and becomes the bytes 00 0F 42 40. The braced list also
// keeps zero bytes, which a C string would end at.
std::string BigEndian(uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
          static_cast<char>(v)};
}

// A chunk with its CRC, so that libpng reads on to the sizes before refusing anything.
std::string Chunk(const std::string& type, const std::string& data) {
  // The checksum covers the type and the data but not the length, so these two are joined first
  // and the length goes in front only at the end.
  const std::string body = type + data;
  // The CRC-32 that PNG uses: it starts from all ones, takes in one byte at a time with the low
  // bit first, and is inverted when it is written out.
  uint32_t crc = 0xFFFFFFFFu;
  for (const unsigned char c : body) {
    crc ^= c;
    // 0u - (crc & 1) is all ones when the low bit is set and 0 when it is not, so the polynomial
    // is mixed in only for a set bit, without a branch.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  // The length counts the data alone: 13 for IHDR below, 0 for IEND.
  return BigEndian(static_cast<uint32_t>(data.size())) + body + BigEndian(~crc);
}

// A PNG whose header claims `width` x `height` pixels, with almost no data behind it.
std::string PngClaiming(uint32_t width, uint32_t height) {
  // Width and height, then 8 bits per sample, colour type 2 (RGB) and three zero bytes. The
  // explicit length 5 is needed because the literal would otherwise stop at its first zero.
  const std::string ihdr =
      BigEndian(width) + BigEndian(height) + std::string("\x08\x02\x00\x00\x00", 5);
  // It decompresses to no rows at all, so the whole file is 65 bytes whatever size the header
  // claims.
  const std::string idat("\x78\x9c\x03\x00\x00\x00\x00\x01", 8);  // an empty zlib stream
  return std::string("\x89PNG\r\n\x1a\n", 8) + Chunk("IHDR", ihdr) + Chunk("IDAT", idat) +
         Chunk("IEND", "");
}

// One run of a program and what must come of it.
struct Case {
  const char* program;
  std::vector<std::string> args;
  int status;
  const char* message;  // found once on standard error (on standard output when status is 0)
};

// GoogleTest builds a new fixture for each test, so each starts with this set of files written
// afresh. The programs run with dir as their working directory, which is why the arguments name
// files without a path.
class CommandLine : public ::testing::Test {
 protected:
  void SetUp() override {
    // A failed ASSERT in SetUp keeps the test body from running, so a program that was not built
    // shows up as that and not as a row of failed cases.
    for (const char* tool : {"quandrelle", "qdr-rip", "qdr-screen", "qdr-view"})
      ASSERT_TRUE(fs::exists(fs::path(QDR_BINARY_DIR) / tool)) << tool << " was not built";
    dir.Write("text.md", "# A heading\n\nNo scene here.\n");
    // The length is given because the first byte is zero; without it the file would be empty.
    dir.Write("binary.bin", std::string("\x00\x01\x02\xFF\xFE\x7F", 6));
    dir.Write("bomb.png", PngClaiming(1000000, 1000000));
    // 20000x20000 is 400 million pixels, about 1.2 GB at three bytes each: a far smaller claim
    // than the one above, and still one that must be refused.
    dir.Write("bomb2.png", PngClaiming(20000, 20000));
    dir.Write("a+b.rip", "!|c0E|B00002B1E|#|#|#\r\n");
    // 80 x 25 cells of two bytes make 4000, a full text screen. The next two sizes miss it, one by
    // a single byte and the other by being larger.
    dir.Write("screen.bin", std::string(4000, '\x07'));
    dir.Write("short.bin", std::string(3999, '\x07'));
    dir.Write("big.bin", std::string(5000, '\x07'));
    fs::create_directory(dir.path() / "folder");
    dir.Write("folder/inner.rip", "!|c0E|B00002B1E|#|#|#\r\n");
    // Links are treated differently by direction: this one is read as an input and must work,
    // while link.gif is named as an output and must be refused.
    fs::create_symlink(dir.path() / "folder/inner.rip", dir.path() / "link.rip");
    ::mkfifo((dir.path() / "fifo").c_str(), 0644);
    fs::create_symlink(dir.path() / "text.md", dir.path() / "link.gif");
  }
  harness::TempDir dir;
};

TEST_F(CommandLine, EachProgramExplainsWhatItCannotUse) {
  // Status 2 goes with options, missing arguments and paths that cannot be used, 1 with unusable
  // file contents or a run that ended too early. The odd numbers probe the parsing:
  // -18446744073709551615 is 1 modulo 2^64, so a wrapping unsigned parse would land inside 1 to
  // 640. The cases share one directory, but none reads what an earlier one wrote.
  const Case cases[] = {
      // help and version: standard output, exit 0
      {"quandrelle", {"--help"}, 0, "usage: quandrelle"},
      {"quandrelle", {"--version"}, 0, "quandrelle 0."},
      {"qdr-rip", {"--help"}, 0, "usage: qdr-rip render"},
      {"qdr-rip", {"--version"}, 0, "qdr-rip 0."},
      {"qdr-screen", {"--help"}, 0, "usage: qdr-screen"},
      {"qdr-screen", {"--version"}, 0, "qdr-screen 0."},
      {"qdr-view", {"--help"}, 0, "usage: qdr-view"},
      {"qdr-view", {"--version"}, 0, "qdr-view 0."},
      // the launcher
      {"quandrelle", {"--display=sdl"}, 2, "no display found"},
      {"quandrelle", {"--heap-kb", " 5"}, 2, "--heap-kb takes 1 to 640"},
      {"quandrelle", {"--heap-kb", "+5"}, 2, "--heap-kb takes 1 to 640"},
      {"quandrelle", {"--heap-kb=-18446744073709551615"}, 2, "--heap-kb takes 1 to 640"},
      {"quandrelle", {"--ems-kb", "32769"}, 2, "--ems-kb takes 0 to 32768"},
      {"quandrelle", {"--ems-kb=-1"}, 2, "--ems-kb takes 0 to 32768"},
      {"quandrelle", {"--keys", std::string(131000, 'x')}, 2, "(cut)"},
      {"quandrelle", {"-C", "text.md"}, 2, "text.md is not a directory"},
      {"quandrelle", {"-C", "none"}, 2, "none: no such directory"},
      {"quandrelle",
       {"--display=headless", "--snapshot", "text.md/x"},
       2,
       "cannot make the snapshot directory text.md/x: Not a directory"},
      {"quandrelle", {"--frob"}, 2, "unknown option \"--frob\""},
      {"quandrelle", {"--record-size", "720"}, 2, "--record-size takes WxH"},
      {"quandrelle", {"--record-size=8x8", "--record", "a.gif"}, 2, "--record-size takes WxH"},
      {"quandrelle", {"--record-size", "720x540"}, 2, "--record-size and --record-from belong"},
      {"quandrelle",
       {"--record-from", "0", "--record", "a.gif"},
       2,
       "--record-from takes a key wait"},
      {"quandrelle",
       {"--display=headless", "--record", "a.gif", "--record-from", "9"},
       1,
       "the run ended before it waited for key 9; nothing was recorded"},
      {"quandrelle", {"--record="}, 2, "--record needs a file name"},
      {"quandrelle", {"--display=headless", "--record", "folder"}, 2, "folder: Is a directory"},
      {"quandrelle", {"--display=headless", "--record", "fifo"}, 2, "fifo: not a regular file"},
      {"quandrelle",
       {"--display=headless", "--record", "link.gif"},
       2,
       "link.gif: is a symbolic link; not writing through it"},
      {"quandrelle", {"--key-pause", "-1"}, 2, "--key-pause takes 0 to 600000"},
      {"quandrelle",
       {"--display=terminal", "--key-pause", "10"},
       2,
       "--keys, --snapshot and --key-pause belong to --display=headless"},
      // qdr-screen
      {"qdr-screen", {"folder", "-o", "x.png"}, 2, "folder is a directory, not a file"},
      {"qdr-screen", {"none.bin", "-o", "x.png"}, 2, "none.bin does not exist"},
      {"qdr-screen", {"fifo", "-o", "x.png"}, 2, "fifo is not a regular file"},
      {"qdr-screen", {"/dev/zero", "-o", "x.png"}, 2, "/dev/zero is not a regular file"},
      {"qdr-screen", {"big.bin", "-o", "x.png"}, 1, "big.bin has 5000 bytes and no SAUCE record"},
      {"qdr-screen", {"short.bin", "-o", "x.png"}, 1, "short.bin has 3999 bytes and no SAUCE"},
      {"qdr-screen", {"screen.bin", "-o", "folder/none/x.png"}, 2, "folder/none/x.png"},
      {"qdr-screen", {"screen.bin"}, 2, "usage: qdr-screen"},
      // qdr-view
      {"qdr-view", {"folder", "-o", "x.png"}, 2, "folder is a directory, not a file"},
      {"qdr-view", {"none.pcx", "-o", "x.png"}, 2, "none.pcx does not exist"},
      {"qdr-view", {"fifo", "-o", "x.png"}, 2, "fifo is not a regular file"},
      {"qdr-view", {"/dev/zero", "-o", "x.png"}, 2, "/dev/zero is not a regular file"},
      {"qdr-view", {"text.md", "-o", "x.png"}, 1, "Not a 320x200 256-colour PCX picture: text.md"},
      {"qdr-view", {"--frob"}, 2, "unknown option \"--frob\""},
      {"qdr-view", {}, 2, "usage: qdr-view"},
      // qdr-rip
      {"qdr-rip", {"frob"}, 2, "unknown command \"frob\""},
      {"qdr-rip", {"render", "folder", "-o", "r.png"}, 2, "folder is a directory, not a file"},
      {"qdr-rip", {"render", "none.rip", "-o", "r.png"}, 2, "none.rip does not exist"},
      {"qdr-rip", {"render", "fifo", "-o", "r.png"}, 2, "fifo is not a regular file"},
      {"qdr-rip", {"render", "text.md", "-o", "r.png"}, 1, "text.md holds no RIP command"},
      {"qdr-rip", {"dump", "binary.bin"}, 1, "binary.bin holds no RIP command"},
      {"qdr-rip", {"render", "a+b.rip", "-o", "ab.png"}, 0, ""},
      {"qdr-rip",
       {"render", "a+b.rip", "a+b.rip", "--animate", "x.gif"},
       2,
       "--animate takes exactly one scene"},
      {"qdr-rip", {"render", "a+b.rip", "-o", "x.png", "--baud", "2400"}, 2, "--baud belongs"},
      {"qdr-rip", {"render", "a+b.rip", "--animate", "x.gif", "--baud", "-1"}, 2, "--baud needs"},
      {"qdr-rip",
       {"render", "a+b.rip", "--animate", "link.gif"},
       2,
       "link.gif: is a symbolic link; not writing through it"},
      {"qdr-rip", {"render", "link.rip", "-o", "link.png"}, 0, ""},
      {"qdr-rip", {"compare", "a+b.rip", "text.md"}, 1, "text.md: Not a PNG file"},
      {"qdr-rip", {"compare", "a+b.rip", "bomb.png"}, 1, "claims 1000000x1000000 pixels"},
      {"qdr-rip", {"compare", "a+b.rip", "bomb2.png"}, 1, "claims 20000x20000 pixels"},
      {"qdr-rip", {"compare", "a+b.rip", "none.png"}, 2, "none.png does not exist"},
  };
  for (const Case& c : cases) {
    const auto started = std::chrono::steady_clock::now();
    const harness::ProcessResult r = RunProgram(c.program, c.args, dir.path().string());
    std::string what = c.program;  // appended: GCC 12 warns falsely on string sums here
    // The label takes at most two arguments and 40 characters of each, so the case with 131000
    // characters does not flood the failure report.
    for (size_t k = 0; k < c.args.size() && k < 2; ++k) what.append(" ").append(c.args[k], 0, 40);
    EXPECT_EQ(r.status, c.status) << what << "\n" << r.err;
    const std::string& where = c.status == 0 ? r.out : r.err;
    const auto at = where.find(c.message);
    EXPECT_NE(at, std::string::npos) << what << "\n" << r.out << r.err;
    // An empty message is found at 0 and, in any output that is not empty, again at 1, so the
    // second search would fail for a case that asks only for the status.
    if (*c.message && at != std::string::npos) {  // named once, not twice
      EXPECT_EQ(where.find(c.message, at + 1), std::string::npos) << what << "\n" << where;
    }
    // Keeps an error short even when the argument it quotes is huge.
    if (c.status != 0) {
      EXPECT_LT(r.err.size(), 800u) << what;
    }
    // A case that gives the right answer but takes 20 seconds or more still fails.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20)) << what;
  }
}

TEST_F(CommandLine, DumpNamesEachCommandAndCountsThem) {
  // The scene has two drawing commands and three # fields, yet the total expected below is 3, so
  // the # fields count as one command.
  const harness::ProcessResult r = RunProgram("qdr-rip", {"dump", "a+b.rip"}, dir.path().string());
  EXPECT_EQ(r.status, 0) << r.err;
  // RIP numbers are base 36 here: 0E is 0 x 36 + 14 = 14.
  EXPECT_NE(r.out.find("c color 14\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("B bar 0 0 "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("3 commands read, 0 not handled\n"), std::string::npos) << r.out;
}

// Options, key names, file names and manifests may hold control bytes (a title-setting
// ESC ] 0 ; ...): every program quotes them escaped, so none reaches the terminal raw.
TEST_F(CommandLine, ControlBytesInMessagesAreShownEscaped) {
  // ESC (0x1B) and BEL (0x07) are the two control bytes; each must come out as a backslash, x and
  // two upper-case hex digits, with the printable text between them unchanged.
  const std::string title = "\x1B]0;owned\x07";
  // Here the bytes come from the contents of a file, in the entry name of its second line, and not
  // from the command line.
  dir.Write("m.manifest", "token | quandrelle.viewerkey\n" + title + " | x\n");
  const struct {
    const char* program;
    std::vector<std::string> args;
    const char* shown;
  } cases[] = {
      {"quandrelle", {"--keys", "Enter," + title}, "unknown key name \"\\x1B]0;owned\\x07\""},
      {"quandrelle", {"--frob" + title}, "unknown option \"--frob\\x1B]0;owned\\x07\""},
      {"quandrelle", {"-C", title}, "\\x1B]0;owned\\x07: no such directory"},
      {"qdr-rip", {"render", title + ".rip", "-o", "r.png"}, "\\x1B]0;owned\\x07.rip does not"},
      {"qdr-rip", {"dump", title}, "\\x1B]0;owned\\x07 does not exist"},
      {"qdr-screen", {title, "-o", "x.png"}, "\\x1B]0;owned\\x07 does not exist"},
      {"qdr-view", {title, "-o", "x.png"}, "\\x1B]0;owned\\x07 does not exist"},
      {"qdr-issue", {"build", "m.manifest", "-o", "out"}, "unknown entry \"\\x1B]0;owned\\x07\""},
      {"qdr-issue", {"check", title}, "\\x1B]0;owned\\x07 is not a directory"},
  };
  for (const auto& c : cases) {
    const harness::ProcessResult r = RunProgram(c.program, c.args, dir.path().string());
    // The statuses differ between these programs and cases, so only failure is asked for.
    EXPECT_NE(r.status, 0) << c.program;
    EXPECT_NE(r.err.find(c.shown), std::string::npos) << c.program << "\n" << r.err;
    // Newline is the one control byte allowed. The cast matters where char is signed: bytes from
    // 0x80 up would be negative and count as below 0x20.
    for (const char ch : r.err)
      EXPECT_TRUE(ch == '\n' || static_cast<unsigned char>(ch) >= 0x20) << c.program << "\n"
                                                                        << r.err;
  }
}

TEST_F(CommandLine, AWriteErrorOnStandardOutputIsReported) {
  // The string ends inside an open single quote, which each command closes after the program's
  // name. The cd makes a+b.rip and err.txt names in dir, since the shell starts in the test's own
  // directory.
  const std::string run = "cd '" + dir.path().string() + "' && '" QDR_BINARY_DIR "/";
  // On Linux every write to /dev/full fails as if the disk were full. The result is a wait status,
  // so WEXITSTATUS is needed to get the exit code.
  const int reader =
      std::system((run + "quandrelle' --display=headless > /dev/full 2>err.txt").c_str());
  EXPECT_EQ(WEXITSTATUS(reader), 1);  // the missing-files message cannot be written
  EXPECT_NE(dir.Read("err.txt").find("quandrelle: cannot write the standard output\n"),
            std::string::npos)
      << dir.Read("err.txt");
  const int dump = std::system((run + "qdr-rip' dump a+b.rip > /dev/full 2>/dev/null").c_str());
  EXPECT_EQ(WEXITSTATUS(dump), 1);
}

TEST_F(CommandLine, ASecondRunIntoTheSnapshotDirectoryLeavesOnlyItsOwnFiles) {
  fs::create_directory(dir.path() / "snap");
  // The first three have the form of a snapshot's name and must go, even 0009, which this run
  // never reaches. The last two must stay: 0001-mine.png only begins like a snapshot.
  for (const char* old : {"0002.attr", "0002.txt", "0009.png", "notes.txt", "0001-mine.png"})
    dir.Write(std::string("snap/") + old, "earlier");
  // Files are missing here: the reader says so on the text screen and ends at once.
  const harness::ProcessResult r =
      RunProgram("quandrelle", {"--display=headless", "--snapshot", "snap", "--keys", "Enter,Esc"},
                 dir.path().string());
  EXPECT_EQ(r.status, 1) << r.err;
  // Both keys, Enter and Esc, are left over because the run ends before it waits for one.
  EXPECT_TRUE(
      r.err.starts_with("quandrelle: the run ended with 2 of the --keys unused\n"
                        "quandrelle: no QDR1.DAT, "))
      << r.err;
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(dir.path() / "snap"))
    left.push_back(entry.path().filename().string());
  // A directory is listed in no fixed order. Sorted, 0001-mine.png comes before 0001.attr because
  // '-' is less than '.'.
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"0001-mine.png", "0001.attr", "0001.png", "0001.txt",
                                            "notes.txt"}));
}

// A FIFO under a data file's name is a file the issue lacks, not a place to wait forever.
TEST_F(CommandLine, AFifoAsADataFileIsAMissingFile) {
  fs::create_directory(dir.path() / "issue");
  for (const char* name : {"QDR1.DAT", "QDR2.DAT", "QDR3.DAT", "QDR5.DAT", "QDR6.DAT", "QDR7.DAT"})
    dir.Write(std::string("issue/") + name, "x");
  // Must succeed: without the FIFO the file would simply be absent, and the test would pass
  // without trying anything.
  ASSERT_EQ(::mkfifo((dir.path() / "issue/QDR4.DAT").c_str(), 0644), 0);
  const harness::ProcessResult r =
      RunProgram("quandrelle", {"--display=headless", "-C", "issue"}, dir.path().string());
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.out.find("Some of the"), std::string::npos) << r.out;
  // " in " directly after the name shows that QDR4.DAT is the only file reported; a second one
  // would follow a comma.
  EXPECT_TRUE(r.err.starts_with("quandrelle: no QDR4.DAT in ")) << r.err;
}

// A graphics snapshot of the reader (640x480) compares with the rendering of its scene.
TEST_F(CommandLine, CompareTakesTheReadersOwnSnapshots) {
  // The contents of these six do not matter for reaching the opening scene; they only have to
  // exist.
  for (const char* name : {"QDR1.DAT", "QDR2.DAT", "QDR3.DAT", "QDR5.DAT", "QDR6.DAT", "QDR7.DAT"})
    dir.Write(name, "x");
  const std::string scene = "!|c0E|B00002B1E|#|#|#\r\n";
  dir.Write("QDR4.DAT", scene);
  // The same bytes as QDR4.DAT, so the reader and qdr-rip draw the same scene and the comparison
  // can demand a full match.
  dir.Write("opening.rip", scene);
  const harness::ProcessResult run =
      RunProgram("quandrelle", {"--display=headless", "--snapshot", "snap"}, dir.path().string());
  // For a graphics screen the text file holds just this line with the mode's size, while the PNG
  // beside it is stretched to 640x480. The test stops here if the first snapshot is not of the
  // scene.
  ASSERT_EQ(dir.Read("snap/0001.txt"), "graphics 640x350\n") << run.err;
  const harness::ProcessResult r =
      RunProgram("qdr-rip", {"compare", "opening.rip", "snap/0001.png"}, dir.path().string());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("100.000%"), std::string::npos) << r.out;
}

}  // namespace
