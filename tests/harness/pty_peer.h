// A pseudo-terminal whose far side is a libvterm terminal: what a frontend writes to the
// near side shows in the peer's cells; keys typed into the far side reach the frontend.
#pragma once

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "harness/vterm_peer.h"

namespace harness {

class PtyPeer {
 public:
  // `cellWidth` x `cellHeight`: the pixel size of a cell the terminal reports, 0 for none.
  PtyPeer(int rows, int columns, int cellWidth = 0, int cellHeight = 0);
  ~PtyPeer();
  PtyPeer(const PtyPeer&) = delete;
  PtyPeer& operator=(const PtyPeer&) = delete;

  int Near() const { return near_; }  // the terminal side a frontend uses
  int Far() const { return far_; }
  // Types bytes as the terminal's keyboard would.
  void Type(const std::string& bytes);
  // Feeds what has arrived to the peer until `done` holds or the time is up; false then.
  bool WaitFor(const std::function<bool(const VtermPeer&)>& done,
               std::chrono::milliseconds limit = std::chrono::seconds(10));
  void Resize(int rows, int columns);
  // Closes the terminal's side, as a terminal window that is closed does.
  void HangUp();
  // Everything that arrived so far, fed to the peer.
  void Drain();
  // Drains until nothing more has arrived for a while (the writer has finished).
  void Settle(std::chrono::milliseconds quiet = std::chrono::milliseconds(150));
  VtermPeer& Peer() { return peer_; }
  // From now on, everything drained is also kept here (for escape sequences libvterm does
  // not show, such as images).
  void Keep() { keep_ = true; }
  std::string& Kept() { return kept_; }

  // Runs QDR_BINARY_DIR/program in `directory` with this terminal as its controlling
  // terminal (standard input, output and error); returns its process id.
  int Spawn(const std::string& program, const std::vector<std::string>& args,
            const std::string& directory, const std::vector<std::string>& environment);

  // Starts a reader that copies the far side into a buffer (so writers never block).
  void StartReading();
  void StopReading();

 private:
  int near_ = -1, far_ = -1;
  VtermPeer peer_;
  std::mutex lock_;
  std::string arrived_, kept_;
  bool keep_ = false;
  std::thread reader_;
  bool stop_ = false;
};

}  // namespace harness
