// Writing the shown article to a text file under the name its record gives.
#pragma once

#include "reader/article_file.h"
#include "textscreen/textscreen.h"

namespace reader {

// The question box; true for Y or y (N, n, Enter and Esc all mean no).
bool AskSaveArticle();

// Writes the article to a new file saveName in the current directory and reports it in a
// box, or reports that the file exists or that the name cannot be used, writing nothing.
// A refused create or a full disk is reported in a box too, and leaves no file. The key
// that closes the box is left in `key`, Esc replaced by Enter so that the viewer stays open.
void SaveArticle(const ArticleText& article, textscreen::KeyCode& key);

}  // namespace reader
