// Article records of QDR7.DAT: from the locator, a lead-in up to the opening mark, the save
// name up to a line mark, the text with a line mark ending each line, and the closing mark
// (or the end of the file). Read from bytes, a piece at a time, with no file system inside.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "machine/loaded.h"
#include "reader/article_locator.h"

namespace reader {

constexpr int MaxArticleLines = 200;
constexpr std::size_t ArticleLineCapacity = 81;
constexpr uint8_t ArticleMark = 0xFE;
constexpr uint8_t LineMark = 0x0F;

struct ArticleText {
  std::array<std::string, MaxArticleLines + 1> lines;  // slots 1..200; slot 0 unused
  uint16_t lineCount = 1;
  std::string saveName;  // as stored in the record, at most 255 characters
};

// How far the reading of a record has come: bytes may arrive in pieces of any size.
struct ArticleScan {
  // The text is read a byte at a time after the name end, so its first byte must be there;
  // the end of the file after any later byte ends the article.
  enum class Part : uint8_t { LeadIn, SaveName, TextStart, Text, Done };
  Part part = Part::LeadIn;
  int line = 1;  // the slot the text goes into
};

// Whether the end of the file where `scan` stands ends the article rather than being a
// read past the end.
inline bool EndsArticle(const ArticleScan& scan) {
  return scan.part == ArticleScan::Part::Text || scan.part == ArticleScan::Part::Done;
}

// Takes bytes of a record, from its locator on, into `article` (emptied by the caller) and
// returns how many it took: all of them, unless the record is complete before their end.
// A record of more than 200 lines keeps its first 200 and ends at the 200th line mark.
std::size_t ScanArticle(ArticleScan& scan, std::string_view bytes, ArticleText& article);

// The record at `locator` of the article file's bytes, as LoadArticle reads it: refused when
// the file ends before the text's first byte (the read past the end, error 100). The file
// may end inside the text, which then ends there.
machine::Loaded<ArticleText> ReadArticle(std::string_view file, ArticleLocator locator);

}  // namespace reader
