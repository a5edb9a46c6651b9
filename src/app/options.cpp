// The launcher's command line: "--name=value", "--name value" and "-C DIR" forms.
#include "app/options.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "frontend/key_names.h"

namespace app {

// Turns argv into a LaunchOptions in two passes, and separately readies the snapshot folder.
// SplitOptions first pairs names with values, knowing only which names take one; ParseOptions then
// goes through the pairs in command-line order, checks each value with Number, FrameSize or the
// key list parser, and stores it. Rules that join several options wait until that loop has ended,
// so the order of options does not matter to them. Failures return false with a message, and the
// structure may then be partly filled.
const char Usage[] =
    "usage: quandrelle [--display=sdl|terminal|headless] [-C DIR] [--save-dir DIR]\n"
    "                  [--heap-kb N] [--ems-kb N] [--real-time] [--keys LIST]\n"
    "                  [--snapshot DIR] [--fullscreen] [--smooth] [--key-pause MS]\n"
    "                  [--record FILE.gif [--record-size WxH] [--record-from N]]\n"
    "\n"
    "Runs the Quandrelle Magazine Issue #4 reader on a modelled VGA PC. The reader takes\n"
    "its seven data files (QDR1.DAT .. QDR7.DAT) from the current directory, or from DIR.\n"
    "\n"
    "  --display=sdl        a desktop window (the default when a display is available)\n"
    "  --display=terminal   the text terminal this runs in (the default without a display)\n"
    "  --display=headless   no display: keys come from --keys, pictures go to --snapshot\n"
    "  -C DIR               run in DIR instead of the current directory\n"
    "  --save-dir DIR       save articles in DIR, laid over the issue folder, which is then\n"
    "                       never written (by default only for an issue folder the user\n"
    "                       cannot write: in $XDG_DATA_HOME/quandrelle/)\n"
    "  --heap-kb N          conventional memory left for the reader's heap (default 400)\n"
    "  --ems-kb N           expanded memory (default 1024; 0: none, the swap file is used)\n"
    "  --real-time          headless runs at the real clock instead of virtual time\n"
    "  --keys LIST          comma-separated keys fed whenever the reader waits for one:\n"
    "                       Enter, Esc, Up, Down, Left, Right, Home, End, PgUp, PgDn,\n"
    "                       F1..F12, Space, Tab, Backspace, Comma, or one character (Y, v)\n"
    "  --snapshot DIR       write DIR/NNNN.png, .txt and .attr at every key wait and at the end\n"
    "  --key-pause MS       each key wait lasts MS before its key comes (headless; default\n"
    "                       0, or 1000 with --record so that every screen is seen)\n"
    "  --record FILE.gif    record the run as an animated GIF (any display)\n"
    "  --record-size WxH    the GIF's frame size (default 720x540, the monitor's 4:3)\n"
    "  --record-from N      the recording starts where the reader waits for its Nth key\n"
    "  --fullscreen         start the window fullscreen (F11 or Alt-Enter toggles)\n"
    "  --smooth             smooth scaling instead of whole-number scaling\n"
    "  --help, --version\n";

namespace {

// The value is empty both for a plain flag and for "--name=", so a branch that cannot use an empty
// value has to test for it.
struct Option {
  std::string name, value;
};

bool SplitOptions(int argc, char** argv, std::vector<Option>& options, std::string& error) {
  // Keep this list in step with the branches of ParseOptions: a name missing here would arrive
  // with an empty value, and its value would be read as the next option.
  static constexpr std::string_view WithValue[] = {
      "--display", "-C",       "--directory",   "--heap-kb",   "--keys",        "--snapshot",
      "--ems-kb",  "--record", "--record-size", "--key-pause", "--record-from", "--save-dir"};
  for (int i = 1; i < argc; ++i) {
    std::string name = argv[i], value;
    const size_t equals = name.find('=');
    // Only names with two dashes split at '=', so "-C=DIR" stays whole and ends as an unknown
    // option. The first '=' counts: "--record=a=b.gif" gives "a=b.gif".
    const bool joined = name.starts_with("--") && equals != std::string::npos;
    if (joined) {
      // The value is copied out before the name is shortened, since the resize drops it.
      value = name.substr(equals + 1);
      name.resize(equals);
    }
    const bool takesValue =
        std::find(std::begin(WithValue), std::end(WithValue), name) != std::end(WithValue);
    if (takesValue && !joined) {
      if (i + 1 >= argc) {
        error = name + " needs a value";
        return false;
      }
      // The next argument is taken whatever it looks like, a leading dash included, and the
      // increment keeps it from being read as an option.
      value = argv[++i];
    } else if (!takesValue && joined) {
      error = name + " takes no value";
      return false;
    }
    options.push_back({name, value});
  }
  return true;
}

// Digits only, at most `most` of them: strtoul alone would take " 5", "+5" and a
// wrapped-round "-1".
bool Number(const std::string& value, size_t most, unsigned long& n) {
  // The length limit also keeps strtoul from overflowing. Leading zeros count towards it, so
  // "0400" fails where three digits are allowed. On failure n is left as it was.
  if (value.empty() || value.size() > most ||
      !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  n = std::strtoul(value.c_str(), nullptr, 10);
  return true;
}

// WxH with sides of 16 to 4096 pixels.
bool FrameSize(const std::string& value, int& width, int& height) {
  const size_t x = value.find('x');
  unsigned long w = 0, h = 0;
  // The npos test must come first: npos + 1 wraps to 0, so "720" without an 'x' would otherwise
  // pass as 720 by 720. In "720x540x2" the second part is "540x2", which Number refuses.
  if (x == std::string::npos || !Number(value.substr(0, x), 4, w) ||
      !Number(value.substr(x + 1), 4, h) || w < 16 || h < 16 || w > 4096 || h > 4096)
    return false;
  // Stored only when both sides have passed, so a refused size leaves the caller's defaults alone.
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
}

}  // namespace

bool ParseOptions(int argc, char** argv, LaunchOptions& o, std::string& error) {
  std::vector<Option> options;
  if (!SplitOptions(argc, argv, options, error)) return false;
  bool sized = false;  // --record-size or --record-from given
  for (const auto& [name, value] : options) {
    // Only a flag is set and reading goes on, so a wrong option elsewhere on the line still makes
    // the whole parse fail.
    if (name == "--help" || name == "-h") {
      o.help = true;
    } else if (name == "--version") {
      o.version = true;
    } else if (name == "--display") {
      o.display = value;
    } else if (name == "-C" || name == "--directory") {
      o.config.directory = value;
    } else if (name == "--save-dir") {
      if (value.empty()) {
        error = "--save-dir needs a folder";
        return false;
      }
      o.saveDir = value;
    } else if (name == "--heap-kb") {
      unsigned long n = 0;
      // Three digits still let 641 to 999 through, hence the range test. A value of 400 becomes
      // 409600 bytes.
      if (!Number(value, 3, n) || n < 1 || n > 640) {
        error = "--heap-kb takes 1 to 640";
        return false;
      }
      o.config.heapBytes = static_cast<uint32_t>(n * 1024);
    } else if (name == "--ems-kb") {
      unsigned long n = 0;
      // Zero is a valid answer here, unlike for the heap: it means no expanded memory.
      if (!Number(value, 5, n) || n > 32768) {
        error = "--ems-kb takes 0 to 32768";
        return false;
      }
      o.config.emsKilobytes = static_cast<uint32_t>(n);
    } else if (name == "--real-time") {
      o.config.realTime = true;
    } else if (name == "--keys") {
      if (!frontend::ParseKeyList(value, o.headless.keys, &error)) {
        constexpr size_t MaxShown = 100;  // a runaway name is not echoed whole
        // The tail brings its own closing quote because the cut loses the end of the message.
        if (error.size() > MaxShown) error = error.substr(0, MaxShown) + "...\" (cut)";
        return false;
      }
      // Only noted, not judged: --display may still follow on the command line.
      o.headlessOnlyOption = true;
    } else if (name == "--snapshot") {
      o.headless.snapshotDir = value;
      o.headlessOnlyOption = true;
    } else if (name == "--record") {
      if (value.empty()) {
        error = "--record needs a file name";
        return false;
      }
      o.record = value;
    } else if (name == "--record-size") {
      if (!FrameSize(value, o.recording.width, o.recording.height)) {
        error = "--record-size takes WxH, each side 16 to 4096 (720x540 by default)";
        return false;
      }
      sized = true;
    } else if (name == "--record-from") {
      unsigned long n = 0;
      // Five digits already cap the number at 99999, so only zero is left to refuse.
      if (!Number(value, 5, n) || n < 1) {
        error = "--record-from takes a key wait, 1 to 99999";
        return false;
      }
      o.recordFrom = static_cast<int>(n);
      // Set even for the default value 1, so that the option without --record is refused all the
      // same.
      sized = true;
    } else if (name == "--key-pause") {
      unsigned long n = 0;
      if (!Number(value, 6, n) || n > 600000) {
        error = "--key-pause takes 0 to 600000 (milliseconds)";
        return false;
      }
      o.keyPauseMicros = uint64_t{n} * 1000;
      o.headlessOnlyOption = true;
    } else if (name == "--fullscreen") {
      o.fullscreen = true;
    } else if (name == "--smooth") {
      o.smooth = true;
    } else {
      error = "unknown option \"" + name + "\"; see quandrelle --help";
      return false;
    }
  }
  // Tested after the loop because --record may come after the options that depend on it.
  if (sized && !o.record) {
    error = "--record-size and --record-from belong to --record";
    return false;
  }
  // A pause given by the user wins even when it is 0, as the optional then holds a value:
  // "--key-pause 0 --record a.gif" waits 0, while --record alone waits 1000000 microseconds.
  o.headless.keyWaitMicros = o.keyPauseMicros.value_or(o.record ? 1000000 : 0);
  return true;
}

bool PrepareSnapshotDir(const std::filesystem::path& dir, std::string& error) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  // This test decides, not the outcome of the call before it, so a directory that already exists
  // is accepted. It also replaces ec, which is clear when something other than a directory has the
  // name.
  if (!std::filesystem::is_directory(dir, ec)) {
    error = "cannot make the snapshot directory " + dir.string() + ": " +
            (ec ? ec.message() : "a file of that name is there");
    return false;
  }
  // An earlier run's NNNN.png/.txt/.attr would stand beside this run's and mislead.
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    const std::string name = entry.path().filename().string();
    // The cut is at the first dot: "0001.png" gives "0001" and ".png", but "0001.old.png" gives
    // ".old.png" and is kept. A name without a dot has an empty extension and is kept too.
    const std::string stem = name.substr(0, name.find('.'));
    const std::string extension = name.substr(stem.size());
    // Numbers run past 9999 with a fifth digit.
    const bool numbered = stem.size() >= 4 && std::all_of(stem.begin(), stem.end(), [](char c) {
                            return c >= '0' && c <= '9';
                          });
    if (!numbered || (extension != ".png" && extension != ".txt" && extension != ".attr")) continue;
    std::filesystem::remove(entry.path(), ec);
    // The first file that cannot be removed ends the work; those removed before it stay removed.
    if (ec) {
      error = "cannot clear the earlier snapshot " + entry.path().string() + ": " + ec.message();
      return false;
    }
  }
  // A directory that cannot be opened gives a loop without entries, so ec is the only sign of it.
  if (ec) {
    error = "cannot read the snapshot directory " + dir.string() + ": " + ec.message();
    return false;
  }
  return true;
}

}  // namespace app
