// The article body of the viewer: load, header, and the scroll loop until Esc.
#pragma once

#include <cstdint>

#include "reader/article_locator.h"

namespace reader {

// The percentage shown for the 16 lines from topLine on: (topLine + 15) x 100 / lineCount
// rounded, never above 100 (articles of fewer than 16 lines show 100 and a full bar).
uint8_t ArticlePercentage(uint16_t topLine, uint16_t lineCount);

// Expects the reader frame on the screen; leaves DAC entry 2 as the drift left it.
void ViewArticle(ArticleLocator locator);

}  // namespace reader
