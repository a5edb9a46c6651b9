// The quit question: a small box with a shadow on the text screen, a drawn panel over a
// scene; only Y or y answers yes.
#include "shell/quit.h"

#include "machine/graphics/graph.h"
#include "machine/heap.h"
#include "machine/video.h"
#include "shell/menus.h"
#include "textscreen/textscreen.h"
#include "ui/drawing.h"
#include "ui/fatal.h"

namespace shell {

namespace {

constexpr textscreen::KeyCode KeyY = 0x1559, Key_y = 0x1579, KeyN = 0x314E, Key_n = 0x316E;

bool IsYes(textscreen::KeyCode key) {
  return key == KeyY || key == Key_y;
}
bool IsYesOrNo(textscreen::KeyCode key) {
  return IsYes(key) || key == KeyN || key == Key_n;
}

// The shadow only darkens: the characters under it stay.
void SetAttribute(int row, int column, uint8_t attribute) {
  machine::video::TextMemory()[((row - 1) * 80 + (column - 1)) * 2 + 1] = attribute;
}

bool AskQuitOnText() {
  uint8_t* saved = nullptr;
  if (!textscreen::SaveScreenRect(26, 12, 46, 16, true, saved)) ui::FatalNoMemory();
  textscreen::NormalCursor();
  textscreen::MoveCursor(41, 13);
  ui::DrawBox(26, 12, 43, 14);
  ui::PutText("Quit to DOS? N", 13, 28, 0x7F);
  for (int column = 28; column <= 44; ++column) SetAttribute(15, column, 0x07);
  SetAttribute(14, 44, 0x07);
  SetAttribute(13, 44, 0x07);
  textscreen::KeyCode key;
  do {
    key = textscreen::ReadKeyCode();
  } while (!IsYesOrNo(key) && key != textscreen::KeyEnter && key != textscreen::KeyEsc);
  textscreen::RestoreScreenRect(26, 12, 46, 16, true, saved);
  textscreen::HideCursor();
  return IsYes(key);
}

// Without room for the panel's background the question is still asked (after the popup's
// 100 Hz beep); a no then draws the scene and the labels again.
bool AskQuitOnScene() {
  graphics::SetTextStyle(graphics::DefaultFont, graphics::HorizDir, 2);
  const uint32_t size = graphics::ImageSize(235, 195, 485, 225);
  uint8_t* saved = nullptr;
  if (size != 0 && size <= machine::heap::MaxAvail()) {
    saved = static_cast<uint8_t*>(machine::heap::GetMem(size));
  }
  if (saved != nullptr) {
    graphics::GetImage(235, 195, 485, 225, saved);
  } else {
    BeepNoRoom();
  }
  graphics::SetFillStyle(graphics::SolidFill, 15);
  graphics::Bar(235, 195, 485, 225);
  graphics::SetFillStyle(graphics::SolidFill, 7);
  graphics::Bar(240, 200, 480, 220);
  ui::PutText("Quit to DOS?", 202, 260, 15);
  textscreen::KeyCode key;
  do {
    key = textscreen::ReadKeyCode();
  } while (!IsYesOrNo(key));
  if (saved != nullptr) {
    graphics::PutImage(235, 195, saved, graphics::CopyPut);
    machine::heap::FreeMem(saved, size);
  } else if (!IsYes(key)) {
    RedrawSceneAndLabels();
  }
  return IsYes(key);
}

}  // namespace

bool AskQuit() {
  return ui::TextModeActive ? AskQuitOnText() : AskQuitOnScene();
}

}  // namespace shell
