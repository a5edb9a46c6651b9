// The pseudo-terminal, its reader thread and the child it can run.
#include "harness/pty_peer.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <stdexcept>

namespace harness {

// The size is set as the terminal is made, so a child sees it from its first look. The pixel
// fields hold the whole window, not a cell: 80 columns of 8 pixels give 640.
PtyPeer::PtyPeer(int rows, int columns, int cellWidth, int cellHeight) : peer_(rows, columns) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  size.ws_xpixel = static_cast<unsigned short>(columns * cellWidth);
  size.ws_ypixel = static_cast<unsigned short>(rows * cellHeight);
  if (openpty(&far_, &near_, nullptr, nullptr, &size) != 0) throw std::runtime_error("openpty");
  // Close-on-exec keeps these two descriptors out of executed programs. The copies dup2 makes in
  // Spawn do not inherit the flag, so 0, 1 and 2 stay open there.
  fcntl(far_, F_SETFD, FD_CLOEXEC);
  fcntl(near_, F_SETFD, FD_CLOEXEC);
  StartReading();
}

// The reader is joined before far_ is closed; otherwise it could poll a descriptor number that is
// closed or already reused.
PtyPeer::~PtyPeer() {
  StopReading();
  close(near_);
  if (far_ >= 0) close(far_);
}

void PtyPeer::HangUp() {
  StopReading();
  if (far_ >= 0) close(far_);
  // The -1 tells the destructor that this side is closed already.
  far_ = -1;
}

void PtyPeer::StartReading() {
  stop_ = false;
  reader_ = std::thread([this] {
    char buffer[65536];
    for (;;) {
      {
        std::lock_guard guard(lock_);
        if (stop_) return;
      }
      pollfd fd{far_, POLLIN, 0};
      // The 20 ms timeout bounds how long StopReading waits in join, since stop_ is looked at only
      // between polls.
      if (poll(&fd, 1, 20) <= 0) continue;
      const ssize_t n = read(far_, buffer, sizeof buffer);
      if (n <= 0) continue;
      std::lock_guard guard(lock_);
      arrived_.append(buffer, static_cast<size_t>(n));
    }
  });
}

void PtyPeer::StopReading() {
  {
    std::lock_guard guard(lock_);
    stop_ = true;
  }
  if (reader_.joinable()) reader_.join();
}

int PtyPeer::Spawn(const std::string& program, const std::vector<std::string>& args,
                   const std::string& directory, const std::vector<std::string>& environment) {
  // Everything the child needs is made before the fork: it only calls what is safe there.
  const std::string path = std::string(QDR_BINARY_DIR) + "/" + program;
  std::vector<std::string> argStore{path};
  argStore.insert(argStore.end(), args.begin(), args.end());
  std::vector<char*> argv, envp;
  for (auto& a : argStore) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> envStore = environment;
  for (auto& e : envStore) envp.push_back(e.data());
  envp.push_back(nullptr);
  const int nearFd = near_;
  const pid_t pid = fork();
  if (pid == 0) {
    // A new session has no controlling terminal, which TIOCSCTTY needs before it can give the
    // child this one.
    setsid();
    ioctl(nearFd, TIOCSCTTY, 0);
    dup2(nearFd, 0);
    dup2(nearFd, 1);
    dup2(nearFd, 2);
    if (chdir(directory.c_str()) != 0) _exit(126);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  return pid;
}

void PtyPeer::Type(const std::string& bytes) {
  (void)!write(far_, bytes.data(), bytes.size());
}

// Swapping the buffer out keeps the lock short. peer_ and kept_ are used without the lock, so this
// and the methods that call it belong on one thread.
void PtyPeer::Drain() {
  std::string bytes;
  {
    std::lock_guard guard(lock_);
    bytes.swap(arrived_);
  }
  if (keep_) kept_ += bytes;
  peer_.Feed(bytes);
  // A real terminal answers what it is asked.
  const std::string answers = peer_.TakeAnswers();
  if (!answers.empty()) Type(answers);
}

// Each arrival restarts the quiet time: with 150 ms, bytes seen at 0 and at 100 ms let this return
// at about 250 ms.
void PtyPeer::Settle(std::chrono::milliseconds quiet) {
  auto lastArrival = std::chrono::steady_clock::now();
  for (;;) {
    bool arrived;
    {
      std::lock_guard guard(lock_);
      // Must be read before Drain, which empties the buffer.
      arrived = !arrived_.empty();
    }
    Drain();
    const auto now = std::chrono::steady_clock::now();
    if (arrived) lastArrival = now;
    if (now - lastArrival >= quiet) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// The condition is tested after a drain and before the clock, so even a limit of 0 gives it one
// try.
bool PtyPeer::WaitFor(const std::function<bool(const VtermPeer&)>& done,
                      std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  for (;;) {
    Drain();
    if (done(peer_)) return true;
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

void PtyPeer::Resize(int rows, int columns) {
  // Output made for the old size is fed first. The ioctl comes last because it signals the change
  // to the foreground program, whose redraw must meet a peer of the new size.
  Drain();
  peer_.Resize(rows, columns);
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  ioctl(far_, TIOCSWINSZ, &size);
}

}  // namespace harness
