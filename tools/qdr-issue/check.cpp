// Checking an issue directory.
#include "check.h"

#include <algorithm>

#include "article_record.h"
#include "machine/pcx.h"
#include "machine/program_file.h"

namespace issue {

namespace {

// Tests the bytes of finished data files against the manifest and collects a message for each
// fault found. CheckDataFile picks the test by file number: the viewer's program header, picture
// decoding, a look for RIP text, or the article records. The article check first examines each
// record alone, then compares the byte ranges of all records found. Messages are only appended, so
// callers can gather several files in one list.
void CheckScene(const std::string& name, std::string_view bytes, std::vector<std::string>& out) {
  if (bytes.empty()) {
    out.push_back(name + " (a RIP scene) is empty");
    return;
  }
  const std::size_t zero = bytes.find('\0');
  if (zero != std::string_view::npos) {
    out.push_back(name + " (a RIP scene) is not text: a zero byte at offset " +
                  std::to_string(zero));
    return;
  }
  if (bytes.find("!|") == std::string_view::npos)
    out.push_back(name + " (a RIP scene) holds no RIP command ('!|')");
}

// Bytes from an article's locator up to, but not including, end. It starts at the locator and not
// at the opening mark, so skipped bytes before the mark belong to it.
struct Span {
  std::size_t start;
  std::size_t end;
  const ArticleEntry* article;
};

void CheckArticles(std::string_view file, const Manifest& m, std::vector<std::string>& out) {
  std::vector<Span> spans;
  for (const ArticleEntry* a : ArticlesByRow(m)) {
    const std::string what =
        "QDR7.DAT: the article \"" + a->title + "\" at locator " + std::to_string(a->locator);
    FoundRecord r;
    std::string problem;
    if (!FindRecord(file, a->locator, r, problem)) {
      out.push_back(what + " " + problem);
      continue;
    }
    // Only records that were found take part in the overlap test below.
    spans.push_back({static_cast<std::size_t>(a->locator), r.end, a});
    if (!PlainDosName(r.saveName))
      out.push_back(what + " has the save name \"" + Shown(r.saveName) +
                    "\", which is not a plain DOS file name");
    else if (r.saveName != a->saveName)
      out.push_back(what + " is saved as " + Shown(r.saveName) + ", but the tables say " +
                    a->saveName);
    // An unclosed record is still checked further, with its text running to the end of the file.
    if (!r.closed) out.push_back(what + " has no closing mark: the file ends inside its text");
    const int lines = LineCountOf(r.text);
    if (lines > MaxArticleLines)
      out.push_back(what + " has " + std::to_string(lines) + " lines; an article holds " +
                    std::to_string(MaxArticleLines));
    std::size_t lineNo = 1;
    std::size_t length = 0;
    // The loop goes one step past the text so that the last line, which has no line mark, is
    // measured too. For a, 0x0F, b it measures at k = 1 and k = 3.
    for (std::size_t k = 0; k <= r.text.size(); ++k) {
      if (k < r.text.size() && static_cast<unsigned char>(r.text[k]) != LineMark) {
        ++length;
        continue;
      }
      if (length > ShownLineLength) {
        out.push_back(what + ": line " + std::to_string(lineNo) + " has " + std::to_string(length) +
                      " characters; the viewer shows " + std::to_string(ShownLineLength));
        // One long line is enough; later ones in the same article are not reported.
        break;
      }
      ++lineNo;
      length = 0;
    }
  }
  // Once sorted by start, any overlap also shows between some pair of neighbours, so comparing
  // adjacent spans is enough to detect that one exists.
  std::sort(spans.begin(), spans.end(),
            [](const Span& x, const Span& y) { return x.start < y.start; });
  for (std::size_t k = 0; k + 1 < spans.size(); ++k) {
    const Span& here = spans[k];
    const Span& next = spans[k + 1];
    // With a span of 100 to 300, a next locator of 300 is fine and 299 is reported. Two articles
    // sharing a locator are reported as well.
    if (next.start < here.end)
      out.push_back("QDR7.DAT: the locator " + std::to_string(next.start) + " of \"" +
                    next.article->title + "\" points inside the record of \"" +
                    here.article->title + "\" (bytes " + std::to_string(here.start) + " to " +
                    std::to_string(here.end - 1) + ")");
  }
}

// QDR1.DAT: unless the manifest names a program of its own, the machine's viewer with the
// manifest's token, or the reader's Artwork items are refused.
void CheckViewer(const std::string& name, std::string_view bytes, const Manifest& m,
                 std::vector<std::string>& out) {
  if (bytes.empty()) {
    out.push_back(name + " (the picture viewer) is empty");
    return;
  }
  // A viewer named by the manifest need not be a program file of this kind, so it only has to be
  // non-empty.
  if (m.viewer) return;
  // The name and parameter can be compared only after the header has been read.
  const machine::Loaded<machine::dos::ProgramHeader> header = machine::dos::ReadProgramFile(bytes);
  if (!header) {
    out.push_back(name + " (the picture viewer) is not a program file: it " + header.error);
  } else if (header->name != "VIEWER") {
    out.push_back(name + " names the program " + header->name + ", not the picture viewer");
  } else if (header->parameter != m.token) {
    out.push_back(name + " expects \"" + Shown(header->parameter) +
                  "\" where the manifest's token is \"" + m.token + "\"");
  }
}

}  // namespace

// A number outside 1 to 7 matches no test and adds nothing.
void CheckDataFile(int n, std::string_view bytes, const Manifest& m,
                   std::vector<std::string>& out) {
  const std::string name = DataFileName(n);
  if (n == 1) CheckViewer(name, bytes, m, out);
  if (n == 2 || n == 3) {
    if (const auto picture = machine::ReadPcx(bytes); !picture)
      out.push_back(name + " (a picture) " + picture.error);
  }
  if (n >= 4 && n <= 6) CheckScene(name, bytes, out);
  if (n == 7) CheckArticles(bytes, m, out);
}

std::vector<std::string> CheckIssueFiles(const IssueFiles& files, const Manifest& m) {
  std::vector<std::string> out;
  for (int n = 1; n <= 7; ++n) CheckDataFile(n, files[n], m, out);
  return out;
}

}  // namespace issue
