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

namespace {

// The display taken over for `body` and handed back.
template <typename Body>
void InViewer(ui::InterfaceNo interface, const Body& body) {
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

  body();

  rip::SetDacBlock(0, 256, savedPalette.data());
  ui::TextModeActive = textMode;
  if (textMode) {
    textscreen::RestoreScreenRect(1, 1, ScreenColumns, ScreenRows, true, savedScreen);
  } else {
    ui::ShowInterfaceScene(interface, false);
  }
}

}  // namespace

void ShowArticle(ArticleLocator locator, ui::InterfaceNo interface) {
  InViewer(interface, [locator] {
    if (locator == ScrollTextLocator) {
      ShowScrollText();
    } else {
      BrowseArticle(locator);
    }
  });
}

void ShowArticleText(ArticleLocator locator, const ArticleText& article,
                     ui::InterfaceNo interface) {
  InViewer(interface, [&] { BrowseArticleText(locator, article); });
}

}  // namespace reader
