// libFuzzer target: the input is an article file, its first four bytes choosing the locator.
// The record read from memory is the same whole and in pieces, it is what qdr-issue's own
// scan finds there, and the viewer shows it: its lines at the top, then a page
// down, the save question, and for a stored name that is no plain DOS name the box that
// refuses it (nothing is written anywhere). Every input ends in the viewer's normal return.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_machine.h"
#include "qdr-issue/article_record.h"
#include "reader/article_file.h"
#include "reader/save_name.h"
#include "reader/viewer.h"
#include "shell/startup.h"
#include "textscreen/textscreen.h"

namespace {

using reader::ArticleText;

// What the record's text gives the viewer, worked out from qdr-issue's scan: lines cut at
// 81 characters, those ended by a line mark padded to 80, at most 200 of them.
ArticleText Expected(const issue::FoundRecord& record) {
  ArticleText article;
  article.saveName = record.saveName.substr(0, 255);
  int n = 1;
  for (const char c : record.text) {
    std::string& line = article.lines[n];
    if (static_cast<uint8_t>(c) != reader::LineMark) {
      if (line.size() < reader::ArticleLineCapacity) line += c;
      continue;
    }
    if (n == reader::MaxArticleLines) break;
    if (line.size() < 80) line.resize(80, ' ');
    ++n;
  }
  article.lineCount = static_cast<uint16_t>(n);
  return article;
}

bool SameArticle(const ArticleText& a, const ArticleText& b) {
  return a.lineCount == b.lineCount && a.saveName == b.saveName && a.lines == b.lines;
}

// The text screen shows `text` from `column` of `row` on (as much of it as fits).
bool Shows(const machine::video::State& video, int row, int column, std::string_view text) {
  text = text.substr(0, static_cast<size_t>(81 - column));
  for (size_t k = 0; k < text.size(); ++k)
    if (video.text[((row - 1) * 80 + column - 1 + k) * 2] != static_cast<uint8_t>(text[k]))
      return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  const std::string_view file(reinterpret_cast<const char*>(data) + 4, size - 4);
  const uint32_t raw =
      data[0] | data[1] << 8 | data[2] << 16 | static_cast<uint32_t>(data[3]) << 24;
  // Mostly inside the file or just past it; the top bit keeps the raw 32-bit value.
  const auto locator = static_cast<int32_t>(raw & 0x80000000u ? raw : raw % (file.size() + 8));
  if (locator == reader::ScrollTextLocator) return 0;  // the rolling text, not the file

  const machine::Loaded<ArticleText> article = reader::ReadArticle(file, locator);
  issue::FoundRecord record;
  std::string problem;
  const bool found = issue::FindRecord(file, locator, record, problem);
  // The reader reads the text's first byte after the name end: the end of the file there is
  // a read past the end.
  FUZZ_EXPECT(bool(article) == (found && (record.closed || !record.text.empty())));
  if (!article) return 0;
  FUZZ_EXPECT(SameArticle(*article, Expected(record)));

  // The same bytes in pieces of 1 to 61.
  const size_t piece = 1 + data[3] % 61;
  reader::ArticleScan scan;
  ArticleText pieces;
  for (size_t at = static_cast<uint32_t>(locator); at < file.size(); at += piece)
    reader::ScanArticle(scan, file.substr(at, piece), pieces);
  FUZZ_EXPECT(reader::EndsArticle(scan) && SameArticle(pieces, *article));

  const bool plain = reader::SaveNameIsPlain(article->saveName);
  const fuzz::Ran ran = fuzz::RunProgram(
      [&] {
        shell::StartServices();
        machine::keyboard::Inject(textscreen::KeyEnd);
        machine::keyboard::Inject(textscreen::KeyHome);
        reader::ShowArticleText(locator, *article, 1);
      },
      [&](int waits) {
        const machine::video::State& video = machine::video::Current();
        uint16_t key = textscreen::KeyEsc;
        switch (waits) {
          case 1:  // at the top: lines 2 to 15 in rows 9 to 22 (line 1 is never shown)
            for (int row = 9; row <= 22; ++row)
              FUZZ_EXPECT(Shows(video, row, 1, article->lines[row - 7]));
            key = textscreen::KeyPgDn;
            break;
          case 2:
            key = textscreen::KeyEnter;
            break;
          case 3:  // the save question
            FUZZ_EXPECT(Shows(video, 13, 28, "Save article to file? N"));
            key = plain ? textscreen::KeyLowerN : textscreen::KeyLowerY;
            break;
          case 4:
            if (!plain) {
              FUZZ_EXPECT(Shows(video, 13, 28, "Article cannot be saved under that name!"));
              key = textscreen::KeyEnter;
            }
            break;
          case 5:
            FUZZ_EXPECT(!plain);
            break;
          default:
            FUZZ_EXPECT(false);
        }
        machine::keyboard::Inject(key);
      },
      {}, 5000);
  FUZZ_EXPECT(ran.exitCode == 0);
  return 0;
}
