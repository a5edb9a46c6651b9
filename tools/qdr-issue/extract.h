// Writing an issue's articles back out as UTF-8 text.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "manifest.h"

namespace issue {

struct ExtractedArticle {
  std::string saveName;  // a plain DOS name, as stored in the record
  std::string text;      // UTF-8: title, author, a blank line, then the article's lines
};

// Each article of the article file `file`, in header-table order; one that cannot be found
// or whose stored name is no plain DOS name adds a problem instead.
std::vector<ExtractedArticle> ExtractArticleTexts(std::string_view file, const Manifest& manifest,
                                                  std::vector<std::string>& problems);

}  // namespace issue
