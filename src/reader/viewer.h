// The article viewer: an article of the issue, or the rolling text, over the reader frame.
#pragma once

#include "display/state.h"
#include "reader/article_locator.h"

namespace reader {

// Shows the article at locator (ScrollTextLocator: the rolling text) until Esc. On return
// a text screen is exactly as before; a RIP interface's scene has been drawn again and the
// caller draws its menu over it.
void ShowArticle(ArticleLocator locator, display::InterfaceNo interface);

}  // namespace reader
