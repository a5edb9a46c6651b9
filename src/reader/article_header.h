// The title and author of an article in the reader frame's header.
#pragma once

#include "reader/article_locator.h"

namespace reader {

// Writes the author at row 4 and the title at row 3, column 37, white on black, for the
// header row whose locator equals this one in all 32 bits; nothing for a locator without one.
void ShowArticleHeader(ArticleLocator locator);

}  // namespace reader
