// Bytes the terminal frontend writes for typical frames (the figure that matters over a
// slow link), and the time to turn a display state into them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>

#include "frontend/terminal/term_encode.h"
#include "frontend/terminal/term_picture.h"
#include "frontend/terminal/term_screen.h"
#include "harness/session.h"
#include "machine/video.h"
#include "textscreen/screens.h"

namespace {

using namespace frontend::terminal;
using machine::video::State;

State TextState(const uint8_t* image) {
  State s;
  s.attributePalette = machine::video::DefaultEgaPalette;
  s.dac = machine::video::DefaultDac(machine::video::ModeText);
  s.crtc[9] = 15;
  s.crtc[0x0A] = 0x20;  // hidden cursor, as the reader keeps it
  s.modeControl = 0x04;
  std::copy_n(image, 4000, s.text.begin());
  return s;
}

// An article page in the reader's frame: rows 3..22 of prose in yellow on blue, each line
// made of different words, as prose is.
void WriteArticle(State& s, int firstLine) {
  static const char* const Words[] = {"the",   "magazine", "of",     "spring", "reader", "menus",
                                      "art",   "scene",    "colour", "from",   "a",      "modem",
                                      "night", "board",    "shows",  "every",  "line",   "page"};
  for (int row = 2; row < 22; ++row) {
    const int line = firstLine + row;
    std::string text;
    for (int word = 0; text.size() < 60 + static_cast<size_t>(line * 7 % 11); ++word)
      text += std::string(Words[(line * 5 + word * 7) % 18]) + " ";
    for (int column = 2; column < 76; ++column) {
      const size_t at = (static_cast<size_t>(row) * 80 + column) * 2;
      const size_t i = static_cast<size_t>(column - 2);
      s.text[at] = i < text.size() ? static_cast<uint8_t>(text[i]) : ' ';
      s.text[at + 1] = 0x1E;
    }
  }
}

constexpr CellArea TextArea{Columns, Rows};  // a text screen is 80x25 whatever the area

void Report(benchmark::State& state, const State& before, const State& after) {
  Screen a, b;
  DisplayScreen(before, 0, TextArea, a);
  std::string bytes;
  for (auto _ : state) {
    bytes.clear();
    DisplayScreen(after, 0, TextArea, b);
    EncodeChanges(a, b, ColourDepth::TrueColour, 0, 0, bytes);
    benchmark::DoNotOptimize(bytes.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes.size());
}

void BM_TerminalUnchangedFrame(benchmark::State& state) {
  State s = TextState(textscreen::ReaderFrameScreen);
  WriteArticle(s, 1);
  Report(state, s, s);
}
BENCHMARK(BM_TerminalUnchangedFrame);

void BM_TerminalArticleScrollStep(benchmark::State& state) {
  State before = TextState(textscreen::ReaderFrameScreen), after = before;
  WriteArticle(before, 1);
  WriteArticle(after, 2);
  Report(state, before, after);
}
BENCHMARK(BM_TerminalArticleScrollStep);

void BM_TerminalFadeStep(benchmark::State& state) {
  State before = TextState(textscreen::MenuScreen1), after = before;
  for (int i = 0; i < 768; ++i) {
    before.dac[i] = static_cast<uint8_t>(before.dac[i] * 40 / 63);
    after.dac[i] = static_cast<uint8_t>(after.dac[i] * 39 / 63);
  }
  Report(state, before, after);
}
BENCHMARK(BM_TerminalFadeStep);

void BM_TerminalChooserStretchStep(benchmark::State& state) {
  State before = TextState(textscreen::ChooserScreen), after = before;
  before.crtc[9] = 7;
  after.crtc[9] = 8;
  Report(state, before, after);
}
BENCHMARK(BM_TerminalChooserStretchStep);

void BM_TerminalFirstFrame(benchmark::State& state) {
  const State s = TextState(textscreen::MenuScreen1);
  Screen shown, next;
  std::string bytes;
  for (auto _ : state) {
    bytes.clear();
    DisplayScreen(s, 0, TextArea, next);
    EncodeChanges(shown, next, ColourDepth::TrueColour, 0, 0, bytes);
    benchmark::DoNotOptimize(bytes.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_TerminalFirstFrame);

// The opening scene as the reader shows it at its first key wait: a real graphics screen.
const State& OpeningScene() {
  static const State scene = [] {
    harness::SessionOptions options;
    options.directory = std::filesystem::path(QDR_BINARY_DIR) / "issue";
    harness::Session session(options);
    State s;
    if (session.RunUntilKeyWait()) s = session.Video();
    return s;
  }();
  return scene;
}

// A whole graphics frame in half blocks over the largest 4:3 area of a terminal of
// range(0) x range(1) cells, in 24-bit or 256 colours (range(2)).
void BM_TerminalGraphicsHalfBlocks(benchmark::State& state) {
  const State& s = OpeningScene();
  if (s.mode == machine::video::ModeText) {
    state.SkipWithError("the sample issue is not built");
    return;
  }
  const CellArea area =
      HalfBlockArea(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  const ColourDepth depth = state.range(2) ? ColourDepth::Palette256 : ColourDepth::TrueColour;
  Screen shown, next;
  std::string bytes;
  for (auto _ : state) {
    bytes.clear();
    DisplayScreen(s, 0, area, next);
    EncodeChanges(shown, next, depth, 0, 0, bytes);
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetLabel(std::to_string(area.columns) + "x" + std::to_string(area.rows) + " cells, " +
                 (state.range(2) ? "256 colours" : "24-bit"));
  state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_TerminalGraphicsHalfBlocks)
    ->Args({80, 25, 0})
    ->Args({120, 40, 0})
    ->Args({120, 40, 1})
    ->Unit(benchmark::kMillisecond);

// The same frame as an image: sixel on 9x18 cells, kitty at the raster's size.
void BM_TerminalGraphicsImage(benchmark::State& state) {
  const State& s = OpeningScene();
  if (s.mode == machine::video::ModeText) {
    state.SkipWithError("the sample issue is not built");
    return;
  }
  const Graphics graphics = state.range(0) ? Graphics::Kitty : Graphics::Sixel;
  frontend::Image raster;
  std::string bytes;
  for (auto _ : state) {
    bytes.clear();
    PictureState picture;
    frontend::RenderDisplay(s, 0, raster);
    EncodePicture(graphics, raster, 9, 18, 0, 0, picture, bytes);
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetLabel(state.range(0) ? "kitty" : "sixel");
  state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_TerminalGraphicsImage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
