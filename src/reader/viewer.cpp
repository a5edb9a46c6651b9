// The article viewer. Not there yet: an article item does nothing.
#include "reader/viewer.h"

namespace reader {

void ShowArticle(ArticleLocator, display::InterfaceNo) {}

}  // namespace reader
