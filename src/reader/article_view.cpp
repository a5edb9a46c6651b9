// The article loop: header, length, percentage, bar and 14 text rows, redrawn after
// every key; the keys; the colour drift while no key waits.
#include "reader/article_view.h"

#include <algorithm>
#include <memory>
#include <string>

#include "machine/clock.h"
#include "machine/keyboard.h"
#include "reader/article_file.h"
#include "reader/article_header.h"
#include "reader/glow.h"
#include "reader/save_article.h"
#include "textscreen/textscreen.h"
#include "ui/drawing.h"

namespace reader {

namespace {

using textscreen::KeyCode;

constexpr uint8_t FirstTextRow = 9, LastTextRow = 22;
constexpr int PageLines = 13;
constexpr uint8_t UpperHalfBlock = 223;
// The drift steps after this much polling without a key (a 386 of the period took about as
// long for its 1000 polls), and then waits for a retrace: some 35 steps a second.
constexpr uint64_t GlowIdleMicros = 20000;

struct View {
  ArticleText article;
  uint16_t topLine = 1;
  uint64_t idleMicros = 0;  // polling time since the last drift step; keys do not reset it
};

void WriteAt(uint8_t column, uint8_t row, uint8_t colour, const std::string& text) {
  textscreen::MoveCursor(column, row);
  textscreen::SetTextColour(colour);
  textscreen::SetTextBackground(0);
  textscreen::ConsoleOutput(text);
}

void Draw(const View& view) {
  const uint8_t p = ArticlePercentage(view.topLine, view.article.lineCount);
  WriteAt(59, 6, 4, std::to_string(p) + "%  ");
  const int bright = p >> 3;
  WriteAt(59, 5, 12, std::string(static_cast<size_t>(bright), static_cast<char>(UpperHalfBlock)));
  WriteAt(static_cast<uint8_t>(59 + bright), 5, 4,
          std::string(static_cast<size_t>(12 - bright), static_cast<char>(UpperHalfBlock)));
  for (uint8_t row = FirstTextRow; row <= LastTextRow; ++row) {
    const std::string& line = view.article.lines[view.topLine + row - 8];
    textscreen::ScreenWrite(std::string_view(line).substr(0, 80), row, 1, 0x02);
  }
}

// When the drift's next step is due: once the polls since the last one have taken their
// time. Without the drift the polls still count, but nothing is due.
uint64_t DriftDue(const View& view) {
  if (!GlowOn) return machine::keyboard::NoDeadline;
  return machine::clock::NowMicros() + GlowIdleMicros - std::min(view.idleMicros, GlowIdleMicros);
}

KeyCode WaitForKey(View& view) {
  while (!textscreen::KeyWaitingUntil(DriftDue(view), &view.idleMicros)) {
    if (GlowOn && view.idleMicros >= GlowIdleMicros) {
      view.idleMicros = 0;
      GlowStep();
      SetDacEntry(TextColourEntry, GlowColour);
    }
  }
  return textscreen::ReadKeyCode();
}

void HandleKey(View& view, KeyCode& key) {
  const int lastTop = view.article.lineCount - 15;
  switch (key) {
    case textscreen::KeyUp:
      if (view.topLine > 1) --view.topLine;
      break;
    case textscreen::KeyDown:
      if (view.topLine < lastTop) ++view.topLine;
      break;
    case textscreen::KeyHome:
      view.topLine = 1;
      break;
    case textscreen::KeyEnd:
      view.topLine = static_cast<uint16_t>(lastTop < 1 ? 1 : lastTop);
      break;
    case textscreen::KeyPgUp:
    case textscreen::KeyPgDn:
      // Not a jump: the codes come back one by one through the type-ahead buffer.
      for (int i = 0; i < PageLines; ++i) {
        textscreen::QueueKeyCode(key == textscreen::KeyPgUp ? textscreen::KeyUp
                                                            : textscreen::KeyDown);
      }
      break;
    case textscreen::KeyF1:
      ui::ShowHelp();
      break;
    case textscreen::KeyF3:
      GlowOn = !GlowOn;
      if (!GlowOn) {
        SetDacEntry(TextColourEntry, 63, 63, 63);
        GlowColour = {63, 63, 63};
      }
      break;
    case textscreen::KeyEnter:
      if (AskSaveArticle()) SaveArticle(view.article, key);
      break;
    default:
      break;
  }
}

}  // namespace

uint8_t ArticlePercentage(uint16_t topLine, uint16_t lineCount) {
  const uint32_t shown = topLine + 15u;
  if (shown >= lineCount) return 100;
  return static_cast<uint8_t>((shown * 200u + lineCount) / (2u * lineCount));  // halves up
}

namespace {

void Browse(ArticleLocator locator, std::unique_ptr<View> view) {
  ShowArticleHeader(locator);
  WriteAt(37, 5, 15, std::to_string(view->article.lineCount) + " lines");

  StartGlow();
  SetDacEntry(TextColourEntry, 63, 63, 63);
  KeyCode key = 0;
  do {
    Draw(*view);
    key = WaitForKey(*view);
    HandleKey(*view, key);
  } while (key != textscreen::KeyEsc);
}

}  // namespace

void BrowseArticle(ArticleLocator locator) {
  // 16 KB of lines: on the heap, for this viewing only.
  auto view = std::make_unique<View>();
  LoadArticle(locator, view->article);
  Browse(locator, std::move(view));
}

void BrowseArticleText(ArticleLocator locator, const ArticleText& article) {
  auto view = std::make_unique<View>();
  view->article = article;
  Browse(locator, std::move(view));
}

}  // namespace reader
