// The article body of the viewer: load, header, and the scroll loop until Esc.
#pragma once

#include <cstdint>

#include "reader/article_file.h"
#include "reader/article_locator.h"

namespace reader {

// The percentage shown for the 16 lines from topLine on: (topLine + 15) x 100 / lineCount
// rounded, never above 100 (articles of fewer than 16 lines show 100 and a full bar).
uint8_t ArticlePercentage(uint16_t topLine, uint16_t lineCount);

// The article at locator over the reader frame already on the screen: loaded, its header
// and length written, then scrolled through key by key until Esc. Leaves DAC entry 2 as the
// drift left it; ShowArticle puts the screen and the palette back.
void BrowseArticle(ArticleLocator locator);
// The same for an article already read.
void BrowseArticleText(ArticleLocator locator, const ArticleText& article);

}  // namespace reader
