// Loading an article record: skip to the opening mark, the save name, then the lines.
#include "reader/article_file.h"

#include "machine/dos.h"
#include "machine/machine.h"
#include "textscreen/strings.h"

namespace reader {

namespace dos = machine::dos;

namespace {

constexpr uint32_t ChunkBytes = 4096;

void Clear(ArticleText& article) {
  for (std::string& line : article.lines) line.clear();
  article.saveName.clear();
  article.lineCount = 1;
}

void Check(uint16_t error, machine::SourceSite where = machine::SourceSite::current()) {
  if (error) machine::RunError(error, where);
}

}  // namespace

std::size_t ScanArticle(ArticleScan& scan, std::string_view bytes, ArticleText& article) {
  using Part = ArticleScan::Part;
  std::size_t k = 0;
  while (k < bytes.size() && scan.part != Part::Done) {
    const auto b = static_cast<uint8_t>(bytes[k++]);
    switch (scan.part) {
      case Part::LeadIn:
        if (b == ArticleMark) scan.part = Part::SaveName;
        break;
      case Part::SaveName:
        if (b == LineMark) {
          scan.part = Part::TextStart;
        } else if (article.saveName.size() < textscreen::MaxStringLength) {
          article.saveName += static_cast<char>(b);
        }
        break;
      case Part::TextStart:
      case Part::Text: {
        scan.part = Part::Text;
        std::string& line = article.lines[scan.line];
        if (b == ArticleMark) {
          scan.part = Part::Done;
        } else if (b == LineMark) {
          // Slot 200 is the last: a further line mark ends what is kept.
          if (scan.line == MaxArticleLines) {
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
  article.lineCount = static_cast<uint16_t>(scan.line);
  return k;
}

machine::Loaded<ArticleText> ReadArticle(std::string_view file, ArticleLocator locator) {
  ArticleText article;
  // DOS takes the offset as an unsigned 32-bit position.
  const uint32_t at = static_cast<uint32_t>(locator);
  ArticleScan scan;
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

void LoadArticle(ArticleLocator locator, ArticleText& article) {
  Clear(article);
  dos::Handle handle = 0;
  // The run-time library opens for reading and writing, although only reads are made.
  Check(dos::Open("qdr7.DAT", dos::ReadWriteAccess, &handle));
  uint32_t size = 0;
  Check(dos::Seek(handle, 0, dos::FromEnd, &size));
  uint64_t position = static_cast<uint32_t>(locator);
  Check(dos::Seek(handle, position, dos::FromStart, nullptr));
  ArticleScan scan;
  char buffer[ChunkBytes];
  while (scan.part != ArticleScan::Part::Done) {
    if (position >= size) {
      // The end inside the text ends the article; before it, a read past the end.
      if (EndsArticle(scan)) break;
      machine::RunError(dos::ReadPastEnd);
    }
    uint32_t done = 0;
    Check(dos::Read(handle, buffer, ChunkBytes, &done));
    if (done == 0) machine::RunError(dos::ReadPastEnd);
    position += done;
    ScanArticle(scan, std::string_view(buffer, done), article);
  }
  Check(dos::Close(handle));
}

}  // namespace reader
