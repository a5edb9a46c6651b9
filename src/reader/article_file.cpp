// Loading an article record: the file streamed through the record reader from the locator.
#include "reader/article_file.h"

#include "machine/dos.h"
#include "machine/machine.h"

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

void LoadArticle(ArticleLocator locator, ArticleText& article) {
  Clear(article);
  dos::Handle handle = 0;
  // Only read: an issue on a read-only disk or installed by another user is no error.
  Check(dos::Open("qdr7.DAT", dos::ReadAccess, &handle));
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
