// The terminal frontend: libtermkey keys in, changed cells out, one write a frame.
#include "frontend/terminal/terminal_frontend.h"

#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termkey.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "frontend/host_text.h"
#include "frontend/presenter.h"
#include "frontend/terminal/term_encode.h"
#include "frontend/terminal/term_keys.h"
#include "frontend/terminal/term_picture.h"
#include "frontend/terminal/term_screen.h"
#include "frontend/terminal/term_tty.h"

namespace frontend {
namespace {

using namespace terminal;
using SteadyClock = std::chrono::steady_clock;

constexpr int EscWaitMs = 25;             // a lone Esc is an Esc after this long
constexpr size_t StdoutKeep = 64 * 1024;  // program output kept for after the end
constexpr int ProbeWaitMs = 300;          // terminals answer at once; a silent one costs this once

struct TerminalState {
  explicit TerminalState(const TerminalOptions& o) : options(o) {}
  const TerminalOptions& options;
  ColourDepth depth = ColourDepth::TrueColour;
  TermKey* keys = nullptr;
  Screen shown;  // what the terminal shows; empty after a clear or a resize
  Screen next;
  bool tooSmall = false;  // the message is up instead of the screen
  int columns = 0, rows = 0;
  bool keyPending = false;  // libtermkey holds a partial sequence (a lone Esc, perhaps)
  SteadyClock::time_point pendingSince{};
  int endSignal = 0;  // SIGTERM or SIGHUP ended the run
  std::string programOutput;
  Graphics graphics = Graphics::HalfBlocks;
  int cellWidth = 0, cellHeight = 0;  // pixels, 0 when the terminal did not say
  PictureState picture;
  Image raster;
};

void Measure(TerminalState& t) {
  if (!TtySize(t.columns, t.rows)) t.columns = Columns, t.rows = Rows;
}

// The reader's screens need 80x25 cells; a smaller terminal gets a message instead.
bool TooSmall(const TerminalState& t) {
  return t.columns < Columns || t.rows < Rows;
}

void Draw(TerminalState& t, const Frame& frame) {
  std::string out;
  if (TooSmall(t)) {
    if (!t.tooSmall) {
      char text[200];
      std::snprintf(text, sizeof text,
                    "\x1b[?25l\x1b[0m\x1b[2J\x1b[HThe reader needs a terminal of 80x25 characters;"
                    "\r\nthis one is %dx%d. Make it larger to go on.",
                    t.columns, t.rows);
      out = text;
      t.tooSmall = true;
      t.shown = Screen{};
    }
  } else {
    t.tooSmall = false;
    if (frame.state.mode != machine::video::ModeText && t.graphics != Graphics::HalfBlocks) {
      RenderDisplay(frame.state, frame.frame, t.raster);
      EncodePicture(t.graphics, t.raster, t.cellWidth, t.cellHeight, (t.rows - Rows) / 2,
                    (t.columns - Columns) / 2, t.picture, out);
      t.shown = Screen{};  // the cells are drawn in full after the picture
    } else {
      ClearPicture(t.graphics, t.picture, out);
      // Text in 80x25 cells; graphics in half blocks over the largest 4:3 area. Both centred.
      DisplayScreen(frame.state, frame.frame,
                    HalfBlockArea(t.columns, t.rows, t.cellWidth, t.cellHeight), t.next);
      EncodeChanges(t.shown, t.next, t.depth, (t.rows - t.next.rows) / 2,
                    (t.columns - t.next.columns) / 2, out);
      std::swap(t.shown, t.next);
    }
  }
  if (out.empty()) return;
  // Terminals that know synchronized output show the frame at once, not as it arrives.
  WriteAll(t.options.outFd, "\x1b[?2026h" + out + "\x1b[?2026l");
}

void HandleKey(const TerminalState& t, const TermKeyKey& key) {
  if (TooSmall(t)) return;  // the screen the key was meant for is not shown
  for (const PcCode& code : TranslateTermKey(key)) Press(code);
}

// Returns Close when the terminal went away.
PumpResult ReadKeys(TerminalState& t, bool readable) {
  if (readable && termkey_advisereadable(t.keys) == TERMKEY_RES_EOF) return PumpResult::Close;
  TermKeyKey key;
  for (;;) {
    const TermKeyResult result = termkey_getkey(t.keys, &key);
    if (result == TERMKEY_RES_KEY) {
      HandleKey(t, key);
      t.keyPending = false;
      continue;
    }
    if (result == TERMKEY_RES_AGAIN) {
      if (!t.keyPending) t.pendingSince = SteadyClock::now();
      t.keyPending = true;
      if (SteadyClock::now() - t.pendingSince >= std::chrono::milliseconds(EscWaitMs) &&
          termkey_getkey_force(t.keys, &key) == TERMKEY_RES_KEY) {
        HandleKey(t, key);
        t.keyPending = false;
        continue;
      }
    }
    if (result == TERMKEY_RES_EOF) return PumpResult::Close;
    return PumpResult::Continue;
  }
}

PumpResult HandleSignals(TerminalState& t) {
  PumpResult result = PumpResult::Continue;
  unsigned char signals[32];
  ssize_t n;
  while ((n = read(SignalFd(), signals, sizeof signals)) > 0) {
    for (ssize_t i = 0; i < n; ++i) {
      switch (signals[i]) {
        case SIGINT:
          PressCtrlBreak();
          break;
        case SIGTERM:
        case SIGHUP:
          t.endSignal = signals[i];
          return PumpResult::Close;
        case SIGTSTP:
          // Hand the terminal back, stop, and take it again when the shell continues us.
          ReleaseTty();
          raise(SIGSTOP);
          [[fallthrough]];
        case SIGCONT:
          RetakeTty();
          [[fallthrough]];
        case SIGWINCH:
          Measure(t);
          t.shown = Screen{};
          t.picture = PictureState{};
          t.tooSmall = false;
          result = PumpResult::Redraw;
          break;
        default:
          break;
      }
    }
  }
  return result;
}

PumpResult Pump(TerminalState& t, int timeoutMs) {
  if (t.keyPending) timeoutMs = std::min(timeoutMs, EscWaitMs);
  pollfd fds[2] = {{t.options.inFd, POLLIN, 0}, {SignalFd(), POLLIN, 0}};
  if (poll(fds, 2, timeoutMs) < 0) return PumpResult::Continue;
  PumpResult result = PumpResult::Continue;
  if (fds[1].revents & POLLIN) result = HandleSignals(t);
  if (result == PumpResult::Close) return result;
  if ((fds[0].revents & (POLLHUP | POLLERR)) && !(fds[0].revents & POLLIN))
    return PumpResult::Close;
  if (ReadKeys(t, (fds[0].revents & POLLIN) != 0) == PumpResult::Close) return PumpResult::Close;
  return result;
}

// Asks the terminal what images it shows and how large its cells are. Keys typed meanwhile
// go to the key parser.
void Probe(TerminalState& t) {
  if (t.options.graphics) {
    t.graphics = *t.options.graphics;
  } else {
    WriteAll(t.options.outFd, GraphicsQuery);
    std::string replies;
    ProbeResult result;
    const auto end = SteadyClock::now() + std::chrono::milliseconds(ProbeWaitMs);
    while (!result.complete && SteadyClock::now() < end) {
      pollfd fd{t.options.inFd, POLLIN, 0};
      if (poll(&fd, 1, 20) <= 0) continue;
      char buffer[512];
      const ssize_t n = read(t.options.inFd, buffer, sizeof buffer);
      if (n <= 0) break;
      replies.append(buffer, static_cast<size_t>(n));
      result = ParseProbeReplies(replies);
    }
    result = ParseProbeReplies(replies);
    if (!result.other.empty()) termkey_push_bytes(t.keys, result.other.data(), result.other.size());
    t.graphics = result.graphics;
    t.cellWidth = result.cellWidth;
    t.cellHeight = result.cellHeight;
  }
  if (t.cellWidth == 0) {
    winsize size{};
    if (ioctl(t.options.outFd, TIOCGWINSZ, &size) == 0 && size.ws_col && size.ws_row) {
      t.cellWidth = size.ws_xpixel / size.ws_col;
      t.cellHeight = size.ws_ypixel / size.ws_row;
    }
  }
  // A sixel picture sized without knowing the cells could run off the screen.
  if (t.graphics == Graphics::Sixel && (t.cellWidth == 0 || t.cellHeight == 0))
    t.graphics = Graphics::HalfBlocks;
}

}  // namespace

int RunTerminal(const machine::Config& config, const std::function<void()>& program,
                const TerminalOptions& options) {
  std::string error;
  if (!isatty(options.outFd) || !OpenTty(options.inFd, options.outFd, &error)) {
    std::fprintf(
        stderr,
        "quandrelle: the terminal display needs a terminal on standard input and output%s%s\n",
        error.empty() ? "" : ": ", error.c_str());
    return 1;
  }
  TerminalState t{options};
  if (options.depth) {
    t.depth = *options.depth;
  } else {
    const char* term = std::getenv("TERM");
    t.depth = DetectColourDepth(std::getenv("COLORTERM"), term, TerminfoDirectColour(term));
  }
  t.keys = termkey_new(options.inFd, TERMKEY_FLAG_NOTERMIOS | TERMKEY_FLAG_UTF8);
  if (!t.keys) {
    CloseTty();
    std::fprintf(stderr, "quandrelle: cannot read keys from the terminal\n");
    return 1;
  }
  termkey_set_waittime(t.keys, EscWaitMs);
  Measure(t);
  Probe(t);

  Display display;
  display.draw = [&t](const Frame& frame) { Draw(t, frame); };
  display.pump = [&t](int timeoutMs) { return Pump(t, timeoutMs); };
  display.wake = [] { WakeTty(); };
  display.tone = [&options, sounding = false](uint32_t hz) mutable {
    // The speaker's beep is the terminal's bell, once as a tone starts.
    if (hz != 0 && !sounding) WriteAll(options.outFd, "\a");
    sounding = hz != 0;
  };
  display.stdoutEcho = [&t](std::string_view bytes) {
    if (t.programOutput.size() < StdoutKeep)
      t.programOutput.append(bytes.substr(0, StdoutKeep - t.programOutput.size()));
  };
  const auto giveBack = [&t] {
    termkey_destroy(t.keys);
    t.keys = nullptr;
    CloseTty();
    // On the shell's screen, after ours is gone.
    WriteAll(t.options.outFd, ConsoleTextForHost(t.programOutput));
  };
  display.hide = [] { ReleaseTty(); };

  const int code = Present(config, program, display, giveBack);
  giveBack();
  if (t.endSignal != 0) {
    std::fflush(stdout);
    signal(t.endSignal, SIG_DFL);
    raise(t.endSignal);
  }
  return code;
}

}  // namespace frontend
