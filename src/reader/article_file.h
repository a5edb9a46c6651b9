// The article data file: one record of QDR7.DAT read into the lines the viewer shows.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "reader/article_locator.h"

namespace reader {

constexpr int MaxArticleLines = 200;
constexpr std::size_t ArticleLineCapacity = 81;
constexpr uint8_t ArticleMark = 0xFE;
constexpr uint8_t LineMark = 0x0F;

struct ArticleText {
  std::array<std::string, MaxArticleLines + 1> lines;  // slots 1..200; slot 0 unused
  uint16_t lineCount = 1;
  std::string saveName;  // as stored in the record, at most 255 characters
};

// Reads the record at locator from "qdr7.DAT". Returns only on success: a failing file
// operation ends the program through the run-time I/O error stop. A record of more than
// 200 lines keeps its first 200; the rest is not read.
void LoadArticle(ArticleLocator locator, ArticleText& article);

}  // namespace reader
