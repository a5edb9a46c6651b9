// The save question, the file, and the boxes that report the outcome.
#include "reader/save_article.h"

#include <string>

#include "machine/dos.h"
#include "machine/machine.h"
#include "reader/save_name.h"
#include "textscreen/files.h"
#include "textscreen/strings.h"
#include "ui/drawing.h"
#include "ui/fatal.h"

namespace reader {

namespace dos = machine::dos;

namespace {

constexpr uint8_t BoxAttribute = 0x7F;
constexpr uint8_t BoxLeft = 26, BoxTop = 12, BoxBottom = 14, TextRow = 13, TextColumn = 28;
constexpr std::string_view CannotSaveText = "Article cannot be saved under that name!";

// A message in a box that leaves one blank column after the text, until any key.
void ShowSaveMessage(const std::string& text, textscreen::KeyCode& key) {
  const auto right = static_cast<uint8_t>(TextColumn + text.size() + 1);
  uint8_t* saved = nullptr;
  if (!textscreen::SaveScreenRect(BoxLeft, BoxTop, right, BoxBottom, true, saved)) {
    ui::FatalNoMemory();
  }
  ui::DrawBox(BoxLeft, BoxTop, right, BoxBottom);
  textscreen::ScreenWrite(text, TextRow, TextColumn, BoxAttribute);
  key = textscreen::ReadKeyCode();
  if (key == textscreen::KeyEsc) key = textscreen::KeyEnter;  // Esc closes the box, not the viewer
  textscreen::RestoreScreenRect(BoxLeft, BoxTop, right, BoxBottom, true, saved);
}

void Check(uint16_t error, machine::SourceSite where = machine::SourceSite::current()) {
  if (error) machine::RunError(error, where);
}

// Every slot from 1 to lineCount, trailing codes 0..32 dropped, each line ended by CR LF.
std::string FileText(const ArticleText& article) {
  std::string text;
  for (int n = 1; n <= article.lineCount; ++n) {
    text += textscreen::TrimRight(article.lines[n]);
    text += "\r\n";
  }
  return text;
}

}  // namespace

bool AskSaveArticle() {
  uint8_t* saved = nullptr;
  if (!textscreen::SaveScreenRect(26, 12, 56, 16, true, saved)) ui::FatalNoMemory();
  textscreen::NormalCursor();
  textscreen::MoveCursor(50, 13);  // on the N
  ui::DrawBox(26, 12, 52, 14);
  ui::PutText("Save article to file? N", TextRow, TextColumn, BoxAttribute);
  bool yes = false;
  for (;;) {
    const textscreen::KeyCode key = textscreen::ReadKeyCode();
    if (key == 0x1559 || key == 0x1579) {
      yes = true;
      break;
    }
    if (key == 0x314E || key == 0x316E || key == textscreen::KeyEnter || key == textscreen::KeyEsc)
      break;
  }
  textscreen::RestoreScreenRect(26, 12, 56, 16, true, saved);
  textscreen::HideCursor();
  return yes;
}

void SaveArticle(const ArticleText& article, textscreen::KeyCode& key) {
  const std::string& name = article.saveName;
  // A name from the data file is used only as a plain name of this directory.
  if (!SaveNameIsPlain(name)) {
    ShowSaveMessage(std::string(CannotSaveText), key);
    return;
  }
  const std::string shown = textscreen::UpperCase(name);
  const std::string existsText = "File " + shown + " already exists!";
  if (textscreen::FilePresent(name)) {
    ShowSaveMessage(existsText, key);
    return;
  }
  // Created exclusively: whatever appeared under the name since the check stays as it is.
  dos::Handle handle = 0;
  const uint16_t created = dos::CreateNew(name, 0, &handle);
  if (created == dos::FileExists) {
    ShowSaveMessage(existsText, key);
    return;
  }
  Check(created);
  const std::string text = FileText(article);
  uint32_t done = 0;
  Check(dos::Write(handle, text.data(), static_cast<uint32_t>(text.size()), &done));
  if (done < text.size()) machine::RunError(dos::DiskWriteError);  // the disk is full
  Check(dos::Close(handle));
  ShowSaveMessage("Saved to file " + shown, key);
}

}  // namespace reader
