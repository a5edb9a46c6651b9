/*
 * Reads, strips and builds the 128-byte SAUCE record that trails an art file, and loads 80x25
 * screens that may carry one. One table of offsets and sizes serves both directions: Find decodes
 * through Text and Little, Make encodes through Put and PutLittle, so a layout change reaches
 * both. ReadScreen runs Find first, then judges the record's type and width and the length of the
 * art left over. No state is kept between calls.
 */
#include "sauce/sauce.h"

#include <algorithm>

namespace sauce {
namespace {

constexpr std::string_view Id = "SAUCE00";
constexpr std::string_view CommentId = "COMNT";

// The fields as the record lays them out: offset and size.
struct Field {
  size_t at, size;
};
// Font ends at 106 + 22 = 128, exactly RecordBytes, so a full-size record covers every field
// access below.
constexpr Field Title{7, 35}, Author{42, 20}, Group{62, 20}, Date{82, 8}, FileSize{90, 4},
    DataType{94, 1}, FileType{95, 1}, TInfo{96, 8}, Comments{104, 1}, Flags{105, 1}, Font{106, 22};

// Trims only the end, so leading and inner spaces survive; a field of nothing but padding gives an
// empty string.
std::string Text(std::string_view record, Field f, char padding) {
  std::string_view text = record.substr(f.at, f.size);
  while (!text.empty() && (text.back() == padding || text.back() == '\0')) text.remove_suffix(1);
  return std::string(text);
}

uint32_t Little(std::string_view bytes, size_t at, size_t size) {
  uint32_t value = 0;
  // Starts at the last, most significant byte: A0 0F gives 0x0F, then 0x0FA0 = 4000. The unsigned
  // cast stops bytes of 0x80 and up from sign-extending over the higher bits.
  for (size_t k = size; k-- > 0;) value = value << 8 | static_cast<unsigned char>(bytes[at + k]);
  return value;
}

// Overwrites in place and never changes the record's length, so later offsets stay valid; the
// record must already reach the field's end.
void Put(std::string& record, Field f, std::string_view text, char padding) {
  const std::string_view kept = text.substr(0, f.size);
  record.replace(f.at, kept.size(), kept);
  std::fill_n(record.begin() + static_cast<std::ptrdiff_t>(f.at + kept.size()),
              f.size - kept.size(), padding);
}

void PutLittle(std::string& record, size_t at, size_t size, uint32_t value) {
  for (size_t k = 0; k < size; ++k) record[at + k] = static_cast<char>(value >> (8 * k));
}

}  // namespace

int Record::LetterSpacing() const {
  // Bits 1 and 2 hold the choice: flags 5 (binary 101) shifts to 2, giving 9.
  switch ((flags >> 1) & 3) {
    case 1:
      return 8;
    case 2:
      return 9;
    default:
      return 0;  // no preference, or the invalid 11
  }
}

std::optional<int> Record::Width() const {
  // Binary text stores half its width in the file type, so 40 means 80 columns.
  if (dataType == BinaryText) return fileType * 2;
  if (dataType == Character && tInfo[0] != 0) return tInfo[0];
  return std::nullopt;
}

Split Find(std::string_view file) {
  // The size test must come first, or the subtraction would wrap on a short file.
  if (file.size() < RecordBytes || file.substr(file.size() - RecordBytes, Id.size()) != Id)
    return {file, std::nullopt};
  const std::string_view bytes = file.substr(file.size() - RecordBytes);
  Record r;
  r.title = Text(bytes, Title, ' ');
  r.author = Text(bytes, Author, ' ');
  r.group = Text(bytes, Group, ' ');
  r.date = Text(bytes, Date, ' ');
  r.fileSize = Little(bytes, FileSize.at, 4);
  r.dataType = static_cast<uint8_t>(bytes[DataType.at]);
  r.fileType = static_cast<uint8_t>(bytes[FileType.at]);
  for (size_t k = 0; k < 4; ++k)
    r.tInfo[k] = static_cast<uint16_t>(Little(bytes, TInfo.at + 2 * k, 2));
  r.flags = static_cast<uint8_t>(bytes[Flags.at]);
  r.font = Text(bytes, Font, '\0');

  size_t end = file.size() - RecordBytes;
  const size_t lines = static_cast<unsigned char>(bytes[Comments.at]);
  const size_t block = CommentId.size() + lines * CommentLineBytes;
  // Two lines make a block of 5 + 2 * 64 = 133 bytes; checking `end` against that keeps the
  // subtraction from wrapping.
  if (lines > 0 && end >= block && file.substr(end - block, CommentId.size()) == CommentId) {
    for (size_t k = 0; k < lines; ++k) {
      const std::string_view line =
          file.substr(end - block + CommentId.size() + k * CommentLineBytes, CommentLineBytes);
      r.comments.push_back(Text(line, {0, CommentLineBytes}, ' '));
    }
    end -= block;
  }
  // Comes after the comment block is cut, because the byte stands before the comments.
  if (end > 0 && file[end - 1] == EndOfFile) --end;
  return {file.substr(0, end), std::move(r)};
}

std::string Make(const Record& r) {
  std::string out(1, EndOfFile);
  // The count is stored in one byte, so lines past 255 are dropped.
  const size_t lines = std::min<size_t>(r.comments.size(), 255);
  if (lines > 0) {
    out += CommentId;
    for (size_t k = 0; k < lines; ++k) {
      std::string line(CommentLineBytes, ' ');
      Put(line, {0, CommentLineBytes}, r.comments[k], ' ');
      out += line;
    }
  }
  std::string record(RecordBytes, '\0');
  record.replace(0, Id.size(), Id);
  Put(record, Title, r.title, ' ');
  Put(record, Author, r.author, ' ');
  Put(record, Group, r.group, ' ');
  Put(record, Date, r.date, ' ');
  PutLittle(record, FileSize.at, 4, r.fileSize);
  record[DataType.at] = static_cast<char>(r.dataType);
  record[FileType.at] = static_cast<char>(r.fileType);
  for (size_t k = 0; k < 4; ++k) PutLittle(record, TInfo.at + 2 * k, 2, r.tInfo[k]);
  // Must equal the number of lines written above, since Find steps back by this count to locate
  // the COMNT mark.
  record[Comments.at] = static_cast<char>(lines);
  record[Flags.at] = static_cast<char>(r.flags);
  Put(record, Font, r.font, '\0');
  return out + record;
}

machine::Loaded<Screen> ReadScreen(std::string_view file) {
  using machine::Refuse;
  Screen screen;
  if (file.size() == ScreenBytes) {  // no room for a record beside the cells
    screen.cells = std::string(file);
    return screen;
  }
  if (file.size() > MaxScreenFileBytes)
    return Refuse("has " + std::to_string(file.size()) +
                  " bytes, more than a screen image with a SAUCE record");
  Split split = Find(file);
  if (!split.record)
    return Refuse("has " + std::to_string(file.size()) +
                  " bytes and no SAUCE record; a screen image has 4000");
  const Record& r = *split.record;
  if (r.dataType != NoData && r.dataType != Character && r.dataType != BinaryText)
    return Refuse("is not character and attribute pairs (SAUCE data type " +
                  std::to_string(r.dataType) + ")");
  // A record that gives no width passes here and is held to the art's length below.
  if (const std::optional<int> width = r.Width(); width && *width != 80)
    return Refuse("is " + std::to_string(*width) +
                  " characters wide (SAUCE); a screen image is 80");
  if (split.art.size() != ScreenBytes)
    return Refuse("has " + std::to_string(split.art.size()) +
                  " bytes before its SAUCE record; a screen image has 4000");
  // The art is a view into the caller's buffer, so the cells are copied to outlive it.
  screen.cells = std::string(split.art);
  screen.record = std::move(split.record);
  return screen;
}

Record ScreenRecord() {
  Record r;
  r.fileSize = ScreenBytes;
  r.dataType = BinaryText;
  r.fileType = 80 / 2;
  // Gives 1 | 4 = 5, which LetterSpacing reads back as 9.
  r.flags = 1 | 2 << 1;  // iCE colours, 9-dot letter spacing
  r.font = "IBM VGA";
  return r;
}

}  // namespace sauce
