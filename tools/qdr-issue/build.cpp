// Laying out an issue directory.
#include "build.h"

#include <algorithm>
#include <array>
#include <system_error>

#include "article_record.h"
#include "files.h"
#include "machine/program_file.h"
#include "pcx.h"
#include "screens.h"

namespace issue {

namespace {

std::string Where(const Manifest& m, const ArticleEntry& a) {
  return m.file.string() + ":" + std::to_string(a.line) + ": article \"" + a.title + "\" (" +
         a.source.string() + ")";
}

}  // namespace

bool MakeArticleFile(const Manifest& m, std::string& file, std::vector<std::string>& problems) {
  const std::size_t before = problems.size();
  std::vector<const ArticleEntry*> order;
  std::vector<std::string> records(m.articles.size());
  for (std::size_t k = 0; k < m.articles.size(); ++k) {
    const ArticleEntry& a = m.articles[k];
    order.push_back(&a);
    std::string utf8;
    std::string problem;
    if (!ReadWholeFile(a.source, utf8, problem)) {
      problems.push_back(Where(m, a) + ": " + problem);
      continue;
    }
    std::string text;
    if (!EncodeArticleText(utf8, text, problem)) {
      problems.push_back(Where(m, a) + ": " + problem);
      continue;
    }
    records[k] = MakeRecord(a.saveName, text);
  }
  if (problems.size() != before) return false;

  std::sort(order.begin(), order.end(),
            [](const ArticleEntry* x, const ArticleEntry* y) { return x->locator < y->locator; });
  file.clear();
  for (std::size_t k = 0; k < order.size(); ++k) {
    const ArticleEntry& a = *order[k];
    const std::string& record = records[&a - m.articles.data()];
    const std::size_t at = static_cast<std::size_t>(a.locator);
    if (k + 1 < order.size()) {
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
    file.resize(at, static_cast<char>(LeadInByte));  // the room left before this record
    file += record;
  }
  return problems.size() == before;
}

bool BuildIssue(const Manifest& m, const std::filesystem::path& dir,
                const std::optional<std::filesystem::path>& viewer,
                std::vector<std::string>& problems) {
  const std::size_t before = problems.size();
  std::array<std::string, 8> files;  // QDR1.DAT .. QDR7.DAT at 1..7
  std::string problem;

  const std::optional<std::filesystem::path> program = viewer ? viewer : m.viewer;
  // The viewer is the machine's own: its program file names it and carries the word its
  // command line must end with.
  if (!program)
    files[1] = machine::dos::MakeProgramFile({"VIEWER", m.token});
  else if (!ReadWholeFile(*program, files[1], problem))
    problems.push_back("the picture viewer: " + problem);
  else if (files[1].empty())
    problems.push_back("the picture viewer " + program->string() + " is empty");

  for (std::size_t p = 0; p < m.pictures.size() && p < 2; ++p) {
    std::string& bytes = files[2 + p];
    if (!ReadWholeFile(m.pictures[p].source, bytes, problem))
      problems.push_back("picture \"" + m.pictures[p].title + "\": " + problem);
    else if (!CheckPcx(bytes, problem))
      problems.push_back("picture \"" + m.pictures[p].title +
                         "\": " + m.pictures[p].source.string() + " " + problem);
  }
  for (int s = 4; s <= 6; ++s) {
    if (!ReadWholeFile(m.scenes[s], files[s], problem))
      problems.push_back("scene " + std::to_string(s) + ": " + problem);
    else if (files[s].empty())
      problems.push_back("scene " + std::to_string(s) + ": " + m.scenes[s].string() + " is empty");
  }
  MakeArticleFile(m, files[7], problems);
  // The screens are built into the reader (see WriteTables), but an issue is sound only
  // with all of its parts.
  std::array<std::string, ScreenCount> screens;
  LoadScreens(m, screens, problems);
  if (problems.size() != before) return false;

  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    problems.push_back("cannot make " + dir.string() + ": " + ec.message());
    return false;
  }
  for (int n = 1; n <= 7; ++n) {
    const auto path = dir / ("QDR" + std::to_string(n) + ".DAT");
    if (!WriteWholeFile(path, files[n], problem)) problems.push_back(problem);
  }
  return problems.size() == before;
}

}  // namespace issue
