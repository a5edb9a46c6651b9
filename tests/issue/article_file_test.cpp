// The built sample issue read back byte by byte, without the builder's code, and the
// reader's generated tables held against the issue's article list.
#include <gtest/gtest.h>
#include <iconv.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>

#include "harness/session.h"
#include "launch/viewer_token.h"
#include "reader/header_table.h"
#include "reader/scroll_text.h"
#include "shell/menu_tables.h"

namespace {

// Checks a built sample issue and the reader's compiled-in tables against one hand-kept article
// list, so a mistake shared by the builder and its tables still shows. The file test walks each
// record in QDR7.DAT from its locator, turns the text back into UTF-8 and compares it with the
// article's source file. The table tests hold titles, authors, locators and menu entries against
// the same list and against literal values. The file tests need the sample issue laid out first;
// the table tests read no files.
struct Expected {
  int row;
  int32_t locator;
  const char* title;
  const char* author;
  const char* saveName;
  const char* source;
};

// The issue's article list as the editors gave it.
const Expected Articles[] = {
    {1, 62429, "Introduction", "Kestrel", "INTRO.TXT", "01-intro.txt"},
    {2, 58362, "Member Listing", "Quandrelle Staff", "MEMBERS.TXT", "02-members.txt"},
    {3, 60330, "Board Listing", "Quandrelle Staff", "BOARDS.TXT", "03-boards.txt"},
    {4, 61722, "Greets", "Kestrel", "greets.txt", "04-greets.txt"},
    {5, 22689, "Running a group", "Nightjar", "RUNGROUP.TXT", "05-rungroup.txt"},
    {6, 2790, "AT&T", "Dial Tone", "ATT.TXT", "06-att.txt"},
    {7, 12908, "Original Art", "Cobalt Hex", "ORIGART.TXT", "07-origart.txt"},
    {8, 45859, "A New Era", "Kestrel", "NEWERA.TXT", "08-newera.txt"},
    {9, 49361, "Warez", "Nightjar", "WAREZ.TXT", "09-warez.txt"},
    {10, 32861, "The Scene", "Kestrel", "SCENE.TXT", "10-scene.txt"},
    {11, 52294, "Literature Today", "Lumen", "LITTODAY.TXT", "11-littoday.txt"},
    {12, 11780, "Top Five Results", "Kestrel", "TOPFIVE.TXT", "12-topfive.txt"},
    {13, 0, "Hollis Varnado", "Sable", "VARNADO.TXT", "13-varnado.txt"},
    {14, 17265, "Viewers", "Cobalt Hex", "VIEWERS.TXT", "14-viewers.txt"},
    {15, 6501, "RIP Version 2", "Lumen", "RIP2.TXT", "15-rip2.txt"},
    {16, 26616, "The Article", "Kestrel", "ARTICLE.TXT", "16-article.txt"},
    {17, 81098, "Ferrite", "Orrin", "FERRITE.TXT", "17-ferrite.txt"},
    {18, 92509, "Kiln", "Vextra", "KILN.TXT", "18-kiln.txt"},
    {19, 67850, "Ossuary", "Maelstrom", "OSSUARY.TXT", "19-ossuary.txt"},
    {20, 65138, "Nimbus", "Pixel Witch", "NIMBUS.TXT", "20-nimbus.txt"},
    {21, 78507, "Glyph", "Grue", "GLYPH.TXT", "21-glyph.txt"},
    {22, 86914, "Tundra", "Ashcan", "TUNDRA.TXT", "22-tundra.txt"},
    {23, 96002, "Marrow Interview", "Tallow", "MARROW.INT", "23-marrow.txt"},
    {24, 101313, "Quill Interview", "Tallow", "quill.int", "24-quill.txt"},
    {25, 103868, "The Phunk Craze", "Kestrel", "PHUNK.TXT", "25-phunk.txt"},
};

// A file that cannot be opened yields an empty string, not an error, so callers check for
// emptiness or size before they index into the result.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Screen glyphs of the codes below 32, which the system's code page tables treat as
// control characters.
const char32_t LowGlyphs[32] = {0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
                                0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
                                0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
                                0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};

// Covers code points up to 0xFFFF, which is enough for LowGlyphs and 0x2302, the values passed
// here. For example 0x2302 takes the last branch and becomes E2 8C 82, while 0x00B6 takes the
// middle one and becomes C2 B6.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Record text back to the UTF-8 of its source: line marks become newlines, codes from 128
// up go through the system's IBM437 converter.
std::string RecordTextToUtf8(const std::string& text) {
  iconv_t cd = iconv_open("UTF-8", "IBM437");
  // A non-fatal check, because the fatal ASSERT macros can only be used in functions that return
  // void.
  EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1)) << "the system has no IBM437 converter";
  std::string out;
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    // Must come before the test for codes below 0x20: 0x0F is also a glyph in LowGlyphs, but in a
    // record it can only end a line.
    if (c == 0x0F) {
      out += '\n';
    } else if (c < 0x20) {
      AppendUtf8(out, LowGlyphs[c]);
    } else if (c == 0x7F) {
      // 0x7F is a printable house glyph on the screen but the DEL control character in ASCII, so
      // it is mapped by hand like the low codes.
      AppendUtf8(out, 0x2302);
    } else if (c < 0x80) {
      out += ch;
    } else {
      // One byte is converted at a time so that a failure names its code and the rest of the text
      // still gets converted.
      char in[1] = {ch};
      char buffer[8];
      char* inPtr = in;
      char* outPtr = buffer;
      size_t inLeft = 1, outLeft = sizeof buffer;
      if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1)) {
        ADD_FAILURE() << "code " << int(c) << " does not convert";
        continue;
      }
      // iconv moves outPtr past what it wrote, so the range from buffer to outPtr is exactly this
      // character's UTF-8 bytes.
      out.append(buffer, outPtr);
    }
  }
  iconv_close(cd);
  return out;
}

std::string AsString(std::string_view s) {
  return std::string(s);
}

// Empty when equal; otherwise the first line in which the two texts part.
std::string FirstDifference(const std::string& got, const std::string& want) {
  if (got == want) return {};
  // The four-iterator form stops at the end of the shorter text, so a text that is a prefix of the
  // other parts from it at its own end.
  const size_t at =
      std::mismatch(got.begin(), got.end(), want.begin(), want.end()).first - got.begin();
  const long line = 1 + std::count(got.begin(), got.begin() + at, '\n');
  // Both texts are equal before `at`, so the line starts at the same offset in each. With "ab\ncd"
  // and "ab\ncx", `at` is 4, the newline is found at 2 and the lines shown are "cd" and "cx". The
  // zero case is handled apart: `at - 1` would wrap, and a newline at offset 0 would otherwise be
  // skipped as if it came before the difference.
  const auto lineOf = [&](const std::string& s) {
    const size_t start = s.rfind('\n', at == 0 ? 0 : at - 1);
    const size_t from = start == std::string::npos || at == 0 ? 0 : start + 1;
    return s.substr(from, s.find('\n', from) - from);
  };
  return "line " + std::to_string(line) + ": \"" + lineOf(got) + "\" instead of \"" + lineOf(want) +
         "\"";
}

TEST(SampleIssue, EveryArticleStandsAtItsLocatorAsItsSourceSays) {
  const std::filesystem::path dir = harness::SampleIssueDir();
  ASSERT_FALSE(dir.empty()) << "the default build lays out the sample issue";
  const std::string file = ReadFile(dir / "QDR7.DAT");
  const std::filesystem::path sources = std::filesystem::path(QDR_SOURCE_DIR) / "issue/articles";

  std::map<int32_t, size_t> recordEnd;  // locator -> one past its closing mark
  for (const Expected& a : Articles) {
    SCOPED_TRACE(a.title);
    ASSERT_LT(static_cast<size_t>(a.locator), file.size());
    // A locator need not hit the opening mark itself; the scan passes over any lead-in up to the
    // first 0xFE.
    size_t pos = static_cast<size_t>(a.locator);
    while (pos < file.size() && static_cast<unsigned char>(file[pos]) != 0xFE) ++pos;
    ASSERT_LT(pos, file.size()) << "no opening mark";
    const size_t nameEnd = file.find('\x0F', pos + 1);
    ASSERT_NE(nameEnd, std::string::npos);
    EXPECT_EQ(file.substr(pos + 1, nameEnd - pos - 1), a.saveName);
    const size_t close = file.find('\xFE', nameEnd + 1);
    ASSERT_NE(close, std::string::npos) << "no closing mark";
    const std::string text = file.substr(nameEnd + 1, close - nameEnd - 1);
    // Keyed by locator because the list is in row order, not file order: row 13 stands at offset
    // 0. The sorted map makes neighbours in the file neighbours in the loop below, where a record
    // may end exactly at the next locator.
    recordEnd[a.locator] = close + 1;

    const std::string source = ReadFile(sources / a.source);
    ASSERT_FALSE(source.empty());
    EXPECT_EQ(FirstDifference(RecordTextToUtf8(text), source), "");
    // Marks separate lines, so a text that ends with a mark counts one more, empty line: "a" and a
    // mark are 2 lines. The limit of 200 includes that last one.
    const long lineCount = 1 + std::count(text.begin(), text.end(), '\x0F');
    EXPECT_EQ(lineCount, 1 + std::count(source.begin(), source.end(), '\n'));
    EXPECT_LE(lineCount, 200);
  }
  // No record reaches the next one's locator.
  for (auto it = recordEnd.begin(); std::next(it) != recordEnd.end(); ++it)
    EXPECT_LE(it->second, static_cast<size_t>(std::next(it)->first)) << "record at " << it->first;
}

TEST(SampleIssue, TheDataFilesAreAllThere) {
  const std::filesystem::path dir = harness::SampleIssueDir();
  ASSERT_FALSE(dir.empty()) << "the default build lays out the sample issue";
  for (int n = 1; n <= 7; ++n) {
    const auto path = dir / ("QDR" + std::to_string(n) + ".DAT");
    EXPECT_TRUE(std::filesystem::is_regular_file(path)) << path;
    EXPECT_GT(std::filesystem::file_size(path), 0u) << path;
  }
  for (int n = 2; n <= 3; ++n) {  // the pictures are the committed PCX files
    const std::string picture = ReadFile(dir / ("QDR" + std::to_string(n) + ".DAT"));
    // A 128-byte PCX header, then at the end a marker byte and 256 colours of 3 bytes, 769 in all.
    // Being fatal, this check also keeps the subtraction below from wrapping on a short file.
    ASSERT_GT(picture.size(), 128u + 769u);
    // The length is given so that exactly four bytes are compared: the PCX signature, version 5,
    // run-length encoding and 8 bits per pixel.
    EXPECT_EQ(picture.substr(0, 4), std::string("\x0A\x05\x01\x08", 4));
    EXPECT_EQ(picture[picture.size() - 769], '\x0C');
  }
}

TEST(IssueTables, HeaderTableAndMenusAgreeWithTheArticleList) {
  for (const Expected& a : Articles) {
    // Rows count from 1 in the list and in the menus, but the header table starts at index 0.
    const reader::ArticleHeader& row = reader::ArticleHeaderTable[a.row - 1];
    EXPECT_EQ(row.locator, a.locator) << a.title;
    EXPECT_EQ(AsString(row.title), a.title);
    EXPECT_EQ(AsString(row.author), a.author);
    EXPECT_LE(row.title.size(), reader::HeaderFieldLength);
    EXPECT_LE(row.author.size(), reader::HeaderFieldLength);
  }
  std::map<std::string_view, int> byAuthor;
  for (const reader::ArticleHeader& row : reader::ArticleHeaderTable) ++byAuthor[row.author];
  std::multiset<int> shares;
  for (const auto& [author, rows] : byAuthor) shares.insert(rows);
  EXPECT_EQ(byAuthor.size(), 14u);
  // Eight authors with one article, five with two and one with seven: 8 + 10 + 7 = 25 rows.
  // Comparing the shares catches an author spelt two ways, which would split a count.
  EXPECT_EQ(shares, (std::multiset<int>{1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 7}));
  EXPECT_EQ(byAuthor["Quandrelle Staff"], 2);
  EXPECT_EQ(reader::ArticleHeaderTable[1].author, reader::ArticleHeaderTable[2].author);

  // Every menu item that opens an article carries the title of that article's header row.
  const std::array<uint8_t, 7> counts = {0, 5, 13, 6, 2, 2, 0};
  EXPECT_TRUE(std::equal(counts.begin(), counts.end(), shell::ItemCount.begin()));
  int articleItems = 0;
  for (int c = 1; c <= shell::ArticleCategoryCount; ++c) {
    for (int i = 1; i <= shell::ItemCount[c]; ++i) {
      const shell::ArticleLocator locator = shell::ArticleTable[c][i];
      // The rolling text is built into the reader and has no header row, so its entry is told
      // apart by this special locator and left out of the article count.
      if (locator == reader::ScrollTextLocator) {
        EXPECT_TRUE(c == 1 && i == 5) << "only Programmers Notes rolls the built-in text";
        EXPECT_EQ(shell::ItemTitleOf(c, i), "Programmers Notes");
        continue;
      }
      ++articleItems;
      // Looked up by locator, since a menu entry holds no row number.
      const auto row =
          std::find_if(reader::ArticleHeaderTable.begin(), reader::ArticleHeaderTable.end(),
                       [&](const reader::ArticleHeader& h) { return h.locator == locator; });
      // Fatal, because the next check dereferences the iterator.
      ASSERT_NE(row, reader::ArticleHeaderTable.end()) << "no header row for " << locator;
      EXPECT_EQ(row->title, shell::ItemTitleOf(c, i));
    }
  }
  EXPECT_EQ(articleItems, reader::ArticleCount);
  // Zero is therefore a valid locator and cannot be used to mean an empty menu slot.
  EXPECT_EQ(shell::ArticleTable[2][9], 0);  // a real article at the first byte of the file
  // Item titles are numbered through all categories from 1: the first four hold 5 + 13 + 6 + 2 =
  // 26, so category 5 starts at 27.
  EXPECT_EQ(shell::ItemTitleStart(5), 27);
  EXPECT_EQ(shell::ItemTitleOf(5, 1), "Harbor Dusk (VGA)");
  EXPECT_EQ(shell::ItemTitleOf(5, 2), "Glass Comet (VGA)");
  EXPECT_EQ(shell::CategoryTitle[6], "Exit");
}

TEST(IssueTables, CreditsLayoutTokenAndRollingText) {
  // The blank first entry keeps the index in step with the interface numbers, which start at 1.
  const char* artists[] = {"", "Cobalt Hex", "Pixel Witch", "Vextra", "Lumen", "Lumen"};
  for (int i = 1; i <= shell::InterfaceCount; ++i) {
    std::string padded = artists[i];
    // Credits are stored at a fixed width, filled with trailing spaces, so the expected name must
    // be padded before comparing.
    padded.resize(shell::CreditLength, ' ');
    EXPECT_EQ(AsString(shell::InterfaceCredit[i]), padded);
  }
  EXPECT_EQ(shell::LabelPos[3][4].rowOrY, 25);
  EXPECT_EQ(shell::LabelPos[3][4].columnOrX, 46);
  EXPECT_EQ(shell::LabelPos[5][6].rowOrY, 325);
  EXPECT_EQ(shell::LabelPos[5][6].columnOrX, 550);
  EXPECT_EQ(shell::LabelColour[3].normal, 0x40);
  EXPECT_EQ(shell::LabelColour[3].highlighted, 0x4F);

  EXPECT_EQ(launch::ViewerToken, "quandrelle.viewerkey");

  EXPECT_EQ(reader::ScrollTitle, "VizedeDuvuda (tm)");
  EXPECT_EQ(reader::ScrollLength, "41 lines");
  EXPECT_EQ(reader::ScrollAuthor.size(), 12u);
  for (int j = 1; j <= reader::ScrollLineCount; ++j) EXPECT_LE(reader::ScrollText[j].size(), 80u);
  // A dotted rule of 79 characters: code 250 at even offsets and 249 at odd ones, so it begins and
  // ends with 250.
  const std::string_view dots = reader::ScrollText[42];
  ASSERT_EQ(dots.size(), 79u);
  for (size_t k = 0; k < dots.size(); ++k)
    EXPECT_EQ(static_cast<unsigned char>(dots[k]), k % 2 == 0 ? 250 : 249) << k;
  // Pins the indent: 44 spaces, then the first visible character at offset 44, the last one inside
  // the 45 taken.
  EXPECT_EQ(reader::ScrollText[38].substr(0, 45).find_first_not_of(' '), 44u);
  EXPECT_EQ(reader::ScrollText[43], "");
}

}  // namespace
