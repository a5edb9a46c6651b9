// The real launcher in tmux, driven with tmux's keys: the pane holds what the headless
// snapshot of the same moment shows, and after the end tmux has its own screen back.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "frontend/png.h"
#include "frontend/terminal/term_screen.h"
#include "harness/background.h"
#include "harness/process.h"
#include "harness/session.h"
#include "machine/font/cp437.h"

namespace {

using namespace std::chrono_literals;
using frontend::terminal::Cell;
using frontend::terminal::Screen;

constexpr int PaneColumns = 120, PaneRows = 40;

// The cells of `capture-pane -e` output: glyphs with their 24-bit SGR colours.
Screen ParsePane(const std::string& text) {
  Screen screen;
  screen.columns = PaneColumns;
  screen.rows = PaneRows;
  screen.cells.assign(PaneColumns * PaneRows, Cell{U' ', 0xFFFFFF, 0});
  uint32_t fg = 0xFFFFFF, bg = 0;
  int row = 0, column = 0;
  size_t at = 0;
  while (at < text.size() && row < PaneRows) {
    if (text[at] == '\x1b' && at + 1 < text.size() && text[at + 1] == '[') {
      const size_t end = text.find('m', at);
      if (end == std::string::npos) break;
      std::vector<int> params;
      for (size_t p = at + 2; p <= end;) {
        const size_t next = text.find_first_of(";m", p);
        params.push_back(std::atoi(text.substr(p, next - p).c_str()));
        p = next + 1;
      }
      for (size_t i = 0; i < params.size(); ++i) {
        if ((params[i] == 38 || params[i] == 48) && i + 4 < params.size() && params[i + 1] == 2) {
          const uint32_t rgb = params[i + 2] << 16 | params[i + 3] << 8 | params[i + 4];
          (params[i] == 38 ? fg : bg) = rgb;
          i += 4;
        } else if (params[i] == 0) {
          fg = 0xFFFFFF;
          bg = 0;
        } else if (params[i] == 49) {
          bg = 0;
        }
      }
      at = end + 1;
      continue;
    }
    if (text[at] == '\n') {
      ++row;
      column = 0;
      ++at;
      continue;
    }
    char32_t c = U'?';
    if (!machine::font::NextCodePoint(text, at, c)) ++at;
    if (column < PaneColumns) screen.At(row, column) = Cell{c, fg, bg};
    ++column;
  }
  return screen;
}

// The 640x350 raster back from the snapshot's 4:3 picture, whose rows repeat raster rows.
frontend::Image RasterOfSnapshot(const frontend::Image& picture) {
  frontend::Image raster;
  raster.width = 640;
  raster.height = 350;
  raster.pixels.resize(640 * 350);
  for (int y = 0; y < picture.height; ++y) {
    const int from = y * 350 / picture.height;
    std::copy_n(&picture.pixels[static_cast<size_t>(y) * 640], 640,
                &raster.pixels[static_cast<size_t>(from) * 640]);
  }
  return raster;
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Cells of the pane that do not show the text snapshot (NNNN.txt and .attr). A blinking
// character may be in its off phase in the pane.
int TextMismatches(const Screen& pane, const std::filesystem::path& stem, int top, int left) {
  const std::string text = ReadFile(stem.string() + ".txt"),
                    attr = ReadFile(stem.string() + ".attr");
  if (text.empty() || attr.size() < 25 * 161) return 80 * 25;
  int wrong = 0;
  size_t at = 0;
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) {
      char32_t want = U' ';
      if (!machine::font::NextCodePoint(text, at, want)) return 80 * 25;
      if (want == 0 || want == U'\u00A0') want = U' ';
      const int attribute = std::stoi(attr.substr(row * 161 + column * 2, 2), nullptr, 16);
      const char32_t got = pane.At(top + row, left + column).glyph;
      wrong += got != want && !(got == U' ' && (attribute & 0x80));
    }
    if (at < text.size() && text[at] == '\n') ++at;
  }
  return wrong;
}

// A tmux server of the test's own, on its own socket, with one pane of the size asked for
// running `command` in `directory`; it goes with the test however the test ends.
class TmuxServer {
 public:
  TmuxServer(const std::string& directory, const std::string& command) {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    tmux_ =
        "tmux -f /dev/null -L qdr-" + std::string(test->name()) + "-" + std::to_string(getpid());
    started_ = std::system((tmux_ + " new-session -d -x " + std::to_string(PaneColumns) + " -y " +
                            std::to_string(PaneRows) + " -c " + directory + " '" + command + "'")
                               .c_str()) == 0;
  }
  ~TmuxServer() { (void)!std::system((tmux_ + " kill-server 2>/dev/null").c_str()); }
  bool Started() const { return started_; }
  std::string Run(const std::string& args) const {
    return harness::CommandOutput(tmux_ + " " + args);
  }
  bool Keys(const std::string& keys) const {
    return std::system((tmux_ + " send-keys " + keys).c_str()) == 0;
  }
  std::string Text() const { return Run("capture-pane -p"); }
  Screen Cells() const { return ParsePane(Run("capture-pane -p -e -N")); }
  // Polls the pane's text for `text` for up to `limit`.
  bool Shows(const std::string& text, std::chrono::milliseconds limit = 10s) const {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (Text().find(text) == std::string::npos) {
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(50ms);
    }
    return true;
  }
  // tmux's own screen, with its cursor and cursor keys as they were.
  std::string Modes() const {
    return Run("display-message -p '#{alternate_on} #{cursor_flag} #{keypad_cursor_flag}'");
  }

 private:
  std::string tmux_;
  bool started_ = false;
};

const std::string Reader =
    "env COLORTERM=truecolor " + std::string(QDR_BINARY_DIR) + "/quandrelle --display=terminal";

TEST(Tmux, ThePaneShowsTheHeadlessSnapshotAndTmuxGetsItsScreenBack) {
  const auto issue = harness::SampleIssueDir();
  ASSERT_FALSE(issue.empty()) << "the sample issue was not built";
  ASSERT_TRUE(harness::HaveTool("tmux")) << "tmux is not installed (scripts/setup installs it)";
  harness::TempDir dir;
  const auto headless =
      harness::RunProgram("quandrelle",
                          {"--display=headless", "--keys", "Space,Enter,Esc,y,Space", "--snapshot",
                           dir.path().string()},
                          issue.string());
  ASSERT_EQ(headless.status, 0) << headless.err;
  frontend::Image picture;
  std::string error;
  ASSERT_TRUE(frontend::ReadPng(dir.path() / "0001.png", picture, &error)) << error;
  // The opening scene in half blocks over the pane's largest 4:3 area, 106x40 cells.
  const frontend::terminal::CellArea area =
      frontend::terminal::HalfBlockArea(PaneColumns, PaneRows);
  ASSERT_EQ(area.columns, 106);
  ASSERT_EQ(area.rows, 40);
  Screen expected;
  frontend::terminal::HalfBlockScreen(RasterOfSnapshot(picture), area, expected);

  const TmuxServer tmux(issue.string(), Reader + "; echo exit $?; sleep 60");
  ASSERT_TRUE(tmux.Started());
  // Everything around the picture is black, as a monitor's border.
  const int pictureLeft = (PaneColumns - area.columns) / 2;
  int wrong = PaneColumns * PaneRows;
  for (int attempt = 0; attempt < 100 && wrong > 0; ++attempt) {
    std::this_thread::sleep_for(100ms);
    const Screen pane = tmux.Cells();
    wrong = 0;
    for (int row = 0; row < PaneRows; ++row) {
      for (int column = 0; column < PaneColumns; ++column) {
        const bool inside = column >= pictureLeft && column < pictureLeft + area.columns;
        const Cell want = inside ? expected.At(row, column - pictureLeft) : Cell{U' ', 0, 0};
        const Cell& got = pane.At(row, column);
        wrong += got.bg != want.bg ||
                 (want.glyph != U' ' && (got.glyph != want.glyph || got.fg != want.fg));
      }
    }
  }
  EXPECT_EQ(wrong, 0) << tmux.Text();
  const int top = (PaneRows - 25) / 2, left = (PaneColumns - 80) / 2;

  // The chooser, the first menu, the quit question, the exit screen: each key as tmux types
  // it, each screen as the headless run had it at the same key wait.
  const char* keys[] = {"Space", "Enter", "Escape", "y"};
  for (int n = 0; n < 4; ++n) {
    ASSERT_TRUE(tmux.Keys(keys[n]));
    char stem[8];
    std::snprintf(stem, sizeof stem, "%04d", n + 2);
    wrong = 80 * 25;
    for (int attempt = 0; attempt < 200 && wrong > 0; ++attempt) {
      std::this_thread::sleep_for(50ms);
      wrong = TextMismatches(tmux.Cells(), dir.path() / stem, top, left);
    }
    EXPECT_EQ(wrong, 0) << "after " << keys[n] << ":\n" << tmux.Text();
  }
  ASSERT_TRUE(tmux.Keys("Space"));
  EXPECT_TRUE(tmux.Shows("exit 0")) << tmux.Text();
  EXPECT_EQ(tmux.Modes(), "0 1 0\n");
}

// In the chooser nothing acts on Ctrl-C (the PC's Ctrl-Break, acted on at the next console
// output); a second one ends the run from the host, and the shell after it takes keys.
TEST(Tmux, ASecondCtrlCEndsARunFromTheChooserAndThePaneGoesOn) {
  const auto issue = harness::SampleIssueDir();
  ASSERT_FALSE(issue.empty()) << "the sample issue was not built";
  ASSERT_TRUE(harness::HaveTool("tmux")) << "tmux is not installed (scripts/setup installs it)";
  const TmuxServer tmux(issue.string(), Reader + "; echo exit $?; exec sh");
  ASSERT_TRUE(tmux.Started());
  // The opening scene waits for a key once its fades are done: keys until the chooser shows.
  bool chooser = false;
  for (int attempt = 0; attempt < 20 && !chooser; ++attempt) {
    ASSERT_TRUE(tmux.Keys("Space"));
    chooser = tmux.Shows("choose a look for the menus", 500ms);
  }
  ASSERT_TRUE(chooser) << tmux.Text();
  ASSERT_TRUE(tmux.Keys("C-c"));
  EXPECT_FALSE(tmux.Shows("exit ", 300ms)) << "one Ctrl-C ended the run";
  EXPECT_NE(tmux.Text().find("choose a look for the menus"), std::string::npos);
  ASSERT_TRUE(tmux.Keys("C-c"));
  EXPECT_TRUE(tmux.Shows("exit 130")) << tmux.Text();
  EXPECT_NE(tmux.Text().find("quandrelle: interrupted by a second Ctrl-C"), std::string::npos);
  EXPECT_EQ(tmux.Modes(), "0 1 0\n");
  ASSERT_TRUE(tmux.Keys("'echo typed-$((6*7))' Enter"));
  EXPECT_TRUE(tmux.Shows("typed-42")) << tmux.Text();
  EXPECT_NE(tmux.Text().find("echo typed-$((6*7))"), std::string::npos) << "the typing echoes";
}

}  // namespace
