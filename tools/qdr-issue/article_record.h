// Article records of the article file: an opening mark, the save name, a line mark, the
// text with a line mark ending each line, and a closing mark. There is no length field;
// the reader finds a record by scanning from its locator for the marks.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace issue {

constexpr unsigned char ArticleMark = 0xFE;
constexpr unsigned char LineMark = 0x0F;
constexpr unsigned char LeadInByte = 0x20;  // fills the room a record leaves
constexpr int MaxArticleLines = 200;
constexpr std::size_t ShownLineLength = 80;  // the viewer's width; longer lines are cut

// A file name DOS takes as it is: 1-8 characters, optionally a dot and 1-3 more, no path,
// drive, wildcard or device-reserved character.
bool PlainDosName(std::string_view name);

// Bytes of a data file as a message may show them: code page 437 as UTF-8 (control codes
// as their glyphs, so nothing reaches the terminal as a control), cut after 40 characters.
std::string Shown(std::string_view bytes);

// Turns a UTF-8 article source into record text: code page 437, each newline a line mark.
// False, with `problem` naming the line and column, for anything the reader would show
// wrongly or that would break the record.
bool EncodeArticleText(std::string_view utf8, std::string& text, std::string& problem);

// Number of lines the reader counts for a record text: one more than its line marks.
int LineCountOf(std::string_view text);

std::string MakeRecord(std::string_view saveName, std::string_view text);

// A record as the reader finds it from a locator.
struct FoundRecord {
  std::size_t openingMark = 0;  // offset of the opening mark
  std::size_t end = 0;          // one past the closing mark (or the end of the file)
  bool closed = false;          // false when the file ends inside the text
  std::string saveName;
  std::string text;
};

// Follows the reader's scan from `locator`. False, with `problem`, when the file ends
// before the opening mark or the end of the save name.
bool FindRecord(std::string_view file, std::int64_t locator, FoundRecord& record,
                std::string& problem);

}  // namespace issue
