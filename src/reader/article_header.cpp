// Header lookup in the built-in table.
#include "reader/article_header.h"

#include <algorithm>

#include "reader/header_table.h"
#include "textscreen/textscreen.h"

namespace reader {

void ShowArticleHeader(ArticleLocator locator) {
  // The search stops at the first match, so of two rows sharing a locator the earlier one would be
  // shown.
  const auto row = std::find_if(ArticleHeaderTable.begin(), ArticleHeaderTable.end(),
                                [locator](const ArticleHeader& h) { return h.locator == locator; });
  // Leaving before the colour and cursor calls keeps the text state untouched for an unknown
  // locator.
  if (row == ArticleHeaderTable.end()) return;
  textscreen::SetTextColour(15);
  textscreen::SetTextBackground(0);
  textscreen::MoveCursor(37, 4);
  textscreen::ConsoleOutput(row->author);
  textscreen::MoveCursor(37, 3);
  textscreen::ConsoleOutput(row->title);
}

}  // namespace reader
