// qdr-fonts: recovers the graphics library's fonts from the corpus of period screenshots
// and writes them as generated sources (or checks the committed ones).
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bitmap.h"
#include "corpus.h"
#include "machine/graphics/graph.h"
#include "machine/host/run.h"
#include "sheet.h"
#include "strokes.h"

namespace fs = std::filesystem;

namespace {

// The exit status of a check without a corpus to check against, which ctest takes as skipped.
constexpr int NoCorpus = 77;

// Parses the command line and runs one of three commands. The sheet command draws straight into a
// folder, while the other two read the corpus, build a source text from it and hand that text to
// be written or compared. Fitting strokes and drawing sheets call the graphics library, so they
// run inside a machine set up for graphics; voting the bitmap letters needs only the traces and
// screenshots. Notes about the letters go to standard error and do not change the exit status.
void Usage(std::FILE* to = stderr) {
  std::fputs(
      "usage: qdr-fonts bitmap|strokes CORPUS [-o FILE.cpp] [--check] [--shots DIR]\n"
      "       qdr-fonts sheet DIR\n"
      "CORPUS holds NAME.RIP scenes with the period's 640x350 screenshots NAME.png.\n"
      "bitmap votes the 8x8 letters of font 0 from the screenshots' text cells and writes\n"
      "src/machine/graphics/bitmap_font.cpp; strokes fits the letters of the traced stroked\n"
      "fonts (all but Simplex) to the screenshots and writes traced_fonts.cpp there.\n"
      "-o writes FILE.cpp instead; --check only compares the file with what the corpus\n"
      "gives; --shots (strokes) puts each traced text's window in DIR as a picture before\n"
      "and after the fit. sheet draws each traced font's letters at sizes 1 to 10 into\n"
      "DIR/FONT.png (white: as the face, green: only traced, red: only the face) and lists\n"
      "the letters whose pieces, holes or strokes differ from the face's. Exit status: 0 done (or "
      "the same), 1 different, 2 a wrong\n"
      "command line or an unreadable corpus, 77 no corpus folder to check against.\n",
      to);
}

// `corpus` takes the one positional argument, which for the sheet command is the output folder
// instead.
struct Options {
  std::string command, corpus, output, shots;
  bool check = false;
};

bool ParseOptions(int argc, char** argv, Options& options) {
  // Reads argv[1] unchecked, so the caller must have made sure that argc is at least 2.
  options.command = argv[1];
  for (int k = 2; k < argc; ++k) {
    const std::string arg = argv[k];
    // An option that needs a value but comes last fails the `k + 1 < argc` test and falls through
    // to the "unexpected" message, as does a second folder.
    if (arg == "-o" && k + 1 < argc) {
      options.output = argv[++k];
    } else if (arg == "--shots" && k + 1 < argc) {
      options.shots = argv[++k];
    } else if (arg == "--check") {
      options.check = true;
    } else if (!arg.empty() && arg[0] != '-' && options.corpus.empty()) {
      options.corpus = arg;
    } else {
      std::fprintf(stderr, "qdr-fonts: unexpected %s\n", arg.c_str());
      return false;
    }
  }
  if (options.corpus.empty()) {
    std::fprintf(stderr, "qdr-fonts: no %s folder\n",
                 options.command == "sheet" ? "output" : "corpus");
    return false;
  }
  return true;
}

// QDR_SOURCE_DIR is fixed at build time, so without -o the result goes into the source tree the
// tool was built from, wherever it is run.
fs::path SourceFile(const std::string& name) {
  return fs::path(QDR_SOURCE_DIR) / "src" / "machine" / "graphics" / name;
}

// Runs `work` inside a machine in the graphics mode the scenes use, every stroked font
// registered.
template <typename Work>
void InGraphics(const std::string& directory, Work work) {
  machine::Config config;
  config.directory = directory;
  machine::Run(config, {}, [&] {
    // The order matters as in the BGI: the library is reset first, then the linked driver and
    // fonts are registered, and only then does InitGraph select the mode. `work` runs last and
    // hands its results out through the variables it captures.
    graphics::Reset();
    graphics::RegisterBGIdriver(graphics::LinkedEgaVgaDriver());
    for (const int font : qdrfonts::TracedFontNumbers)
      graphics::RegisterBGIfont(graphics::LinkedFont(font));
    int driver = graphics::Ega64Driver, mode = graphics::Ega64Hi;
    graphics::InitGraph(driver, mode, "");
    work();
  });
}

int Sheets(const std::string& folder) {
  std::error_code ec;
  // The folder must already exist; it is not created here.
  if (!fs::is_directory(folder, ec)) {
    std::fprintf(stderr, "qdr-fonts: %s is not a folder\n", folder.c_str());
    return 2;
  }
  std::vector<std::string> report;
  std::string error;
  // Starts false so that a run which ends before the sheets are written is reported as a failure.
  bool written = false;
  InGraphics(folder, [&] { written = qdrfonts::WriteSheets(folder, report, error); });
  // The lines gathered so far are printed even when a sheet could not be written.
  for (const std::string& line : report) std::printf("%s\n", line.c_str());
  if (!written) std::fprintf(stderr, "qdr-fonts: %s\n", error.c_str());
  return written ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    Usage(stdout);
    return 0;
  }
  if (argc >= 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("qdr-fonts %s\n", QDR_VERSION);
    return 0;
  }
  Options options;
  // The argc test comes first because ParseOptions reads argv[1].
  if (argc < 2 || !ParseOptions(argc, argv, options)) {
    Usage();
    return 2;
  }
  // Handled before the corpus checks, since the folder given here is for output and holds no
  // scenes.
  if (options.command == "sheet") return Sheets(options.corpus);
  if (options.command != "bitmap" && options.command != "strokes") {
    std::fprintf(stderr, "qdr-fonts: unknown command \"%s\"\n", options.command.c_str());
    Usage();
    return 2;
  }
  std::error_code ec;
  // Only a check may pass over a missing folder, with status 77. Without --check the same folder
  // makes ReadCorpus fail and gives status 2.
  if (options.check && !fs::is_directory(options.corpus, ec)) {
    std::fprintf(stderr, "qdr-fonts: no corpus at %s; nothing to check\n", options.corpus.c_str());
    return NoCorpus;
  }
  const bool strokes = options.command == "strokes";
  // The fit starts from the faces, so the corpus is traced with them whatever was fitted.
  if (strokes) qdrfonts::DrawTracedFontsFromFaces(true);
  std::vector<qdrfonts::CorpusScene> scenes;
  std::string error;
  if (!qdrfonts::ReadCorpus(options.corpus, scenes, error)) {
    std::fprintf(stderr, "qdr-fonts: %s\n", error.c_str());
    return 2;
  }
  std::vector<std::string> notes;
  std::string source;
  if (strokes) {
    InGraphics(options.corpus,
               [&] { source = qdrfonts::TracedFontsSource(scenes, notes, options.shots); });
    // The switch has to stay on through both the tracing in ReadCorpus and the fit, so it is
    // turned off only here.
    qdrfonts::DrawTracedFontsFromFaces(false);
  } else {
    source = qdrfonts::BitmapFontSource(scenes, notes);
  }
  for (const std::string& note : notes) std::fprintf(stderr, "qdr-fonts: %s\n", note.c_str());
  const fs::path file = options.output.empty()
                            ? SourceFile(strokes ? "traced_fonts.cpp" : "bitmap_font.cpp")
                            : fs::path(options.output);
  // Status 1 stands both for a file that differs and for one that could not be written.
  return qdrfonts::WriteOrCheck(file, source, options.check) ? 0 : 1;
}
