// The artwork launch: the picture viewer runs as "temp.exe" with the reader
// swapped out, and the reader's screen comes back as it was.
#include "launch/artwork.h"

#include <string>

#include "launch/swap_engine.h"
#include "launch/swap_space.h"
#include "launch/viewer_token.h"
#include "machine/dos.h"
#include "machine/graphics/graph.h"
#include "machine/machine.h"
#include "textscreen/textscreen.h"
#include "ui/drawing.h"
#include "ui/fatal.h"
#include "ui/state.h"

namespace launch {

namespace {

uint8_t* ArtworkSaveBuffer = nullptr;
constexpr const char* ViewerFile = "qdr1.DAT";
constexpr const char* ViewerRunName = "temp.exe";

void RenameOrStop(const char* from, const char* to) {
  if (uint16_t e = machine::dos::Rename(from, to)) machine::RunError(e);
}

}  // namespace

void LaunchArtworkViewer(int item) {
  using textscreen::ScreenColumns;
  using textscreen::ScreenRows;
  if (ui::TextModeActive &&
      !textscreen::SaveScreenRect(1, 1, ScreenColumns, ScreenRows, true, ArtworkSaveBuffer)) {
    ui::FatalNoMemory();
  }
  const std::string picture = item == 1 ? "qdr2.DAT" : "qdr3.DAT";
  UseExpandedMemory = true;
  SetSwapMessages(false);
  // Text mode comes back, but the flag stays false: the scene must be drawn again.
  if (!ui::TextModeActive) graphics::CloseGraph();

  RenameOrStop(ViewerFile, ViewerRunName);
  {
    // A window closed while the picture is up must not leave the issue without its viewer.
    machine::HostStopGuard restoreName([] { machine::dos::Rename(ViewerRunName, ViewerFile); });
    const std::string command =
        std::string(ViewerRunName) + " " + picture + " " + std::string(ViewerToken);
    RunSwapped(command, true, "SWAP.QDR");
  }
  RenameOrStop(ViewerRunName, ViewerFile);

  if (ui::TextModeActive) {
    textscreen::HideCursor();
    textscreen::RestoreScreenRect(1, 1, ScreenColumns, ScreenRows, true, ArtworkSaveBuffer);
  } else {
    ui::ShowInterfaceScene(ui::CurrentInterface, false);
  }
}

}  // namespace launch
