// Loading an article record: skip to the opening mark, the save name, then the lines.
#include "reader/article_file.h"

#include "machine/dos.h"
#include "machine/machine.h"
#include "textscreen/strings.h"

namespace reader {

namespace dos = machine::dos;

namespace {

constexpr uint32_t ChunkBytes = 512;

// The article file read one byte at a time, through a buffer. Every failure is the
// run-time error stop; a read at the end of the file is error 100.
struct RecordReader {
  dos::Handle handle = 0;
  uint8_t buffer[ChunkBytes];
  uint32_t filled = 0, next = 0;
  uint64_t position = 0, size = 0;  // of the byte read next, and of the file

  uint8_t ReadByte() {
    if (position >= size) machine::RunError(dos::ReadPastEnd);
    if (next == filled) {
      uint32_t done = 0;
      if (uint16_t error = dos::Read(handle, buffer, ChunkBytes, &done)) machine::RunError(error);
      if (done == 0) machine::RunError(dos::ReadPastEnd);
      filled = done;
      next = 0;
    }
    ++position;
    return buffer[next++];
  }

  bool Eof() const { return position >= size; }
};

void Check(uint16_t error, machine::SourceSite where = machine::SourceSite::current()) {
  if (error) machine::RunError(error, where);
}

}  // namespace

void LoadArticle(ArticleLocator locator, ArticleText& article) {
  for (std::string& line : article.lines) line.clear();
  article.saveName.clear();

  RecordReader file;
  // Only read: an issue on a read-only disk or installed by another user is no error.
  Check(dos::Open("qdr7.DAT", dos::ReadAccess, &file.handle));
  uint32_t size = 0;
  Check(dos::Seek(file.handle, 0, dos::FromEnd, &size));
  // DOS takes the offset as an unsigned 32-bit position.
  file.position = static_cast<uint32_t>(locator);
  file.size = size;
  Check(dos::Seek(file.handle, file.position, dos::FromStart, nullptr));
  while (file.ReadByte() != ArticleMark) {
  }
  for (uint8_t b = file.ReadByte(); b != LineMark; b = file.ReadByte()) {
    if (article.saveName.size() < textscreen::MaxStringLength)
      article.saveName += static_cast<char>(b);
  }

  int n = 1;
  for (;;) {
    const uint8_t b = file.ReadByte();
    if (b == ArticleMark) break;
    std::string& line = article.lines[n];
    if (b == LineMark) {
      // Slot 200 is the last: a further line mark ends what is kept.
      if (n == MaxArticleLines) break;
      line = textscreen::PadBlanks(line, 80);
      ++n;
    } else if (line.size() < ArticleLineCapacity) {
      line += static_cast<char>(b);
    }
    if (file.Eof()) break;
  }
  Check(dos::Close(file.handle));
  article.lineCount = static_cast<uint16_t>(n);
}

}  // namespace reader
