// The reader run as a process, the way a person or a script runs it headless.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "frontend/png.h"
#include "frontend/snapshot.h"
#include "harness/process.h"
#include "harness/session.h"

namespace {

using harness::RunProgram;

const char* const MissingMessage =
    "\r\nDude, get yourself a complete version. Some of the\r\nfiles seem to be missing.\r\n\r\n";

void WriteMinimalIssue(const harness::TempDir& dir) {
  for (const char* name :
       {"QDR1.DAT", "QDR2.DAT", "QDR3.DAT", "QDR5.DAT", "QDR6.DAT", "QDR7.DAT"}) {
    dir.Write(name, "x");
  }
  dir.Write("QDR4.DAT", "!|S010E|B00002B1E|#|#|#\r\n");  // a yellow bar, then the end
}

TEST(Headless, MissingFilesInAFreshDirectory) {
  harness::TempDir dir;
  const auto run =
      RunProgram("quandrelle", {"--display=headless", "--snapshot", "snap"}, dir.path());
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, MissingMessage);
  // One line more for the user: where the reader looked, what it missed, what to do.
  const auto canonical = [](const std::filesystem::path& p) {
    return std::filesystem::weakly_canonical(p).string();
  };
  EXPECT_EQ(run.err,
            "quandrelle: no QDR1.DAT, QDR2.DAT, QDR3.DAT, QDR4.DAT, QDR5.DAT, QDR6.DAT, "
            "QDR7.DAT in " +
                canonical(dir.path()) +
                "; give -C DIR with the folder of an issue (the sample issue: -C " +
                canonical(std::filesystem::path(QDR_BINARY_DIR) / "issue") + ")\n");
  // One snapshot, at the end: the message on the text screen, nothing else.
  const std::string text = dir.Read("snap/0001.txt");
  EXPECT_NE(text.find("Dude, get yourself a complete version."), std::string::npos);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 25);
  EXPECT_EQ(dir.Read("snap/0001.attr").substr(0, 4), "0707");
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "snap/0001.png"));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "snap/0002.txt"));
}

TEST(Headless, StopsWith120WhenTheKeysAreUsedUp) {
  harness::TempDir dir;
  WriteMinimalIssue(dir);
  const auto run = RunProgram("quandrelle", {"--display=headless", "-C", dir.path().string(),
                                             "--snapshot", (dir.path() / "snap").string()});
  EXPECT_EQ(run.status, 120);
  EXPECT_EQ(run.err, "quandrelle: no more keys\n");
  EXPECT_EQ(run.out, "");
  // The opening scene waits on the graphics screen.
  EXPECT_EQ(dir.Read("snap/0001.txt"), "graphics 640x350\n");
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "snap/0001.attr"));
  // The picture is what a 4:3 monitor shows, with the scene's yellow bar at the top left.
  frontend::Image shot;
  ASSERT_TRUE(frontend::ReadPng(dir.path() / "snap/0001.png", shot));
  const std::string png = dir.Read("snap/0001.png");
  EXPECT_EQ(png.substr(24, 2), std::string("\x04\x03", 2));  // 4-bit palette
  EXPECT_EQ(shot.width, 640);
  EXPECT_EQ(shot.height, 480);
  EXPECT_EQ(shot.At(10, 10), 0xFFFFFF55u);
  EXPECT_EQ(shot.At(300, 400), 0xFF000000u);
}

// The numbered files of an earlier run, past 9999 too, are cleared at the start; anything
// else in the folder stays. A link that appears under a snapshot's name is never written
// through: the snapshot stops with one line.
TEST(Headless, SnapshotsClearEveryNumberedNameAndRefuseLinks) {
  harness::TempDir dir;
  std::filesystem::create_directory(dir.path() / "snap");
  for (const char* name : {"snap/0007.png", "snap/10000.png", "snap/123456.txt", "snap/0001.attr",
                           "snap/notes.txt", "snap/123.txt", "snap/0001.png.bak"})
    dir.Write(name, "old");
  const auto run =
      RunProgram("quandrelle", {"--display=headless", "--snapshot", "snap"}, dir.path());
  // No issue here: the run ends at once, telling only of the missing files.
  EXPECT_EQ(run.err.find("snap"), std::string::npos) << run.err;
  for (const char* gone : {"snap/0007.png", "snap/10000.png", "snap/123456.txt"})
    EXPECT_FALSE(std::filesystem::exists(dir.path() / gone)) << gone;
  for (const char* kept : {"snap/notes.txt", "snap/123.txt", "snap/0001.png.bak"})
    EXPECT_EQ(dir.Read(kept), "old") << kept;
  EXPECT_NE(dir.Read("snap/0001.attr"), "old");  // this run's

  dir.Write("victim", "keep");
  for (const char* name : {"0001.png", "0001.txt", "0001.attr"}) {
    harness::TempDir shots;
    std::filesystem::create_symlink(dir.path() / "victim", shots.path() / name);
    std::string error;
    EXPECT_FALSE(frontend::WriteSnapshot(shots.path(), 1, machine::video::State{}, 0, &error));
    EXPECT_NE(error.find(std::string(name) + ": is a symbolic link; not writing through it"),
              std::string::npos)
        << error;
    EXPECT_EQ(dir.Read("victim"), "keep");
  }
}

// A key ends the opening scene, Enter takes the first interface, and Esc and Y in its
// menu leave through the exit screen.
constexpr const char* KeysToQuit = "Space,Enter,Esc,Y,Space";

TEST(Headless, AKeyEndsTheOpeningSceneAndTheQuitEndsTheRun) {
  harness::TempDir dir;
  WriteMinimalIssue(dir);
  const auto run =
      RunProgram("quandrelle", {"--display=headless", "--keys", KeysToQuit}, dir.path());
  EXPECT_EQ(run.status, 0) << run.err;
}

TEST(Headless, RealTimeTakesAsLongAsTheFadesTheStretchAndTheExitPause) {
  harness::TempDir dir;
  WriteMinimalIssue(dir);
  const auto start = std::chrono::steady_clock::now();
  const auto run = RunProgram(
      "quandrelle", {"--display=headless", "--real-time", "--keys", KeysToQuit}, dir.path());
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(run.status, 0) << run.err;
  // Three fades of 63 frames (0.9 s each), 25 steps of 25 ms of stretch and the exit
  // screen's pause of a second.
  EXPECT_GE(seconds, 4.2);
  EXPECT_LT(seconds, 10.0);
}

TEST(Headless, BadOptionsAreExplained) {
  const auto badKey = RunProgram("quandrelle", {"--display=headless", "--keys", "Enter,Nope"});
  EXPECT_EQ(badKey.status, 2);
  EXPECT_NE(badKey.err.find("unknown key name \"Nope\""), std::string::npos);
  const auto noDisplay = RunProgram("quandrelle", {});
  EXPECT_EQ(noDisplay.status, 2);
  EXPECT_NE(noDisplay.err.find("--display=headless"), std::string::npos);
  const auto help = RunProgram("quandrelle", {"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("--snapshot DIR"), std::string::npos);
  const auto noDir = RunProgram("quandrelle", {"--display=headless", "-C", "/nonexistent/x"});
  EXPECT_EQ(noDir.status, 2);
}

}  // namespace
