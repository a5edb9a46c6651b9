// SAUCE, the art scene's metadata record at the end of an art file: found and stripped, read,
// and made; and the screen images that art editors save with one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "machine/loaded.h"

namespace sauce {

constexpr size_t RecordBytes = 128;
constexpr size_t CommentLineBytes = 64;
constexpr char EndOfFile = 0x1A;  // written before the comment block and the record

enum : uint8_t { NoData = 0, Character = 1, BinaryText = 5, XBin = 6 };

struct Record {
  // CP437 text without its padding; `date` is CCYYMMDD as written.
  std::string title, author, group, date;
  uint32_t fileSize = 0;  // the art's size as the record gives it
  uint8_t dataType = NoData, fileType = 0;
  uint16_t tInfo[4] = {0, 0, 0, 0};
  uint8_t flags = 0;
  std::string font;  // TInfoS, for instance "IBM VGA"
  std::vector<std::string> comments;

  bool IceColours() const { return (flags & 1) != 0; }  // bright backgrounds, no blinking
  int LetterSpacing() const;                            // 8 or 9 dots a cell; 0: no preference
  std::optional<int> Width() const;                     // in characters, when it says
};

struct Split {
  std::string_view art;  // the file without record, comment block and end-of-file byte (a view)
  std::optional<Record> record;
};

// The record at the end of `file`, if it has one. A comment block whose COMNT mark is not
// where the record's count puts it is taken as part of the art, and so is a missing 0x1A.
Split Find(std::string_view file);

// What goes after the art: the end-of-file byte, the comment block (when there are comment
// lines) and the record, each text cut or padded with spaces to its field.
std::string Make(const Record& record);

// A 4000-byte 80x25 screen image of character and attribute pairs, as the reader shows them.
constexpr size_t ScreenBytes = 4000;
struct Screen {
  std::string cells;
  std::optional<Record> record;
};

// The most a screen image file holds: the cells, a full comment block and the record.
constexpr size_t MaxScreenFileBytes = ScreenBytes + 1 + 5 + 255 * CommentLineBytes + RecordBytes;

// The screen in a file of 4000 bytes, or of 4000 bytes with a SAUCE record (what art editors
// save); refused (the reason, without the file's name) otherwise.
machine::Loaded<Screen> ReadScreen(std::string_view file);

// A record for an 80x25 binary-text screen.
Record ScreenRecord();

}  // namespace sauce
