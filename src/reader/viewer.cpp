// The article viewer's entry and exit: the display taken over and handed back, the
// palette saved and put back, and the article or the rolling text in between.
#include "reader/viewer.h"

#include "reader/article_view.h"
#include "reader/rolling_text.h"
#include "rip/vga.h"
#include "textscreen/screens.h"
#include "textscreen/textscreen.h"
#include "ui/drawing.h"
#include "ui/fatal.h"

namespace reader {

void ShowArticle(ArticleLocator locator, ui::InterfaceNo interface) {
  using textscreen::ScreenColumns;
  using textscreen::ScreenRows;
  const bool textMode = ui::TextModeActive;
  uint8_t* savedScreen = nullptr;
  if (textMode) {
    if (!textscreen::SaveScreenRect(1, 1, ScreenColumns, ScreenRows, true, savedScreen)) {
      ui::FatalNoMemory();
    }
  } else {
    ui::LeaveGraphics();
  }
  textscreen::HideCursor();
  textscreen::ShowScreenImage(textscreen::ReaderFrameScreen);
  rip::DacPalette savedPalette;
  rip::GetDacBlock(0, 256, savedPalette.data());

  if (locator == ScrollTextLocator) {
    ShowScrollText();
  } else {
    BrowseArticle(locator);
  }

  rip::SetDacBlock(0, 256, savedPalette.data());
  ui::TextModeActive = textMode;
  if (textMode) {
    textscreen::RestoreScreenRect(1, 1, ScreenColumns, ScreenRows, true, savedScreen);
  } else {
    ui::ShowInterfaceScene(interface, false);
  }
}

}  // namespace reader
