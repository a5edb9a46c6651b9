// Writing an issue's articles back out as UTF-8 text.
#include "extract.h"

#include <system_error>

#include "article_record.h"
#include "check.h"
#include "machine/font/cp437.h"
#include "machine/host/files.h"

namespace issue {

using machine::font::Cp437ToUtf8;

std::vector<ExtractedArticle> ExtractArticleTexts(std::string_view file, const Manifest& m,
                                                  std::vector<std::string>& problems) {
  std::vector<ExtractedArticle> articles;
  for (const ArticleEntry* a : ArticlesByRow(m)) {
    const std::string what =
        "the article \"" + a->title + "\" at locator " + std::to_string(a->locator);
    FoundRecord r;
    std::string problem;
    if (!FindRecord(file, a->locator, r, problem)) {
      problems.push_back(what + " " + problem);
      continue;
    }
    // The name comes from the file, so it must not lead anywhere but into the output folder.
    if (!PlainDosName(r.saveName)) {
      problems.push_back(what + " has the save name \"" + Shown(r.saveName) +
                         "\", which is not a plain DOS file name; not written");
      continue;
    }
    std::string text = "Title: " + a->title + "\nAuthor: " + a->author + "\n\n";
    for (const char c : r.text)
      text += static_cast<unsigned char>(c) == LineMark ? std::string("\n")
                                                        : Cp437ToUtf8(std::string(1, c));
    articles.push_back({r.saveName, std::move(text)});
  }
  return articles;
}

bool ExtractArticles(const std::filesystem::path& dir, const Manifest& m,
                     const std::filesystem::path& out, std::vector<std::string>& problems) {
  const std::size_t before = problems.size();
  std::string problem;
  const std::filesystem::path path = FindDataFile(dir, 7, problem);
  if (path.empty()) {
    problems.push_back(problem);
    return false;
  }
  const machine::Loaded<std::string> file = machine::host::ReadInput(path);
  if (!file) {
    problems.push_back(path.string() + " " + file.error);
    return false;
  }
  std::error_code ec;
  std::filesystem::create_directories(out, ec);
  if (ec) {
    problems.push_back("cannot make " + out.string() + ": " + ec.message());
    return false;
  }
  for (const ExtractedArticle& article : ExtractArticleTexts(*file, m, problems)) {
    const std::string error = machine::host::WriteOutput(out / article.saveName, article.text,
                                                         machine::host::Existing::Keep);
    if (!error.empty()) problems.push_back(error);
  }
  return problems.size() == before;
}

}  // namespace issue
