// Making and finding article records.
#include "article_record.h"

#include "machine/ascii.h"
#include "machine/font/cp437.h"

namespace issue {

using machine::font::Utf8ToCp437;

namespace {

// Builds and scans the marked byte records that hold articles. EncodeArticleText turns UTF-8 into
// code page 437 lines joined by line marks, MakeRecord wraps the result between article marks, and
// FindRecord walks the same layout back from a locator. A record carries no length, so the two
// mark bytes are its only delimiters and the encoder must refuse them inside a text. PlainDosName
// and Shown serve callers that handle names taken from a file.
bool NamePart(std::string_view part, std::size_t maxLength) {
  if (part.empty() || part.size() > maxLength) return false;
  for (const char ch : part) {
    const auto c = static_cast<unsigned char>(ch);
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                       std::string_view("_-$~!#%&'()@^`{}").find(ch) != std::string_view::npos;
    if (!plain) return false;
  }
  return true;
}

}  // namespace

bool PlainDosName(std::string_view name) {
  const std::size_t dot = name.find('.');
  // Without a dot, find gives npos and substr takes the whole name. The split is at the first dot,
  // so "A.B.C" fails on the dot in its extension and "NAME." fails on an empty one.
  const std::string_view base = name.substr(0, dot);
  if (!NamePart(base, 8)) return false;
  if (dot != std::string_view::npos && !NamePart(name.substr(dot + 1), 3)) return false;
  // DOS opens a device, not a file, under these names whatever the extension.
  const std::string upper = machine::AsciiUpper(base);
  for (const char* device : {"CON", "PRN", "AUX", "NUL", "CLOCK$", "COM1", "COM2", "COM3", "COM4",
                             "LPT1", "LPT2", "LPT3"})
    if (upper == device) return false;
  return true;
}

std::string Shown(std::string_view bytes) {
  constexpr std::size_t MaxShown = 40;
  if (bytes.size() <= MaxShown) return machine::font::Cp437ToUtf8(bytes);
  // The cut is made on code page bytes, before conversion, so it cannot split a UTF-8 sequence.
  return machine::font::Cp437ToUtf8(bytes.substr(0, MaxShown)) + "\u2026";
}

bool EncodeArticleText(std::string_view utf8, std::string& text, std::string& problem) {
  text.clear();
  std::size_t newlines = 0;
  for (const char c : utf8) newlines += c == '\n';
  // A final newline counts as starting one more, empty line: 200 newlines make 201 lines and are
  // refused.
  if (newlines + 1 > MaxArticleLines) {
    problem = "the text has " + std::to_string(newlines + 1) +
              " lines (one more than its newlines); an article holds at most " +
              std::to_string(MaxArticleLines);
    return false;
  }
  std::size_t lineNo = 1;
  std::size_t start = 0;
  while (true) {
    const std::size_t newline = utf8.find('\n', start);
    const std::string_view line = utf8.substr(
        start, newline == std::string_view::npos ? std::string_view::npos : newline - start);
    std::string bytes;
    std::string why;
    const std::string where = "line " + std::to_string(lineNo) + ", ";
    if (!Utf8ToCp437(line, bytes, why)) {
      problem = where + why;
      return false;
    }
    for (std::size_t k = 0; k < bytes.size(); ++k) {
      const auto c = static_cast<unsigned char>(bytes[k]);
      // Tested after conversion, because only then is it known which characters became mark bytes.
      // A stray line mark would add a line and a stray article mark would end the record early.
      if (c == LineMark || c == ArticleMark) {
        problem = where + "column " + std::to_string(k + 1) + ": code " +
                  (c == LineMark ? "0x0F is the line mark" : "0xFE is the article mark") +
                  " of the article file and cannot stand in a text";
        return false;
      }
    }
    // One byte is one character here, so the byte count is the width on screen.
    if (bytes.size() > ShownLineLength) {
      problem = "line " + std::to_string(lineNo) + " has " + std::to_string(bytes.size()) +
                " characters; the viewer shows " + std::to_string(ShownLineLength);
      return false;
    }
    text += bytes;
    // The last line gets no mark: "a\nb" becomes a, 0x0F, b, which LineCountOf counts as 2. An
    // empty source passes as one empty line.
    if (newline == std::string_view::npos) break;
    text += static_cast<char>(LineMark);
    start = newline + 1;
    ++lineNo;
  }
  return true;
}

int LineCountOf(std::string_view text) {
  int count = 1;
  for (const char c : text) count += static_cast<unsigned char>(c) == LineMark;
  return count;
}

// Adds three bytes to name and text, so a 5-byte name and 10-byte text make 18. Nothing is checked
// here; the text must already be free of marks.
std::string MakeRecord(std::string_view saveName, std::string_view text) {
  std::string record;
  record += static_cast<char>(ArticleMark);
  record += saveName;
  record += static_cast<char>(LineMark);
  record += text;
  record += static_cast<char>(ArticleMark);
  return record;
}

bool FindRecord(std::string_view file, std::int64_t locator, FoundRecord& record,
                std::string& problem) {
  record = {};
  // The sign is tested first, since a negative locator would turn into a huge unsigned offset.
  if (locator < 0 || static_cast<std::uint64_t>(locator) >= file.size()) {
    problem = "lies at or beyond the end of the file (" + std::to_string(file.size()) + " bytes)";
    return false;
  }
  // A locator may point ahead of the mark; whatever bytes lie between are skipped.
  std::size_t pos = static_cast<std::size_t>(locator);
  while (pos < file.size() && static_cast<unsigned char>(file[pos]) != ArticleMark) ++pos;
  if (pos == file.size()) {
    problem = "has no opening mark before the end of the file";
    return false;
  }
  record.openingMark = pos++;
  while (pos < file.size() && static_cast<unsigned char>(file[pos]) != LineMark)
    record.saveName += file[pos++];
  if (pos == file.size()) {
    problem = "has no end to its save name before the end of the file";
    return false;
  }
  ++pos;
  // Running out of file here is still a success: closed stays false and end becomes the file size.
  while (pos < file.size()) {
    const char c = file[pos++];
    if (static_cast<unsigned char>(c) == ArticleMark) {
      record.closed = true;
      break;
    }
    record.text += c;
  }
  record.end = pos;
  return true;
}

}  // namespace issue
