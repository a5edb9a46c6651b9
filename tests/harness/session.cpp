/*
 * A program runs on a thread of its own, and control passes between it and the test one key wait
 * at a time. The machine's key-wait callback parks the program and marks it Waiting; Press injects
 * a key, marks it Running and blocks until the next wait or the end. lock_ guards the phase, the
 * resume and stop flags, the exit code and the captured output. The display is read without it, so
 * only while the program is parked or over. The temporary directories tests work in are made here
 * too.
 */
#include "harness/session.h"

#include <fstream>
#include <random>

#include "machine/host/keyboard.h"
#include "machine/host/run.h"
#include "machine/keyboard.h"
#include "shell/startup.h"

namespace harness {

namespace {
// The code given to StopRun when a session is destroyed before its program has ended.
constexpr int StoppedByTest = -2;
}

Session::Session(SessionOptions options) : options_(std::move(options)) {
  if (!options_.program) options_.program = shell::ProgramMain;
}

// resume_ is set along with stop_ because a parked program waits for resume_ alone; once awake it
// sees stop_ and calls StopRun. The join is needed since the thread uses this object.
Session::~Session() {
  if (!started_) return;
  {
    std::lock_guard guard(lock_);
    stop_ = true;
    resume_ = true;
  }
  signal_.notify_all();
  thread_.join();
}

void Session::Wait() {
  std::unique_lock guard(lock_);
  signal_.wait(guard, [this] { return phase_ != Phase::Running; });
}

bool Session::RunUntilKeyWait() {
  if (!started_) {
    started_ = true;
    thread_ = std::thread([this] {
      machine::Config config;
      config.directory = options_.directory;
      config.heapBytes = options_.heapBytes;
      config.dosMajor = options_.dosMajor;
      machine::Host host;
      host.stdoutEcho = [this](std::string_view bytes) {
        std::lock_guard guard(lock_);
        stdout_.append(bytes);
      };
      host.keyWait = [this] {
        std::unique_lock guard(lock_);
        phase_ = Phase::Waiting;
        signal_.notify_all();
        signal_.wait(guard, [this] { return resume_; });
        // Used up here, so that one Press releases one wait.
        resume_ = false;
        phase_ = Phase::Running;
        if (stop_) {
          // lock_ is not recursive and this thread takes it again to store the exit code, so it is
          // let go before StopRun.
          guard.unlock();
          machine::StopRun(StoppedByTest);
        }
      };
      const int code = machine::Run(config, host, options_.program);
      std::lock_guard guard(lock_);
      exitCode_ = code;
      phase_ = Phase::Ended;
      signal_.notify_all();
    });
  }
  Wait();
  std::lock_guard guard(lock_);
  return phase_ == Phase::Waiting;
}

bool Session::Press(uint16_t code) {
  if (!started_) RunUntilKeyWait();
  {
    std::lock_guard guard(lock_);
    if (phase_ == Phase::Ended) return false;
    machine::keyboard::Inject(code);
    resume_ = true;
    // Set here, not left to the callback: Wait could otherwise see the old Waiting phase before
    // the program thread wakes, and return at once.
    phase_ = Phase::Running;
  }
  signal_.notify_all();
  Wait();
  std::lock_guard guard(lock_);
  return phase_ == Phase::Waiting;
}

bool Session::Ended() const {
  std::lock_guard guard(lock_);
  return phase_ == Phase::Ended;
}

int Session::ExitCode() const {
  std::lock_guard guard(lock_);
  return exitCode_;
}

std::string Session::Stdout() const {
  std::lock_guard guard(lock_);
  return stdout_;
}

const machine::video::State& Session::Video() const {
  return machine::video::Current();
}

// A cell is two bytes, character then attribute, 80 cells to a row: row 2, column 1 is at (80 + 0)
// * 2 = 160, its attribute at 161.
uint8_t Session::Char(int row, int column) const {
  return Video().text[((row - 1) * 80 + (column - 1)) * 2];
}

uint8_t Session::Attr(int row, int column) const {
  return Video().text[((row - 1) * 80 + (column - 1)) * 2 + 1];
}

std::string Session::Row(int row) const {
  std::string text;
  for (int column = 1; column <= 80; ++column) text += static_cast<char>(Char(row, column));
  return text;
}

frontend::Image Session::Screen(uint64_t frame) const {
  frontend::Image image;
  frontend::RenderDisplay(Video(), frame, image);
  return image;
}

TempDir::TempDir() {
  std::random_device seed;
  path_ = std::filesystem::temp_directory_path() /
          ("qdr-test-" + std::to_string(seed()) + "-" + std::to_string(seed()));
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  std::error_code ec;
  // Owner rights come back first, so that a directory a test made read-only can still be emptied.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
  std::filesystem::remove_all(path_, ec);
}

void TempDir::Write(const std::string& name, const std::string& bytes) const {
  std::ofstream(path_ / name, std::ios::binary) << bytes;
}

std::string TempDir::Read(const std::string& name) const {
  std::ifstream in(path_ / name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::filesystem::path SampleIssueDir() {
  // Each test process gets a copy of its own: an artwork launch renames the viewer's file
  // while it runs, and tests run side by side.
  static const TempDir copy;
  // Runs once per process: a missing or failed file gives the empty path to later calls too.
  static const std::filesystem::path dir = [] {
    const std::filesystem::path built = std::filesystem::path(QDR_BINARY_DIR) / "issue";
    std::error_code ec;
    if (!std::filesystem::exists(built / "QDR7.DAT", ec)) return std::filesystem::path();
    for (int n = 1; n <= 7; ++n) {
      const std::string name = "QDR" + std::to_string(n) + ".DAT";
      std::filesystem::copy_file(built / name, copy.path() / name, ec);
      if (ec) return std::filesystem::path();
    }
    return copy.path();
  }();
  return dir;
}

}  // namespace harness
