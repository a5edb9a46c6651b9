// Laying out an issue directory.
#include "build.h"

#include <algorithm>

#include "article_record.h"
#include "machine/pcx.h"
#include "machine/program_file.h"
#include "screens.h"

namespace issue {

namespace {

// Assembles the seven data files of an issue in memory from the sources its manifest names.
// MakeIssue fills the slots in order, leaving slot 7 to MakeArticleFile, which encodes the
// articles and places each record at its locator. Both append to a shared problem list and carry
// on after a failure, so one run reports as much as it can. Success means that the list did not
// grow during the call, whatever it held before.
std::string Where(const Manifest& m, const ArticleEntry& a) {
  return m.file.string() + ":" + std::to_string(a.line) + ": article \"" + a.title + "\" (" +
         SourceName(m, a.source) + ")";
}

}  // namespace

std::string DataFileName(int n) {
  return "QDR" + std::to_string(n) + ".DAT";
}

bool MakeArticleFile(const Manifest& m, const SourceReader& sources, std::string& file,
                     std::vector<std::string>& problems) {
  const std::size_t before = problems.size();
  std::vector<const ArticleEntry*> order;
  // Indexed like m.articles, while order is sorted later.
  std::vector<std::string> records(m.articles.size());
  for (std::size_t k = 0; k < m.articles.size(); ++k) {
    const ArticleEntry& a = m.articles[k];
    order.push_back(&a);
    const machine::Loaded<std::string> utf8 = sources(a.source, machine::host::MaxInputBytes);
    if (!utf8) {
      problems.push_back(Where(m, a) + ": " + SourceName(m, a.source) + " " + utf8.error);
      continue;
    }
    std::string text, problem;
    if (!EncodeArticleText(*utf8, text, problem)) {
      problems.push_back(Where(m, a) + ": " + problem);
      continue;
    }
    records[k] = MakeRecord(a.saveName, text);
  }
  // Layout needs every record's size, so it starts only once all sources have been read and
  // encoded.
  if (problems.size() != before) return false;

  std::sort(order.begin(), order.end(),
            [](const ArticleEntry* x, const ArticleEntry* y) { return x->locator < y->locator; });
  file.clear();
  for (std::size_t k = 0; k < order.size(); ++k) {
    const ArticleEntry& a = *order[k];
    // The entry's address minus the start of the manifest's array gives back its index, which
    // sorting the pointers did not change.
    const std::string& record = records[&a - m.articles.data()];
    const std::size_t at = static_cast<std::size_t>(a.locator);
    if (k + 1 < order.size()) {
      // Locators 100 and 400 leave 300 bytes, so a 310-byte record is reported as 10 too long. Two
      // equal locators leave no room and are reported too. The last record has no such limit.
      const std::size_t room = static_cast<std::size_t>(order[k + 1]->locator) - at;
      if (record.size() > room) {
        problems.push_back(Where(m, a) + ": the record needs " + std::to_string(record.size()) +
                           " bytes but the next article (\"" + order[k + 1]->title + "\") begins " +
                           std::to_string(room) + " bytes after its locator " +
                           std::to_string(a.locator) + "; the text is " +
                           std::to_string(record.size() - room) + " bytes too long");
        continue;
      }
    }
    // This only ever grows the file, because each earlier record was checked to end at or before
    // this locator. Resizing to a smaller size would cut off a record.
    file.resize(at, static_cast<char>(LeadInByte));  // the room left before this record
    file += record;
  }
  return problems.size() == before;
}

bool MakeIssue(const Manifest& m, const SourceReader& sources,
               const std::optional<std::string>& viewer, IssueFiles& files,
               std::vector<std::string>& problems) {
  const std::size_t before = problems.size();
  // Slot 0 stays empty so that an index equals its data file number.
  files = {};
  // The viewer is the machine's own: its program file names it and carries the word its
  // command line must end with.
  if (viewer) {
    // The caller's program wins over the manifest's entry, which in turn wins over the generated
    // one.
    files[1] = *viewer;
  } else if (m.viewer) {
    const std::string what = "the picture viewer: " + SourceName(m, *m.viewer);
    const machine::Loaded<std::string> program = sources(*m.viewer, machine::host::MaxInputBytes);
    if (!program)
      problems.push_back(what + " " + program.error);
    else if (program->empty())
      problems.push_back(what + " is empty");
    else
      files[1] = *program;
  } else {
    files[1] = machine::dos::MakeProgramFile({"VIEWER", m.token});
  }

  // Pictures go to slots 2 and 3; a third would land in slot 4, which belongs to a scene.
  for (std::size_t p = 0; p < m.pictures.size() && p < 2; ++p) {
    const PictureEntry& picture = m.pictures[p];
    const std::string what = "picture \"" + picture.title + "\": " + SourceName(m, picture.source);
    const machine::Loaded<std::string> bytes =
        sources(picture.source, machine::host::MaxInputBytes);
    if (!bytes) {
      problems.push_back(what + " " + bytes.error);
      continue;
    }
    // Decoding is only a test. The file keeps the source bytes as they are, and a failed decode
    // makes the whole call return false.
    if (const auto decoded = machine::ReadPcx(*bytes); !decoded)
      problems.push_back(what + " " + decoded.error);
    files[2 + p] = *bytes;
  }
  for (int s = 4; s <= 6; ++s) {
    const std::string what = "scene " + std::to_string(s) + ": " + SourceName(m, m.scenes[s]);
    const machine::Loaded<std::string> bytes = sources(m.scenes[s], machine::host::MaxInputBytes);
    if (!bytes)
      problems.push_back(what + " " + bytes.error);
    else if (bytes->empty())
      problems.push_back(what + " is empty");
    else
      files[s] = *bytes;
  }
  // The result can be ignored, as its problems are counted in the comparison at the end.
  MakeArticleFile(m, sources, files[7], problems);
  // The screens are built into the reader (see MakeTables), but an issue is sound only
  // with all of its parts.
  std::array<std::string, ScreenCount> screens;
  // The screens are dropped on return; the call is made for the problems it adds.
  LoadScreens(m, sources, screens, problems);
  return problems.size() == before;
}

}  // namespace issue
