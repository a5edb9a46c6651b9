// The item popup of a category: what it covers is saved, its items are browsed, Enter opens
// the article or the picture, and Esc puts back what was under it.
#include "launch/artwork.h"
#include "machine/graphics/graph.h"
#include "machine/heap.h"
#include "reader/viewer.h"
#include "shell/highlight.h"
#include "shell/menu_tables.h"
#include "shell/menus.h"
#include "ui/drawing.h"
#include "ui/fatal.h"

namespace shell {

namespace {

// Text screen: the box's cells. Graphics screen: the frame's pixels.
constexpr uint8_t BoxLeft = 25, BoxTop = 5, BoxRight = 55;
constexpr int FrameLeft = 280, FrameTop = 90, FrameRight = 600;

// What lies under the open popup; image stays null when the heap could not hold it.
struct PopupImage {
  uint8_t* image = nullptr;
  uint32_t size = 0;
};
PopupImage Saved;

// Chosen when the popup opens, from the screen it opens on.
struct PopupStyle {
  int pitch, left;
  uint8_t normal, highlighted;
};
PopupStyle Style{1, 7, 0x78, 0x7F};

uint8_t CurrentItem = 1;   // the highlighted item
uint8_t PreviousItem = 1;  // the item highlighted before the last key

uint8_t BoxBottom(uint8_t n) {
  return static_cast<uint8_t>(n + 6);
}
int FrameBottom(uint8_t n) {
  return 17 * n + 110;
}

void DrawFrame(uint8_t n) {
  graphics::SetFillStyle(graphics::SolidFill, 15);
  graphics::Bar(FrameLeft, FrameTop, FrameRight, FrameBottom(n));
  graphics::SetFillStyle(graphics::SolidFill, 0);
  graphics::Bar(FrameLeft + 5, FrameTop + 5, FrameRight - 5, FrameBottom(n) - 5);
}

void DrawItem(uint8_t c, uint8_t i, bool highlighted) {
  ui::PutText(ItemTitleOf(c, i), static_cast<int16_t>((i + 5) * Style.pitch),
              static_cast<int16_t>(Style.left + 22),
              highlighted ? Style.highlighted : Style.normal);
}

void DrawAllItems(uint8_t c) {
  for (uint8_t i = 1; i <= ItemCount[c]; ++i) DrawItem(c, i, false);
}

// Saves what the popup will cover; on the graphics screen a 100 Hz beep says that the heap
// had no room for the pixels, and the popup opens anyway.
void SaveUnderPopup(uint8_t n) {
  Saved = {};
  if (ui::TextModeActive) {
    if (!textscreen::SaveScreenRect(BoxLeft, BoxTop, BoxRight, BoxBottom(n), true, Saved.image)) {
      ui::FatalNoMemory();
    }
    return;
  }
  const uint32_t size = graphics::ImageSize(FrameLeft, FrameTop, FrameRight, FrameBottom(n));
  if (size != 0 && size <= machine::heap::MaxAvail()) {
    Saved.image = static_cast<uint8_t*>(machine::heap::GetMem(size));
  }
  if (Saved.image != nullptr) {
    Saved.size = size;
    graphics::GetImage(FrameLeft, FrameTop, FrameRight, FrameBottom(n), Saved.image);
  } else {
    BeepNoRoom();
  }
  DrawFrame(n);
}

// Puts back what the popup covered. A graphics popup that could not be saved leaves the
// scene to be drawn again, with the labels over it.
void RestoreUnderPopup(uint8_t n) {
  if (ui::TextModeActive) {
    textscreen::RestoreScreenRect(BoxLeft, BoxTop, BoxRight, BoxBottom(n), true, Saved.image);
  } else if (Saved.image != nullptr) {
    graphics::PutImage(FrameLeft, FrameTop, Saved.image, graphics::CopyPut);
    machine::heap::FreeMem(Saved.image, Saved.size);
  } else {
    RedrawSceneAndLabels();
  }
  Saved = {};
}

// Enter on item CurrentItem: the article, or for Artwork the picture viewer. Both come back
// with a RIP interface's scene drawn again, and the menu goes over it here.
void OpenCurrentItem(uint8_t c) {
  if (c == ArtworkCategory) {
    launch::LaunchArtworkViewer(CurrentItem);
  } else {
    reader::ShowArticle(ArticleTable[c][CurrentItem], ui::CurrentInterface);
  }
  if (!ui::TextModeActive) RedrawMenuScreen(c);
}

}  // namespace

void RedrawMenuScreen(uint8_t c) {
  DrawAllLabels();
  DrawFrame(ItemCount[c]);
  DrawAllItems(c);
}

void RunItemMenu(uint8_t c) {
  const uint8_t n = ItemCount[c];
  SaveUnderPopup(n);
  Style = ui::TextModeActive ? PopupStyle{1, 7, 0x78, 0x7F} : PopupStyle{17, 280, 7, 15};
  if (ui::TextModeActive) ui::DrawBox(BoxLeft, BoxTop, BoxRight, BoxBottom(n));
  DrawAllItems(c);
  CurrentItem = 1;
  PreviousItem = 1;
  do {
    DrawItem(c, PreviousItem, false);
    DrawItem(c, CurrentItem, true);
    LastKey = textscreen::ReadKeyCode();
    PreviousItem = CurrentItem;
    switch (LastKey) {
      case textscreen::KeyF1:
        RunHelpSequence();
        if (!ui::TextModeActive) RedrawMenuScreen(c);
        break;
      case textscreen::KeyUp:
      case textscreen::KeyLeft:
      case textscreen::KeyDown:
      case textscreen::KeyRight:
        CurrentItem = StepHighlight(CurrentItem, n, LastKey);
        break;
      case textscreen::KeyEnter:
        OpenCurrentItem(c);
        break;
      default:
        break;
    }
  } while (LastKey != textscreen::KeyEsc);
  RestoreUnderPopup(n);
}

}  // namespace shell
