// Reading an article record from its bytes.
#include "reader/article_record.h"

#include "textscreen/strings.h"

namespace reader {

std::size_t ScanArticle(ArticleScan& scan, std::string_view bytes, ArticleText& article) {
  using Part = ArticleScan::Part;
  std::size_t k = 0;
  while (k < bytes.size() && scan.part != Part::Done) {
    // Unsigned on purpose: where char is signed, the byte 0xFE would be -2 and never equal
    // ArticleMark.
    const auto b = static_cast<uint8_t>(bytes[k++]);
    switch (scan.part) {
      case Part::LeadIn:
        if (b == ArticleMark) scan.part = Part::SaveName;
        break;
      case Part::SaveName:
        if (b == LineMark) {
          scan.part = Part::TextStart;
        } else if (article.saveName.size() < textscreen::MaxStringLength) {
          // Bytes beyond the limit are still consumed but dropped, so the scan goes on to the line
          // mark.
          article.saveName += static_cast<char>(b);
        }
        break;
      case Part::TextStart:
      case Part::Text: {
        // Set before the byte is looked at, so whatever the first byte is, the text counts as
        // begun.
        scan.part = Part::Text;
        std::string& line = article.lines[scan.line];
        if (b == ArticleMark) {
          // The current slot stays counted even if empty: "A", 0x0F, "B", 0xFE gives lineCount 2,
          // and so does "A", 0x0F, 0xFE.
          scan.part = Part::Done;
        } else if (b == LineMark) {
          // Slot 200 is the last: a further line mark ends what is kept.
          if (scan.line == MaxArticleLines) {
            // Stopping without ++scan.line keeps the index at 200, the last element of the array.
            scan.part = Part::Done;
          } else {
            line = textscreen::PadBlanks(line, 80);
            ++scan.line;
          }
        } else if (line.size() < ArticleLineCapacity) {
          line += static_cast<char>(b);
        }
        break;
      }
      case Part::Done:
        break;
    }
  }
  // Stored on each call, so the count also holds when the file ends without a closing mark.
  article.lineCount = static_cast<uint16_t>(scan.line);
  return k;
}

machine::Loaded<ArticleText> ReadArticle(std::string_view file, ArticleLocator locator) {
  ArticleText article;
  // DOS takes the offset as an unsigned 32-bit position.
  const uint32_t at = static_cast<uint32_t>(locator);
  ArticleScan scan;
  // substr throws for a start beyond the end. A locator at or past the end, such as -1 turned into
  // 4294967295, skips the scan, stays in LeadIn and is refused below.
  if (at < file.size()) ScanArticle(scan, file.substr(at), article);
  switch (scan.part) {
    case ArticleScan::Part::LeadIn:
      return machine::Refuse("the file ends before the record's opening mark");
    case ArticleScan::Part::SaveName:
      return machine::Refuse("the file ends inside the record's save name");
    case ArticleScan::Part::TextStart:
      return machine::Refuse("the file ends right after the record's save name");
    default:
      return article;
  }
}

}  // namespace reader
