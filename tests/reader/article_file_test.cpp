// Loading article records: the bytes consumed, the slots filled, and the error stops.
#include "reader/article_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "harness/on_machine.h"
#include "reader_fixture.h"

namespace {

using readertest::Record;

// Writes made-up records to QDR7.DAT in a temporary directory, loads them with reader::LoadArticle
// inside a machine run, and checks the filled article or the way the run stopped. Good records are
// also read from memory by ReadArticle and fed bytewise to ScanArticle, and the three must agree
// on the lines. The text screen is set up before each load.
struct Loaded {
  int exitCode = 0;
  std::string stdoutText;
  reader::ArticleText article;
};

// A load that stops the run still returns here, with its exit code and output, so callers check
// exitCode before they trust the article.
Loaded LoadFrom(const std::string& file, reader::ArticleLocator locator) {
  harness::TempDir dir;
  dir.Write("QDR7.DAT", file);
  machine::Config config;
  config.directory = dir.path();
  Loaded loaded;
  const auto run = harness::OnMachine(
      [&] {
        textscreen::InitTextScreen();
        reader::LoadArticle(locator, loaded.article);
      },
      config);
  loaded.exitCode = run.exitCode;
  loaded.stdoutText = run.stdoutText;
  return loaded;
}

// A line followed by another kept line is stored filled with blanks to 80 columns, while the last
// one keeps its own length. The argument may have at most 80 characters, because the subtraction
// is unsigned.
std::string Padded(const std::string& s) {
  return s + std::string(80 - s.size(), ' ');
}

struct RecordCase {
  const char* what;
  std::string file;
  reader::ArticleLocator locator;
  std::string saveName;
  std::vector<std::string> slots;  // slots 1.. as expected; the rest must be empty
};

class Records : public ::testing::TestWithParam<RecordCase> {};

TEST_P(Records, FillTheSlotsAsStored) {
  const RecordCase& c = GetParam();
  const Loaded loaded = LoadFrom(c.file, c.locator);
  ASSERT_EQ(loaded.exitCode, 0) << loaded.stdoutText;
  EXPECT_EQ(loaded.article.saveName, c.saveName);
  EXPECT_EQ(loaded.article.lineCount, c.slots.size());
  for (int n = 1; n <= reader::MaxArticleLines; ++n) {
    const std::string want = n <= static_cast<int>(c.slots.size()) ? c.slots[n - 1] : "";
    EXPECT_EQ(loaded.article.lines[n], want) << "slot " << n;
  }
  // The same record read from the bytes in memory, whole and a byte at a time.
  const auto read = reader::ReadArticle(c.file, c.locator);
  ASSERT_TRUE(read) << read.error;
  EXPECT_EQ(read->saveName, c.saveName);
  EXPECT_EQ(read->lines, loaded.article.lines);
  // The scan object carries the state from one call to the next, so marks, name and lines must
  // come out the same when each call brings a single byte. The loop runs on to the end of the
  // file, so bytes after the closing mark must change nothing.
  reader::ArticleScan scan;
  reader::ArticleText pieces;
  for (size_t k = static_cast<size_t>(c.locator); k < c.file.size(); ++k)
    reader::ScanArticle(scan, std::string_view(c.file).substr(k, 1), pieces);
  EXPECT_EQ(pieces.lines, loaded.article.lines);
  EXPECT_EQ(pieces.lineCount, loaded.article.lineCount);
}

const std::string Line100(100, 'x');

// Loading starts at the first opening mark at or after the locator. In the record named ONE the
// mark is byte 0, the name bytes 1 to 3, the name end byte 4 and the text byte 5, so locator 5
// finds the closing mark at byte 6 and takes it as the opening of TWO.
INSTANTIATE_TEST_SUITE_P(
    Loader, Records,
    ::testing::Values(
        RecordCase{
            "at the mark", Record("A.TXT", {"one", "two"}), 0, "A.TXT", {Padded("one"), "two"}},
        RecordCase{"three bytes skipped", "abc" + Record("B.TXT", {"x"}), 0, "B.TXT", {"x"}},
        RecordCase{"empty text", Record("E.TXT", {}), 0, "E.TXT", {""}},
        RecordCase{
            "ends with a line mark", Record("L.TXT", {"a", ""}), 0, "L.TXT", {Padded("a"), ""}},
        RecordCase{"long line cut to 81",
                   Record("C.TXT", {Line100, "y"}),
                   0,
                   "C.TXT",
                   {Line100.substr(0, 81), "y"}},
        RecordCase{"two line marks",
                   Record("D.TXT", {"a", "", "b"}),
                   0,
                   "D.TXT",
                   {Padded("a"), Padded(""), "b"}},
        RecordCase{"file ends in a line",
                   Record("F.TXT", {"a", "partial"}, false),
                   0,
                   "F.TXT",
                   {Padded("a"), "partial"}},
        RecordCase{"empty save name", Record("", {"t"}), 0, "", {"t"}},
        RecordCase{"the closing mark opens the next",
                   Record("ONE", {"1"}) + "TWO\x0Fsecond\xFE",
                   5,
                   "TWO",
                   {"second"}},
        RecordCase{"control codes and zeros are characters",
                   Record(std::string("Z\0.T", 4), {std::string("\0\r\n\x1A", 4)}),
                   0,
                   std::string("Z\0.T", 4),
                   {std::string("\0\r\n\x1A", 4)}},
        RecordCase{"nothing read past the closing mark",
                   Record("N", {"a"}) + std::string(10, '\x0F'),
                   0,
                   "N",
                   {"a"}}),
    [](const auto& info) {
      // GoogleTest accepts only letters, digits and underscores here, so "at the mark" becomes
      // "at_the_mark". Two cases must not end up with the same name.
      std::string name = info.param.what;
      for (char& ch : name)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

TEST(Loader, OffsetsAreThirtyTwoBits) {
  std::string file(70000, 'z');
  file += Record("FAR.TXT", {"far away"});
  // Both locators point into the filler and must reach the record at 70000: from 69000 the search
  // skips 1000 bytes, from 3464 it skips 66536, more than 16 bits can count.
  const Loaded loaded = LoadFrom(file, 69000);
  ASSERT_EQ(loaded.exitCode, 0);
  EXPECT_EQ(loaded.article.saveName, "FAR.TXT");
  // The same low 16 bits, 65536 bytes earlier, lie in the lead-in of nothing.
  EXPECT_EQ(LoadFrom(file, 69000 - 65536).article.lines[1], "far away");
}

TEST(Loader, MoreThan200LinesKeepTheFirst200) {
  const Loaded loaded = LoadFrom(Record("BIG.TXT", readertest::NumberedLines(260)), 0);
  ASSERT_EQ(loaded.exitCode, 0);
  EXPECT_EQ(loaded.article.lineCount, 200);
  EXPECT_EQ(loaded.article.lines[199], Padded("line 199"));
  EXPECT_EQ(loaded.article.lines[200], "line 200");  // the last kept, as a last line is
  // Exactly 200 lines are all kept.
  const Loaded exact = LoadFrom(Record("200.TXT", readertest::NumberedLines(200)), 0);
  EXPECT_EQ(exact.article.lineCount, 200);
  EXPECT_EQ(exact.article.lines[200], "line 200");
}

// What exceeds a limit is read and dropped, not carried into the next slot: the second huge line
// still starts in slot 2.
TEST(Loader, HugeLinesAndNamesStayWithinTheirLimits) {
  const std::string huge(20000, 'h');
  const Loaded loaded = LoadFrom(Record(huge, {huge, huge}), 0);
  ASSERT_EQ(loaded.exitCode, 0);
  EXPECT_EQ(loaded.article.saveName.size(), 255u);
  EXPECT_EQ(loaded.article.lines[1].size(), 81u);
  EXPECT_EQ(loaded.article.lines[2].size(), 81u);
}

struct ErrorCase {
  const char* what;
  std::string file;  // empty: no article file at all
  reader::ArticleLocator locator;
  int code;
};

class LoadErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(LoadErrors, EndThroughTheRunTimeErrorStop) {
  const ErrorCase& c = GetParam();
  harness::TempDir dir;
  if (!c.file.empty()) dir.Write("QDR7.DAT", c.file);
  machine::Config config;
  config.directory = dir.path();
  // Stays false only if LoadArticle ends the run itself instead of returning to its caller.
  bool returned = false;
  const auto run = harness::OnMachine(
      [&] {
        textscreen::InitTextScreen();
        reader::ArticleText article;
        reader::LoadArticle(c.locator, article);
        returned = true;
      },
      config);
  EXPECT_FALSE(returned);
  EXPECT_EQ(run.exitCode, c.code);
  EXPECT_TRUE(run.stdoutText.starts_with("Runtime error " + std::to_string(c.code) + " at "))
      << run.stdoutText;
  // ReadArticle is given bytes, not a file, so the missing file of code 2 has no counterpart
  // there.
  if (c.code == 100) {
    EXPECT_FALSE(reader::ReadArticle(c.file, c.locator)) << c.what;
  }
}

// Code 2 stands for a file that is not there, 100 for a read that finds no data. The record A is
// five bytes long, so locator 8 is already past it. A name end with nothing behind it fails,
// whereas the "empty text" record above loads as one empty line because its closing mark follows.
INSTANTIATE_TEST_SUITE_P(
    Loader, LoadErrors,
    ::testing::Values(ErrorCase{"missing", "", 0, 2},
                      ErrorCase{"at the end", Record("A", {"a"}), 8, 100},
                      ErrorCase{"far beyond the end", Record("A", {"a"}), 1 << 30, 100},
                      ErrorCase{"negative", Record("A", {"a"}), -2, 100},
                      ErrorCase{"no opening mark", "no marks at all", 0, 100},
                      ErrorCase{"no name end", "\xFEname without end", 0, 100},
                      ErrorCase{"nothing after the name end", "\xFEN\x0F", 0, 100}),
    [](const auto& info) {
      std::string name = info.param.what;
      for (char& ch : name)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

TEST(Loader, AReadOnlyArticleFileReads) {
  // Opened for reading only: an issue on a read-only disk, or installed by another user.
  harness::TempDir dir;
  dir.Write("QDR7.DAT", Record("A.TXT", {"one", "two"}));
  // This replaces all permission bits, so it has to come after the file is written.
  std::filesystem::permissions(dir.path() / "QDR7.DAT", std::filesystem::perms::owner_read);
  machine::Config config;
  config.directory = dir.path();
  reader::ArticleText article;
  const auto run = harness::OnMachine(
      [&article] {
        textscreen::InitTextScreen();
        reader::LoadArticle(0, article);
      },
      config);
  EXPECT_EQ(run.exitCode, 0) << run.stdoutText;
  EXPECT_EQ(article.saveName, "A.TXT");
  EXPECT_EQ(article.lineCount, 2);
  EXPECT_EQ(article.lines[2], "two");
}

}  // namespace
