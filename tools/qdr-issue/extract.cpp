// Writing an issue's articles back out as UTF-8 text.
#include "extract.h"

#include "article_record.h"
#include "machine/font/cp437.h"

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

}  // namespace issue
