// The terminal frontend on a pseudo-terminal with a real terminal emulator (libvterm) on
// the other side: what a person sees, the keys they type, and the terminal they get back.
#include <gtest/gtest.h>
#include <signal.h>
#include <sixel.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <thread>
#include <vector>

#include "frontend/presenter.h"
#include "frontend/terminal/term_graphics.h"
#include "frontend/terminal/term_screen.h"
#include "frontend/terminal/terminal_frontend.h"
#include "harness/pty_peer.h"
#include "harness/session.h"
#include "machine/graphics/graph.h"
#include "machine/keyboard.h"
#include "machine/machine.h"
#include "shell/chooser.h"
#include "shell/startup.h"
#include "textscreen/screens.h"
#include "textscreen/textscreen.h"

namespace {

using frontend::terminal::Screen;
constexpr int PeerRows = 30, PeerColumns = 100;
// The peer is larger than 80x25, so the display sits centred in it: (30 - 25) / 2 = 2 rows down
// and (100 - 80) / 2 = 10 columns in, both counted from 0.
constexpr int OriginRow = (PeerRows - 25) / 2, OriginColumn = (PeerColumns - 80) / 2;

// The chooser (Down, then Enter zooms into interface 2), the help screen, an article page.
void Tour() {
  shell::StartServices();
  shell::ChooseInterface();
  textscreen::ReadKeyCode();
  textscreen::ShowScreenImage(textscreen::HelpScreen);
  textscreen::ReadKeyCode();
  textscreen::ShowScreenImage(textscreen::ReaderFrameScreen);
  textscreen::ScreenWrite("The first line of an article, \x84 and \xB2.", 4, 3, 0x1E);
  const uint16_t key = textscreen::ReadKeyCode();
  // The exit code carries the last key back to the test: 42 means that it arrived as 0x3B00, and a
  // key decoded as something else gives 1.
  machine::Halt(key == 0x3B00 ? 42 : 1);  // F1 ends it
}

// Mismatching cells between the peer and a screen centred in it.
int Mismatches(const harness::VtermPeer& peer, const Screen& want) {
  // The offsets come from the wanted screen's own size, so an 80x25 screen is looked for at row 2,
  // column 10. Cells outside that area are not compared.
  const int top = (PeerRows - want.rows) / 2, left = (PeerColumns - want.columns) / 2;
  int wrong = 0;
  for (int row = 0; row < want.rows; ++row) {
    for (int column = 0; column < want.columns; ++column) {
      const auto& w = want.At(row, column);
      const auto got = peer.Cell(top + row, left + column);
      // A blank shows no ink, so a different foreground under a space is not counted; its
      // background still has to match.
      if (got.glyph != w.glyph || got.bg != w.bg || (w.glyph != U' ' && got.fg != w.fg)) ++wrong;
    }
  }
  return wrong;
}

// The first few cells that differ, for a failure message.
std::string Differences(const harness::VtermPeer& peer, const Screen& want) {
  const int top = (PeerRows - want.rows) / 2, left = (PeerColumns - want.columns) / 2;
  std::string out;
  int shown = 0;
  for (int row = 0; row < want.rows && shown < 5; ++row) {
    for (int column = 0; column < want.columns && shown < 5; ++column) {
      const auto& w = want.At(row, column);
      const auto got = peer.Cell(top + row, left + column);
      if (got.glyph != w.glyph || got.bg != w.bg || (w.glyph != U' ' && got.fg != w.fg)) {
        char line[160];
        std::snprintf(line, sizeof line, "  %d,%d: U+%04X %06X/%06X, want U+%04X %06X/%06X\n", row,
                      column, static_cast<unsigned>(got.glyph), got.fg, got.bg,
                      static_cast<unsigned>(w.glyph), w.fg, w.bg);
        out += line;
        ++shown;
      }
    }
  }
  return out;
}

// What the headless machine shows at each key wait of the program, for both blink phases.
std::vector<std::pair<Screen, Screen>> HeadlessScreens(const std::function<void()>& program,
                                                       const std::vector<uint16_t>& keys) {
  // The program runs on a machine without a terminal, and its video state goes through the
  // frontend's own DisplayScreen. The result is what a terminal of the peer's size should show.
  harness::SessionOptions options;
  options.directory = harness::SampleIssueDir();
  options.program = program;
  harness::Session session(options);
  std::vector<std::pair<Screen, Screen>> screens;
  bool waiting = session.RunUntilKeyWait();
  for (size_t i = 0; waiting; ++i) {
    Screen on, off;
    const auto area = frontend::terminal::HalfBlockArea(PeerColumns, PeerRows);
    // The second argument, 0 here and 16 below, selects the two blink phases of the same video
    // state.
    frontend::terminal::DisplayScreen(session.Video(), 0, area, on);
    frontend::terminal::DisplayScreen(session.Video(), 16, area, off);
    screens.emplace_back(on, off);
    // The screen is stored before this check, so a program that is still waiting after the last
    // key yields one screen more than there are keys. One that ends earlier yields fewer, which
    // the callers' size assertions catch.
    if (i >= keys.size()) break;
    waiting = session.Press(keys[i]);
  }
  return screens;
}

// Runs the frontend on its own thread at the near end of the pseudo-terminal while the test acts
// as the person at the far end. A test calls Start, waits for screens, types or raises signals,
// then calls Finish before it looks at the exit code or the restored terminal. TearDown covers the
// tests that stop before Finish.
class TerminalOnPty : public ::testing::Test {
 protected:
  void SetUp() override {
    // When this fails pty_ stays null. TearDown still runs, but touches pty_ only if a runner was
    // started.
    ASSERT_FALSE(harness::SampleIssueDir().empty()) << "the sample issue was not built";
    pty_ = std::make_unique<harness::PtyPeer>(PeerRows, PeerColumns);
    // The shell's screen before the reader starts.
    pty_->Peer().Feed("$ quandrelle\r\n");
  }
  void TearDown() override {
    // A test that stopped early hangs the terminal up, which ends the run.
    if (runner_.joinable() && !ended_) pty_->HangUp();
    // Destroying a joinable std::thread terminates the process, and the runner still uses this
    // object and pty_, so it has to be over before the fixture goes.
    if (runner_.joinable()) runner_.join();
  }

  void Start(std::function<void()> program) {
    // The program is captured by value because Start returns while the thread is still using it.
    runner_ = std::thread([this, program] {
      machine::Config config;
      config.directory = harness::SampleIssueDir();
      frontend::TerminalOptions options;
      options.inFd = options.outFd = pty_->Near();
      // With true colour the peer receives exact RGB values, which Mismatches can compare for
      // equality.
      options.depth = frontend::terminal::ColourDepth::TrueColour;
      exitCode_ = frontend::RunTerminal(config, program, options);
      // Set after exitCode_, so whoever sees ended_ true also finds the final exit code.
      ended_ = true;
    });
  }
  bool Shows(const std::pair<Screen, Screen>& screen) {
    return pty_->WaitFor([&](const harness::VtermPeer& peer) {
      // The test cannot know which blink phase the frontend has just drawn, so either will do, but
      // the whole screen must match one and the same phase.
      return Mismatches(peer, screen.first) == 0 || Mismatches(peer, screen.second) == 0;
    });
  }
  int Finish() {
    // Blocks until the program ends, so the key or signal that ends it must have been sent
    // already. Only after the join is all output written, and Settle can then bring the peer up to
    // date. The thread is no longer joinable afterwards, which leaves TearDown nothing to do.
    runner_.join();
    pty_->Settle();
    return exitCode_;
  }
  void ExpectRestored() {
    const harness::VtermPeer& peer = pty_->Peer();
    EXPECT_FALSE(peer.altScreen);
    EXPECT_TRUE(peer.cursorVisible);
    EXPECT_TRUE(peer.PenIsDefault());
    // The 12 characters fed in SetUp must be back in row 0: the frontend drew on the alternate
    // screen and left the main one as it was.
    EXPECT_EQ(peer.Row(0).substr(0, 12), "$ quandrelle");
  }

  std::unique_ptr<harness::PtyPeer> pty_;
  std::thread runner_;
  // Stays -1 until RunTerminal returns, so a run without a result is not taken for a success.
  std::atomic<int> exitCode_{-1};
  std::atomic<bool> ended_{false};
};

TEST_F(TerminalOnPty, ShowsTheChooserAMenuTheHelpAndAnArticleAsTheMachineDoes) {
  // Key codes hold the scan code in the high byte and the character in the low one: 0x5000 is Down
  // with no character, 0x1C0D Enter, 0x3920 the space bar. Each entry pairs with the terminal
  // bytes in typed below.
  const std::vector<uint16_t> keys = {0x5000, 0x1C0D, 0x3920, 0x3920};
  const auto expected = HeadlessScreens(Tour, keys);
  // Four keys make five waits: the chooser, the chooser after Down, the zoomed interface, the help
  // screen and the article page.
  ASSERT_EQ(expected.size(), 5u);
  Start(Tour);
  const char* typed[] = {"\x1b[B", "\r", " ", " "};
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_TRUE(Shows(expected[i])) << "key wait " << i + 1 << ":\n"
                                    << Differences(pty_->Peer(), expected[i].first);
    // The fifth screen gets no key here, as the article page has to stay up for the cell checks
    // below.
    if (i < 4) pty_->Type(typed[i]);
  }
  // The article page: the machine's character set and colours as they are.
  const auto cell = pty_->Peer().Cell(OriginRow + 3, OriginColumn + 2);
  EXPECT_EQ(cell.glyph, U'T');
  // Attribute 0x1E is colour 14 on colour 1, yellow on blue: 0xFFFF55 on 0x0000AA in the default
  // palette.
  EXPECT_EQ(cell.fg, 0xFFFF55u);
  EXPECT_EQ(cell.bg, 0x0000AAu);
  // ESC O P is what a terminal sends for F1. It has to reach Tour as 0x3B00 for the 42 below.
  pty_->Type("\x1bOP");
  EXPECT_EQ(Finish(), 42);
  ExpectRestored();
}

TEST_F(TerminalOnPty, CtrlBreakEndsWith255AndGivesTheTerminalBack) {
  Start([] {
    shell::StartServices();
    for (;;) {  // the machine takes a break in at its next keyboard poll
      textscreen::KeyWaiting();
      textscreen::ConsoleOutput(".");
      textscreen::DelayMs(20);
    }
  });
  // A dot in the display's first row shows that the program is running under the frontend.
  // SIGINT's default action would end the whole test process, so it must not be raised before the
  // frontend is up.
  ASSERT_TRUE(pty_->WaitFor([](const harness::VtermPeer& peer) {
    return peer.altScreen && peer.Row(OriginRow).find('.') != std::string::npos;
  }));
  raise(SIGINT);  // what Ctrl-C on a controlling terminal does
  EXPECT_EQ(Finish(), 255);
  ExpectRestored();
}

// Ctrl-C is Ctrl-Break, which the picture viewer ignores; a second one is the host's way
// out: the run ends at once with 130, the viewer's file gets its name back, the terminal
// comes back whole.
TEST_F(TerminalOnPty, ASecondCtrlCEndsTheRunFromTheHost) {
  const std::filesystem::path issue = harness::SampleIssueDir();
  // The opening scene, the chooser, the first menu, Down to Artwork, its popup.
  const std::vector<uint16_t> keys = {0x3920, 0x1C0D, 0x5000, 0x5000, 0x5000, 0x5000, 0x1C0D};
  const char* typed[] = {" ", "\r", "\x1b[B", "\x1b[B", "\x1b[B", "\x1b[B", "\r"};
  // The headless run stops at the popup, before the picture is opened, so it does not start the
  // viewer itself.
  const auto expected = HeadlessScreens(shell::ProgramMain, keys);
  ASSERT_EQ(expected.size(), keys.size() + 1);
  Start(shell::ProgramMain);
  for (size_t i = 0; i < keys.size(); ++i) {
    // Fatal, unlike in the tour above: after one wrong screen the remaining keys would land in the
    // wrong place.
    ASSERT_TRUE(Shows(expected[i])) << "key wait " << i + 1 << ":\n"
                                    << Differences(pty_->Peer(), expected[i].first);
    pty_->Type(typed[i]);
  }
  ASSERT_TRUE(Shows(expected.back()));
  pty_->Type("\r");  // the picture: the viewer runs as temp.exe
  // The sign awaited is a file, not a screen, and its name may be in either case on the host.
  ASSERT_TRUE(pty_->WaitFor([&](const harness::VtermPeer&) {
    return std::filesystem::exists(issue / "temp.exe") ||
           std::filesystem::exists(issue / "TEMP.EXE");
  }));
  raise(SIGINT);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(ended_) << "the viewer ignores a Ctrl-Break";
  raise(SIGINT);
  EXPECT_EQ(Finish(), frontend::InterruptedStatus);
  ExpectRestored();
  EXPECT_TRUE(std::filesystem::exists(issue / "QDR1.DAT"));
  EXPECT_FALSE(std::filesystem::exists(issue / "temp.exe") ||
               std::filesystem::exists(issue / "TEMP.EXE"));
}

TEST_F(TerminalOnPty, ARunTimeErrorGivesTheTerminalBackAndItsMessageStays) {
  Start([] {
    shell::StartServices();
    textscreen::ShowScreenImage(textscreen::HelpScreen);
    textscreen::DelayMs(100);
    machine::RunError(2);
  });
  const int code = Finish();
  EXPECT_EQ(code, 2);
  ExpectRestored();
  // The prompt line fed in SetUp ended with a newline, so the main screen's cursor was at row 1,
  // and the message lands there once the alternate screen is gone.
  EXPECT_EQ(pty_->Peer().Row(1).substr(0, 15), "Runtime error 2");
}

TEST_F(TerminalOnPty, ASmallTerminalGetsAMessageAndDropsKeysUntilItGrows) {
  // Rows come first here, while the message gives columns first: 20 rows by 60 columns reads as
  // 60x20.
  pty_->Resize(20, 60);
  Start([] {
    shell::StartServices();
    textscreen::ShowScreenImage(textscreen::HelpScreen);
    textscreen::ReadKeyCode();
  });
  EXPECT_TRUE(pty_->WaitFor([](const harness::VtermPeer& peer) {
    return peer.Row(0).find("needs a terminal of 80x25") != std::string::npos &&
           peer.Row(1).find("this one is 60x20") != std::string::npos;
  }));
  // A key typed at the message is meant for it, not for the hidden screen.
  pty_->Type("\r");
  // Had the key got through, ReadKeyCode would have returned and the program ended within this
  // time.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(ended_) << "the key reached the hidden screen";
  pty_->Resize(PeerRows, PeerColumns);
  raise(SIGWINCH);
  Screen help;
  {
    machine::video::State state;
    state.text.fill(0);
    // 4000 bytes are 80 x 25 cells of a character and an attribute each.
    std::copy_n(textscreen::HelpScreen, 4000, state.text.begin());
    state.attributePalette = machine::video::DefaultEgaPalette;
    state.dac = machine::video::DefaultDac(machine::video::ModeText);
    // This CRT controller register holds the last scan line of a character cell, so 15 means cells
    // 16 lines high.
    state.crtc[9] = 15;
    frontend::terminal::TextScreen(state, 0, help);
  }
  EXPECT_TRUE(pty_->WaitFor([&](const harness::VtermPeer& peer) {
    // Row 0 lies above the centred display, which starts at row 2, so Mismatches would not notice
    // a message left there.
    return Mismatches(peer, help) == 0 && peer.Row(0).find("needs a terminal") == std::string::npos;
  })) << pty_->Peer().Row(0)
      << "\n"
      << pty_->Peer().Row(OriginRow + 1);
  pty_->Type("\r");
  EXPECT_EQ(Finish(), 0);
  ExpectRestored();
}

TEST_F(TerminalOnPty, TheSpeakersBeepRingsTheBell) {
  Start([] {
    shell::StartServices();
    textscreen::SpeakerTone(880);
    textscreen::DelayMs(100);
    textscreen::SpeakerOff();
    textscreen::DelayMs(100);
  });
  EXPECT_EQ(Finish(), 0);
  // One tone switched on and off again makes exactly one bell; the switching off adds none.
  EXPECT_EQ(pty_->Peer().bells, 1);
}

}  // namespace

namespace {

// A graphics screen goes out as one sixel image of the display, and the text screen comes
// back over it in full.
TEST(TerminalImages, TheGraphicsScreenAsASixelImageThenTextAgain) {
  harness::PtyPeer pty(PeerRows, PeerColumns, 9, 18);
  // Keeps the raw output, in which the image is searched for below, so it comes before the runner
  // writes anything.
  pty.Keep();
  std::thread runner;
  int code = -1;
  runner = std::thread([&] {
    frontend::TerminalOptions options;
    options.inFd = options.outFd = pty.Near();
    options.graphics = frontend::terminal::Graphics::Sixel;
    options.depth = frontend::terminal::ColourDepth::TrueColour;
    code = frontend::RunTerminal(
        machine::Config{},
        [] {
          shell::StartServices();
          int driver = 9, mode = 1;  // VGA 640x350x16
          graphics::InitGraph(driver, mode, "");
          graphics::SetFillStyle(1, 14);
          // The corners are inclusive: 320 x 175 pixels, a quarter of 640x350.
          graphics::Bar(0, 0, 319, 174);
          textscreen::ReadKeyCode();
          graphics::CloseGraph();
          textscreen::ShowScreenImage(textscreen::HelpScreen);
          textscreen::ReadKeyCode();
        },
        options);
  });
  ASSERT_TRUE(pty.WaitFor([&](const harness::VtermPeer&) {
    // A sixel image runs from ESC P to ESC \. Waiting for an end after the start makes sure that
    // the whole image has arrived before it is cut out.
    return pty.Kept().find("\x1bP") != std::string::npos &&
           pty.Kept().find("\x1b\\", pty.Kept().find("\x1bP")) != std::string::npos;
  }));
  const size_t start = pty.Kept().find("\x1bP");
  std::string sixel = pty.Kept().substr(start, pty.Kept().find("\x1b\\", start) + 2 - start);
  unsigned char *pixels = nullptr, *palette = nullptr;
  int width = 0, height = 0, colours = 0;
  ASSERT_FALSE(SIXEL_FAILED(sixel_decode_raw(reinterpret_cast<unsigned char*>(sixel.data()),
                                             static_cast<int>(sixel.size()), &pixels, &width,
                                             &height, &palette, &colours, nullptr)));
  // 80x24 cells of 9x18 pixels: a 4:3 picture 576x432, its top left quarter yellow.
  EXPECT_EQ(width, 576);
  // The height is the limit: 24 x 18 = 432, and 432 x 4 / 3 = 576 fits within the 80 x 9 = 720
  // pixels across.
  EXPECT_EQ(height, 432);
  const auto rgb = [&](int x, int y) {
    // The decoder gives one palette index per pixel and three bytes per palette entry.
    const unsigned char* c = palette + pixels[y * width + x] * 3;
    return uint32_t{c[0]} << 16 | uint32_t{c[1]} << 8 | c[2];
  };
  // Sixel colours are whole percentages, so yellow's blue part of 85 out of 255, or 33.3 percent,
  // need not come back exact. Black is 0 percent and can be compared for equality.
  EXPECT_GT(rgb(10, 10) & 0xFFFF00, 0xF0F000u);  // yellow
  EXPECT_LT(rgb(10, 10) & 0xFF, 0x60u);
  EXPECT_EQ(rgb(500, 400), 0u);  // black
  std::free(pixels);
  std::free(palette);

  pty.Type(" ");
  Screen help;
  {
    machine::video::State state;
    std::copy_n(textscreen::HelpScreen, 4000, state.text.begin());
    state.attributePalette = machine::video::DefaultEgaPalette;
    state.dac = machine::video::DefaultDac(machine::video::ModeText);
    state.crtc[9] = 15;
    frontend::terminal::TextScreen(state, 0, help);
  }
  EXPECT_TRUE(pty.WaitFor([&](const harness::VtermPeer& peer) {
    return Mismatches(peer, help) == 0;
  })) << Differences(pty.Peer(), help);
  pty.Type(" ");
  // The join also makes the runner's write to the plain int code visible here.
  runner.join();
  EXPECT_EQ(code, 0);
}

}  // namespace

namespace {

TEST(TerminalImages, KittyImagesAreReplacedAndRemovedForText) {
  harness::PtyPeer pty(PeerRows, PeerColumns);  // cells of unknown size: the image fills 80x25
  pty.Keep();
  int code = -1;
  std::thread runner([&] {
    frontend::TerminalOptions options;
    options.inFd = options.outFd = pty.Near();
    options.graphics = frontend::terminal::Graphics::Kitty;
    code = frontend::RunTerminal(
        machine::Config{},
        [] {
          shell::StartServices();
          int driver = 9, mode = 1;
          graphics::InitGraph(driver, mode, "");
          textscreen::ReadKeyCode();
          graphics::SetFillStyle(1, 12);
          graphics::Bar(0, 0, 639, 349);
          textscreen::ReadKeyCode();
          graphics::CloseGraph();
          textscreen::ReadKeyCode();
        },
        options);
  });
  const auto count = [&](const std::string& what) {
    size_t n = 0;
    for (size_t at = pty.Kept().find(what); at != std::string::npos;
         at = pty.Kept().find(what, at + 1))
      ++n;
    return n;
  };
  // Here a=T sends and shows an image and i=1 is its number. Sending the same number again
  // replaces the picture, so no delete is expected between the two.
  ASSERT_TRUE(pty.WaitFor([&](const harness::VtermPeer&) { return count("a=T,i=1") == 1; }));
  // The image is 640x350 pixels, scaled by the terminal to 80 columns and 25 rows.
  EXPECT_NE(pty.Kept().find("s=640,v=350,c=80,r=25"), std::string::npos);
  pty.Type(" ");  // a new picture replaces the image
  ASSERT_TRUE(pty.WaitFor([&](const harness::VtermPeer&) { return count("a=T,i=1") == 2; }));
  EXPECT_EQ(count(frontend::terminal::KittyDelete), 0u);
  pty.Type(" ");  // text mode: the image goes
  EXPECT_TRUE(pty.WaitFor(
      [&](const harness::VtermPeer&) { return count(frontend::terminal::KittyDelete) == 1; }));
  pty.Type(" ");
  runner.join();
  EXPECT_EQ(code, 0);
  // Counted after the run is over, so it covers everything sent, including during the key waits.
  EXPECT_EQ(count("a=T,i=1"), 2u) << "an unchanged picture is not sent again";
}

}  // namespace

namespace {

TEST(TerminalHangUp, ATerminalThatGoesAwayEndsTheRun) {
  harness::PtyPeer pty(PeerRows, PeerColumns);
  // The exit status travels through a promise because a future can be waited for with a time limit
  // and a thread's join cannot.
  std::promise<int> result;
  std::future<int> ended = result.get_future();
  std::thread runner([&] {
    frontend::TerminalOptions options;
    options.inFd = options.outFd = pty.Near();
    result.set_value(frontend::RunTerminal(
        machine::Config{},
        [] {
          shell::StartServices();
          // The program has no end of its own, so the run can end only through the hang-up.
          for (;;) textscreen::ReadKeyCode();
        },
        options));
  });
  ASSERT_TRUE(pty.WaitFor([](const harness::VtermPeer& peer) { return peer.altScreen; }));
  pty.HangUp();
  const bool done = ended.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
  EXPECT_TRUE(done);
  if (!done) std::_Exit(1);  // the run would never end: no point in waiting for it
  EXPECT_EQ(ended.get(), frontend::ClosedStatus);
  runner.join();
}

}  // namespace
