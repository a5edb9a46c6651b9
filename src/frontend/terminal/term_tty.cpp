// Terminal modes and the signals that restore them.
#include "frontend/terminal/term_tty.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace frontend::terminal {

// Switches the terminal between its own modes and raw input on the alternate screen, with state
// shared by the functions and the signal handlers. OpenTty saves the modes, makes the pipe and
// takes the terminal before it installs handlers; CloseTty undoes this. Ordinary signals become
// bytes in the pipe for a poll loop to read, while fatal ones give the terminal back inside the
// handler and then end the process.
const char RestoreSequence[] = "\x1b[0m\x1b[0 q\x1b[?25h\x1b[?1l\x1b>\x1b[?1049l";
const char EnterSequence[] = "\x1b[?1049h\x1b[?25l\x1b[0m\x1b[H";

namespace {

// Everything a signal handler may touch: plain values set before the handlers exist.
int InFd = -1, OutFd = -1;
termios Saved{};
// Open means that the pipe and handlers are in place, Taken that the terminal is in our modes.
// Between ReleaseTty and RetakeTty just Open is set.
volatile sig_atomic_t Open = 0, Taken = 0;
int Pipe[2] = {-1, -1};

constexpr int Forwarded[] = {SIGINT, SIGTERM, SIGHUP, SIGTSTP, SIGCONT, SIGWINCH};
constexpr int Fatal[] = {SIGABRT, SIGBUS, SIGFPE, SIGILL,
#if !defined(__SANITIZE_ADDRESS__)
                         SIGSEGV,  // the sanitizer reports these itself
#endif
                         SIGQUIT};
struct sigaction OldForwarded[sizeof Forwarded / sizeof *Forwarded];
struct sigaction OldFatal[sizeof Fatal / sizeof *Fatal];

void Give() {
  if (!Taken) return;
  Taken = 0;
  (void)!write(OutFd, RestoreSequence, sizeof RestoreSequence - 1);
  tcsetattr(InFd, TCSADRAIN, &Saved);
}

// Output flags stay as saved; just input, echo and character size change.
void Take() {
  if (Taken) return;
  termios raw = Saved;
  raw.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  raw.c_lflag &= ~(ECHO | ECHONL | ICANON | IEXTEN);
  raw.c_lflag |= ISIG;  // Ctrl-C is the PC's Ctrl-Break, Ctrl-Z suspends
  // ISIG would otherwise let the quit key raise SIGQUIT.
  raw.c_cc[VQUIT] = _POSIX_VDISABLE;
  raw.c_cflag &= ~(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  tcsetattr(InFd, TCSADRAIN, &raw);
  (void)!write(OutFd, EnterSequence, sizeof EnterSequence - 1);
  Taken = 1;
}

void OnForwarded(int signal) {
  // The write may change errno under the code that was interrupted.
  const int saved = errno;
  const unsigned char byte = static_cast<unsigned char>(signal);
  (void)!write(Pipe[1], &byte, 1);
  errno = saved;
}

// The signal is blocked while its handler runs, so the raised one takes effect on return, with the
// default action.
void OnFatal(int signal) {
  Give();
  ::signal(signal, SIG_DFL);
  raise(signal);
}

}  // namespace

bool OpenTty(int inFd, int outFd, std::string* error) {
  // Without this, our own handlers would be saved as the old ones.
  if (Open) CloseTty();
  if (tcgetattr(inFd, &Saved) != 0) {
    if (error) *error = "standard input is not a terminal";
    return false;
  }
  // Non-blocking, so that a full pipe cannot hang a handler and a reader can drain it until empty.
  if (pipe2(Pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    if (error) *error = std::string("cannot make a pipe: ") + std::strerror(errno);
    return false;
  }
  InFd = inFd;
  OutFd = outFd;
  Take();
  Open = 1;
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_handler = OnForwarded;
  // Interrupted reads and writes resume, but poll still returns early with EINTR.
  action.sa_flags = SA_RESTART;
  for (size_t i = 0; i < std::size(Forwarded); ++i)
    sigaction(Forwarded[i], &action, &OldForwarded[i]);
  action.sa_handler = OnFatal;
  action.sa_flags = SA_RESETHAND;
  for (size_t i = 0; i < std::size(Fatal); ++i) sigaction(Fatal[i], &action, &OldFatal[i]);
  return true;
}

void CloseTty() {
  if (!Open) return;
  Give();
  for (size_t i = 0; i < std::size(Forwarded); ++i)
    sigaction(Forwarded[i], &OldForwarded[i], nullptr);
  for (size_t i = 0; i < std::size(Fatal); ++i) sigaction(Fatal[i], &OldFatal[i], nullptr);
  // The handlers are gone by now, so none can write to a closed pipe.
  Open = 0;
  close(Pipe[0]);
  close(Pipe[1]);
  Pipe[0] = Pipe[1] = -1;
}

// The handlers and the pipe stay, so SIGCONT is still noticed.
void ReleaseTty() {
  if (Open) Give();
}

void RetakeTty() {
  if (!Open) return;
  // The shell may have changed the modes while we were stopped; ours start from its.
  tcgetattr(InFd, &Saved);
  Take();
}

int SignalFd() {
  return Pipe[0];
}

void WakeTty() {
  const unsigned char zero = 0;
  if (Open) (void)!write(Pipe[1], &zero, 1);
}

bool TtySize(int& columns, int& rows) {
  winsize size{};
  // On failure the caller's values are left untouched.
  if (ioctl(OutFd, TIOCGWINSZ, &size) != 0 || size.ws_col == 0) return false;
  columns = size.ws_col;
  rows = size.ws_row;
  return true;
}

bool WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace frontend::terminal
