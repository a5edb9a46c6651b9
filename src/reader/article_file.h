// The article data file: one record of QDR7.DAT read into the lines the viewer shows.
#pragma once

#include "reader/article_locator.h"
#include "reader/article_record.h"

namespace reader {

// Reads the record at locator from "qdr7.DAT". Returns only on success: a failing file
// operation ends the program through the run-time I/O error stop.
void LoadArticle(ArticleLocator locator, ArticleText& article);

}  // namespace reader
