// The article viewer: an article of the issue, or the rolling text, over the reader frame.
#pragma once

#include "reader/article_file.h"
#include "reader/article_locator.h"
#include "ui/state.h"

namespace reader {

// Shows the article at locator (ScrollTextLocator: the rolling text) until Esc. On return
// a text screen is exactly as before; a RIP interface's scene has been drawn again and the
// caller draws its menu over it.
void ShowArticle(ArticleLocator locator, ui::InterfaceNo interface);
// The same for an article already read (ReadArticle's), its header found by `locator`.
void ShowArticleText(ArticleLocator locator, const ArticleText& article, ui::InterfaceNo interface);

}  // namespace reader
