// The launcher in the terminals people use, each on an X server of its own (Xvfb) and typed
// into through the server's input: graphics screens as images of the terminal (sixel in
// xterm as a VT340 and in mlterm, the kitty protocol in kitty), held against the headless
// pictures of the same moments; every blank cell of the text screens in its colour, black
// ones black even right after a picture.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "frontend/png.h"
#include "frontend/terminal/term_colour.h"
#include "harness/background.h"
#include "harness/picture_match.h"
#include "harness/process.h"
#include "harness/session.h"
#include "harness/x_display.h"
#include "machine/font/cp437.h"

namespace {

using namespace std::chrono_literals;
using frontend::Image;
using harness::ScreenRect;

constexpr int Columns = 100, Rows = 30;  // the terminal's size in cells

struct Terminal {
  const char* name;
  const char* windowClass;
  bool trueColour;          // what the reader is told the terminal has
  const char* environment;  // for the terminal itself ("" or NAME=value)
  const char* command;      // with `sh -c LINE` after it, words parted by spaces
};

const Terminal Terminals[] = {
    {"Xterm", "XTerm", false, "",
     "xterm -ti vt340 -geometry 100x30+0+0 -b 0 -bw 0 -fa monospace -fs 11 -e"},
    {"Mlterm", "mlterm", false, "",
     "mlterm --border=0 --sb=false --logmsg=false --restart=false -g 100x30+0+0 -e"},
    // Mesa's software OpenGL: the X server has no other.
    {"Kitty", "kitty", true, "LIBGL_ALWAYS_SOFTWARE=1",
     "kitty --config NONE -o font_size=11 -o remember_window_size=no -o "
     "initial_window_width=100c -o initial_window_height=30c -o window_padding_width=0"},
};

std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  for (size_t at = 0; at < text.size();) {
    const size_t end = std::min(text.find(' ', at), text.size());
    if (end > at) words.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return words;
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

// How alike two colours are: the largest difference of a channel.
int ChannelDistance(uint32_t a, uint32_t b) {
  int most = 0;
  for (int shift : {0, 8, 16})
    most = std::max(most, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
  return most;
}

// Blank cells of the text screen (the snapshot NNNN.txt, colours from NNNN.png) that the
// terminal does not show wholly in their background colour, as the terminal shows it (one
// of its 256 or the colour itself); `black` counts those that should be black.
struct TextCheck {
  int wrong = 0, black = 0, blank = 0;
  std::string first;  // the first wrong cell, for a failure message
};

TextCheck CheckBlankCells(const Image& shot, ScreenRect terminal, const std::filesystem::path& stem,
                          bool trueColour) {
  TextCheck check;
  Image headless;
  const std::string text = ReadFile(stem.string() + ".txt");
  if (text.empty() || !frontend::ReadPng(stem.string() + ".png", headless) ||
      headless.width != 720) {
    check.wrong = 1;
    check.first = "no text snapshot " + stem.string();
    return check;
  }
  const int cellWidth = terminal.width / Columns, cellHeight = terminal.height / Rows;
  const int top = (Rows - 25) / 2, left = (Columns - 80) / 2;
  size_t at = 0;
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) {
      char32_t glyph = U' ';
      if (!machine::font::NextCodePoint(text, at, glyph)) return check;
      if (glyph != U' ' && glyph != 0 && glyph != U'\u00A0') continue;
      ++check.blank;
      const uint32_t bg = headless.At(column * 9 + 4, row * 16 + 8) & 0xFFFFFF;
      const uint32_t want =
          trueColour ? bg
                     : frontend::terminal::Palette256Colour(frontend::terminal::Nearest256(bg));
      // The cell less a pixel all round: a neighbour's glyph may reach over its edge.
      const int x0 = terminal.x + (left + column) * cellWidth,
                y0 = terminal.y + (top + row) * cellHeight;
      bool alike = true;
      for (int y = y0 + 1; y < y0 + cellHeight - 1 && alike; ++y) {
        for (int x = x0 + 1; x < x0 + cellWidth - 1 && alike; ++x)
          alike = ChannelDistance(shot.At(x, y), want) <= 8;
      }
      if (alike) continue;
      ++check.wrong;
      check.black += bg == 0;
      if (check.first.empty()) {
        char line[120];
        std::snprintf(line, sizeof line, "cell %d,%d: want %06X, the middle shows %06X", row,
                      column, want, shot.At(x0 + cellWidth / 2, y0 + cellHeight / 2) & 0xFFFFFF);
        check.first = line;
      }
    }
    if (at < text.size() && text[at] == '\n') ++at;
  }
  return check;
}

void PrintTo(const Terminal& terminal, std::ostream* out) {
  *out << terminal.name;
}

class RealTerminal : public ::testing::TestWithParam<Terminal> {};

TEST_P(RealTerminal, ShowsPicturesAndTextScreensAsTheHeadlessRunDoes) {
  const Terminal& terminal = GetParam();
  const auto issue = harness::SampleIssueDir();
  ASSERT_FALSE(issue.empty()) << "the sample issue was not built";
  const std::string missing = harness::MissingXTools();
  ASSERT_TRUE(missing.empty()) << missing << " not installed (scripts/setup installs them)";
  std::vector<std::string> command = Words(terminal.command);
  const std::string program = command[0];
  ASSERT_TRUE(harness::HaveTool(program)) << program << " is not installed (scripts/setup)";

  // The opening scene, the chooser, the first menu, Down to Artwork, its popup, the
  // picture, the menu again, the quit question, the exit screen.
  const char* keys[] = {"space",  "Return", "Down",   "Down",   "Down", "Down", "Return",
                        "Return", "space",  "Escape", "Escape", "y",    "space"};
  std::string keyList;
  for (const char* key : {"Space", "Enter", "Down", "Down", "Down", "Down", "Enter", "Enter",
                          "Space", "Esc", "Esc", "y", "Space"})
    keyList += (keyList.empty() ? "" : ",") + std::string(key);
  harness::TempDir dir;
  const auto headless = harness::RunProgram(
      "quandrelle", {"--display=headless", "--keys", keyList, "--snapshot", dir.path().string()},
      issue.string());
  ASSERT_EQ(headless.status, 0) << headless.err;

  harness::XDisplay x(1280, 800);
  ASSERT_FALSE(x.Name().empty()) << "Xvfb did not start";
  std::vector<std::string> env = x.Environment();
  if (*terminal.environment) env.push_back(terminal.environment);
  const std::string status = (dir.path() / "status").string();
  const std::string shellLine = std::string("env TERM=xterm-256color COLORTERM=") +
                                (terminal.trueColour ? "truecolor" : "") + " '" + QDR_BINARY_DIR +
                                "/quandrelle' --display=terminal 2>'" +
                                (dir.path() / "stderr").string() + "'; echo $? >'" + status + "'";
  command.insert(command.end(), {"sh", "-c", shellLine});
  harness::Background emulator(command, env, issue.string());
  const std::optional<ScreenRect> window = x.FindWindow(terminal.windowClass);
  ASSERT_TRUE(window) << "no " << terminal.windowClass << " window on " << x.Name();
  ASSERT_TRUE(x.Focus(terminal.windowClass));

  const char* kept = std::getenv("QDR_TEST_SHOTS");
  std::optional<Image> shot;
  for (int n = 1; n <= 14; ++n) {
    char stem[8];
    std::snprintf(stem, sizeof stem, "%04d", n);
    const std::string kind = ReadFile(dir.path() / (std::string(stem) + ".txt"));
    if (kind.starts_with("graphics")) {
      Image expected;
      ASSERT_TRUE(frontend::ReadPng(dir.path() / (std::string(stem) + ".png"), expected));
      // The picture in 4:3 within the rounding of its size to whole cells.
      harness::PictureMatch match;
      // An image, not half blocks: it keeps to the 80x25 cells of the text screen.
      const int cellWidth = window->width / Columns, cellHeight = window->height / Rows;
      const auto good = [&] {
        return match.agreement >= 0.9 && std::abs(match.width * 3 - match.height * 4) <= 40 &&
               match.width <= 80 * cellWidth + 1 && match.height <= 25 * cellHeight + 1;
      };
      for (int attempt = 0; attempt < 200 && !good(); ++attempt) {
        std::this_thread::sleep_for(100ms);
        if ((shot = x.Shot())) match = harness::FindPicture(*shot, *window, expected);
      }
      EXPECT_TRUE(good()) << "key wait " << n << ": a picture of " << match.width << "x"
                          << match.height << ", " << match.agreement << " alike";
    } else if (n < 14) {
      TextCheck check;
      for (int attempt = 0; attempt < 200; ++attempt) {
        std::this_thread::sleep_for(50ms);
        if (!(shot = x.Shot())) continue;
        check = CheckBlankCells(*shot, *window, dir.path() / stem, terminal.trueColour);
        if (check.wrong == 0) break;
      }
      EXPECT_EQ(check.wrong, 0) << "key wait " << n << ": " << check.black << " of them black, "
                                << check.first;
      EXPECT_GT(check.blank, 100) << "key wait " << n;
    }
    // QDR_TEST_SHOTS=DIR keeps every screen for a person to look at; a failure keeps its own.
    if (shot && (kept || ::testing::Test::HasFailure())) {
      const std::filesystem::path where =
          (kept ? std::filesystem::path(kept) : std::filesystem::temp_directory_path()) /
          (std::string(terminal.name) + "-" + stem + ".png");
      frontend::WritePng(where, *shot);
      if (::testing::Test::HasFailure()) {
        ADD_FAILURE() << "the terminal's screen is in " << where.string();
        break;
      }
    }
    if (n <= 13) {
      ASSERT_TRUE(x.Xdotool({"key", keys[n - 1]}));
    }
  }
  std::string code;
  for (int attempt = 0; attempt < 100 && code.empty(); ++attempt) {
    std::this_thread::sleep_for(50ms);
    code = ReadFile(status);
  }
  EXPECT_EQ(code, "0\n") << ReadFile(dir.path() / "stderr");
}

INSTANTIATE_TEST_SUITE_P(Terminals, RealTerminal, ::testing::ValuesIn(Terminals),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
