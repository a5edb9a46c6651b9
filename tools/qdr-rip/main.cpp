// qdr-rip: renders RIPscrip scenes with the reader's own interpreter, lists their commands,
// and compares renderings with screenshots.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "animate.h"
#include "compare.h"
#include "dump.h"
#include "frontend/png.h"
#include "machine/ascii.h"
#include "machine/host/files.h"
#include "machine/host/printable.h"
#include "render.h"

namespace fs = std::filesystem;

namespace {

// The command lines; with `full` (--help) also what they do. A wrong command line gets
// the command lines alone.
void Usage(std::FILE* to = stderr, bool full = false) {
  std::fputs(
      "usage: qdr-rip render FILE... -o DIR|FILE.png [--full] [--bezier-detail N]\n"
      "       qdr-rip render FILE --animate FILE.gif [--baud N] [-o FILE.png]\n"
      "       qdr-rip dump FILE [--bezier-detail N]\n"
      "       qdr-rip compare FILE.RIP SHOT.png|DIR [--full] [--nearest] [--diff OUT.png|DIR]\n"
      "                       [--leaks]\n",
      to);
  if (!full) {
    std::fputs("See qdr-rip --help.\n", to);
    return;
  }
  std::fputs(
      "Scenes are drawn as the reader draws a menu background (BezierDetail 100), or with\n"
      "--full as the period's RIP terminal drew them. compare counts pixels of the same\n"
      "colour (--nearest: the same nearest default colour) in 640x350 screenshots or the\n"
      "reader's 640x480 snapshots; --leaks (with --full's drawing) lists each fill whose\n"
      "region differs from the screenshot's by more than half. --animate: a GIF of the scene\n"
      "arriving at N bit/s (14400; 0: a refresh a command). Exit status: 0 done, 1 a scene that\n"
      "fails or holds no command, 2 a wrong command line or a file that cannot be read or\n"
      "written.\n",
      to);
}

// A message about outside things (file names, scene output) on standard error, one line.
void Say(const std::string& message) {
  std::fprintf(stderr, "qdr-rip: %s\n", machine::host::Printable(message).c_str());
}

// The file's bytes, or nothing (and a line saying why). Only regular files are read, never
// in a way that blocks, and at most machine::host::MaxInputBytes of them.
std::optional<std::string> Input(const fs::path& file) {
  machine::Loaded<std::string> bytes = machine::host::ReadInput(file);
  if (!bytes) {
    Say(file.string() + " " + bytes.error);
    return std::nullopt;
  }
  // Moved, so a large file is not copied on its way out.
  return std::move(*bytes);
}

struct Options {
  std::vector<std::string> files;
  std::string output;
  std::string diff;
  std::string animate;
  // Empty until --baud is given. Render uses that to refuse the option without --animate, and
  // Animate to fall back on DefaultBaud; a given 0 stays distinct from both.
  std::optional<uint32_t> baud;
  uint16_t bezierDetail = 100;
  bool nearest = false;
  bool full = false;
  bool leaks = false;
};

// Starts at 2 because argv[1] is the command. Files and options may be mixed in any order, and a
// repeated option keeps its last value. One parser serves all three commands, so what fits
// together is checked by the command itself.
bool ParseOptions(int argc, char** argv, Options& options) {
  for (int k = 2; k < argc; k++) {
    std::string arg = argv[k];
    // Takes the next argument whatever it looks like, so "-o --full" names an output called
    // "--full". Advancing `k` through the reference keeps the loop from reading the value again as
    // an option.
    auto value = [&](std::string& into) {
      if (k + 1 >= argc) {
        Say(arg + " needs a value");
        return false;
      }
      into = argv[++k];
      return true;
    };
    if (arg == "-o") {
      if (!value(options.output)) return false;
    } else if (arg == "--diff") {
      if (!value(options.diff)) return false;
    } else if (arg == "--animate") {
      if (!value(options.animate)) return false;
    } else if (arg == "--baud") {
      std::string text;
      if (!value(text)) return false;
      char* end = nullptr;
      const unsigned long baud = std::strtoul(text.c_str(), &end, 10);
      // The first character must be a digit because strtoul would also accept blanks and a sign.
      // `*end` refuses trailing text such as "9600x", and the upper limit also catches the maximum
      // value that strtoul returns on overflow.
      if (text.empty() || text[0] < '0' || text[0] > '9' || *end != '\0' || baud > 1000000) {
        Say("--baud needs a number 0..1000000");
        return false;
      }
      options.baud = static_cast<uint32_t>(baud);
    } else if (arg == "--nearest") {
      options.nearest = true;
    } else if (arg == "--full") {
      options.full = true;
    } else if (arg == "--leaks") {
      options.leaks = true;
    } else if (arg == "--bezier-detail") {
      std::string text;
      if (!value(text)) return false;
      char* end = nullptr;
      unsigned long detail = std::strtoul(text.c_str(), &end, 10);
      // 65535 is the most a uint16_t holds, so the cast below loses nothing. A number too large
      // for strtoul comes back as the largest unsigned long and is refused here too.
      if (text.empty() || *end != '\0' || detail > 65535) {
        Say("--bezier-detail needs a number 0..65535");
        return false;
      }
      options.bezierDetail = static_cast<uint16_t>(detail);
    } else if (!arg.empty() && arg[0] == '-') {
      // A lone "-" ends here as well; it does not stand for the standard input.
      Say("unknown option " + arg);
      return false;
    } else {
      options.files.push_back(arg);
    }
  }
  return true;
}

qdrrip::RenderOptions RenderFor(const Options& options) {
  qdrrip::RenderOptions render;
  render.bezierDetail = options.bezierDetail;
  render.full = options.full;
  return render;
}

// render --animate: one scene as a GIF, and as a PNG too when -o names one.
int Animate(const Options& options) {
  if (options.files.size() != 1) {
    Say("--animate takes exactly one scene");
    return 2;
  }
  // Empty when -o was not given, and then only the GIF is written.
  const fs::path png = options.output;
  if (!png.empty() && png.extension() != ".png" && png.extension() != ".PNG") {
    Say("with --animate, -o names a FILE.png");
    return 2;
  }
  const fs::path file = options.files[0];
  const std::optional<std::string> text = Input(file);
  if (!text) return 2;
  qdrrip::RenderResult result;
  frontend::Image image;
  std::string error;
  // The GIF is finished before the scene's exit code is looked at, so a scene that fails partway
  // still leaves its recording up to that point.
  if (!qdrrip::AnimateScene(*text, RenderFor(options), options.baud.value_or(qdrrip::DefaultBaud),
                            options.animate, result, image, &error)) {
    Say(error);
    return 2;
  }
  if (result.exitCode != 0) {
    Say(file.string() + ": the scene run ended with code " + std::to_string(result.exitCode) + " " +
        result.output);
    return 1;
  }
  if (!png.empty() && !frontend::WritePng(png, image, &error)) {
    Say(error);
    return 2;
  }
  // Tested last, so a scene without commands still gets its files, and the exit status alone tells
  // a script that they are blank.
  if (result.commands == 0) {
    Say("warning: " + file.string() + " holds no RIP command; the picture is blank");
    return 1;
  }
  return 0;
}

// Animation branches off first because it has its own rules for -o and the number of files. Past
// that point a baud rate has no use and is refused.
int Render(const Options& options) {
  if (!options.animate.empty()) return Animate(options);
  if (options.baud) {
    Say("--baud belongs to --animate");
    return 2;
  }
  if (options.files.empty() || options.output.empty()) {
    Usage();
    return 2;
  }
  fs::path out = options.output;
  // The extension alone decides between a file and a directory, and only these two spellings
  // count: "-o out.Png" names a directory.
  bool single = out.extension() == ".png" || out.extension() == ".PNG";
  if (single && options.files.size() != 1) {
    Say("-o FILE.png takes exactly one scene");
    return 2;
  }
  fs::path directory = single ? out.parent_path() : out;
  // A bare "scene.png" has no parent path, so there is nothing to create. A directory that already
  // exists is not an error.
  if (!directory.empty()) {
    std::error_code ec;
    fs::create_directories(directory, ec);
    if (ec) {
      Say("cannot create " + directory.string() + ": " + ec.message());
      return 2;
    }
  }
  int status = 0;
  // Kept from one scene to the next.
  frontend::IndexedImage raster;
  frontend::Image image;
  frontend::PngRows scratch;
  std::string bytes;
  // A scene that fails sets the status and the loop goes on, so one bad file does not cost the
  // others their pictures.
  for (const std::string& name : options.files) {
    fs::path file = name;
    const std::optional<std::string> text = Input(file);
    if (!text) {
      status = 2;
      continue;
    }
    bool indexed = false;
    // Both buffers are reused, so they are emptied first; otherwise the previous scene's pixels
    // could pass the test for an empty picture below.
    raster.pixels.clear();
    image.pixels.clear();
    qdrrip::RenderResult result =
        qdrrip::RenderScene(*text, RenderFor(options), raster, indexed, image);
    // `indexed` tells which of the two buffers the run filled, so only that one is tested.
    if (result.exitCode != 0 || (indexed ? raster.pixels.empty() : image.pixels.empty())) {
      Say(name + ": the scene run ended with code " + std::to_string(result.exitCode) + " " +
          result.output);
      status = 1;
      continue;
    }
    // For a directory the scene's own folder is dropped: art/A.RIP with "-o out" becomes
    // out/A.png.
    fs::path target = single ? out : out / (file.stem().string() + ".png");
    std::string error;
    // The file from the indexed raster as it is, without a picture of 32-bit pixels between.
    bool written = false;
    if (!indexed) {
      written = frontend::WritePng(target, image, &error);
    } else if (frontend::EncodePng(raster, raster.height, scratch, bytes, &error)) {
      // The result is the error text, empty on success.
      error = machine::host::WriteOutput(target, bytes);
      written = error.empty();
    } else {
      error = target.string() + ": " + error;
    }
    if (!written) {
      Say(error);
      status = 2;
      continue;
    }
    if (result.commands == 0) {
      Say("warning: " + name + " holds no RIP command; the picture is blank");
      // Raises 0 to 1 but leaves a 2 from an earlier file standing.
      status = std::max(status, 1);
    }
  }
  return status;
}

int Dump(const Options& options) {
  if (options.files.size() != 1) {
    Usage();
    return 2;
  }
  const fs::path file = options.files[0];
  const std::optional<std::string> text = Input(file);
  if (!text) return 2;
  const qdrrip::Dump dump = qdrrip::DumpScene(*text, options.bezierDetail);
  // Printed before the exit code is examined, so the commands read up to a failure are still
  // shown.
  std::fputs(dump.listing.c_str(), stdout);
  if (dump.exitCode != 0) {
    Say(file.string() + ": the scene run ended with code " + std::to_string(dump.exitCode) + " " +
        dump.output);
    return 1;
  }
  // Covers both an empty scene, with 0 and 0, and one with only unknown commands, such as 5 read
  // and 5 not handled.
  if (dump.read == dump.notHandled) {
    Say(file.string() + " holds no RIP command");
    return 1;
  }
  return 0;
}

// Accepts either one directory, whose scenes are paired with screenshots by name, or exactly one
// scene and one screenshot. Both forms fill the same list, so reading and comparing are shared
// from there on.
int Compare(const Options& options) {
  std::vector<qdrrip::ComparePair> pairs;
  std::error_code ec;
  bool directory = options.files.size() == 1 && fs::is_directory(options.files[0], ec);
  if (directory) {
    for (const auto& entry : fs::directory_iterator(options.files[0], ec)) {
      fs::path rip = entry.path();
      // The scene's extension may be in either case, but its screenshot is looked for as ".png" in
      // lower case.
      if (machine::AsciiUpper(rip.extension().string()) != ".RIP") continue;
      fs::path shot = rip;
      shot.replace_extension(".png");
      // A scene without a screenshot is left out silently; only a directory without a single pair
      // is reported.
      if (!fs::exists(shot, ec)) continue;
      pairs.push_back({rip, shot, {}, {}});
    }
    // Directory iteration has no specified order, so sorting makes the output repeatable.
    std::sort(pairs.begin(), pairs.end(),
              [](const auto& a, const auto& b) { return a.scene < b.scene; });
    if (pairs.empty()) {
      Say("no NAME.RIP with NAME.png in " + options.files[0]);
      return 1;
    }
  } else if (options.files.size() == 2) {
    pairs.push_back({options.files[0], options.files[1], {}, {}});
  } else {
    Usage();
    return 2;
  }
  for (auto& pair : pairs) {
    // Both files are tried before the test, so if both are unreadable each gets its message.
    // Reading all pairs before the first comparison means that an unreadable file ends the command
    // before it prints any results.
    std::optional<std::string> scene = Input(pair.scene), shot = Input(pair.shot);
    if (!scene || !shot) return 2;
    pair.sceneBytes = std::move(*scene);
    pair.shotBytes = std::move(*shot);
  }
  qdrrip::CompareOptions compare;
  compare.render = RenderFor(options);
  compare.nearest = options.nearest;
  compare.diff = options.diff;
  // The form of the input decides what --diff names: a directory of scenes needs a directory of
  // images, a single pair one file.
  compare.diffIsDirectory = directory;
  compare.leaks = options.leaks;
  if (options.leaks) compare.render.full = true;  // only the real-world interpreter is traced
  return qdrrip::CompareScenes(pairs, compare, stdout);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    Usage();
    return 2;
  }
  std::string command = argv[1];
  Options options;
  // Recognised only in the command's place; after a command, "--help" is an unknown option.
  if (command == "--help" || command == "-h") {
    Usage(stdout, true);
    return 0;
  }
  if (command == "--version") {
    std::printf("qdr-rip %s\n", QDR_VERSION);
    return 0;
  }
  if (command != "render" && command != "dump" && command != "compare") {
    Say("unknown command \"" + command + "\"");
    Usage();
    return 2;
  }
  if (!ParseOptions(argc, argv, options)) return 2;
  const int status = command == "render" ? Render(options)
                     : command == "dump" ? Dump(options)
                                         : Compare(options);
  // Standard output may be buffered, so a failed write, on a full disk for instance, can first
  // show at this flush. ferror catches one that happened earlier.
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "qdr-rip: cannot write the standard output: %s\n", std::strerror(errno));
    // A failure already found keeps its own code; only a success becomes 1.
    return status ? status : 1;
  }
  return status;
}
