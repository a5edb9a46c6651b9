// Reading the issue's manifest.
#include "manifest.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <set>
#include <sstream>

#include "article_record.h"
#include "launch/viewer_token.h"
#include "machine/ascii.h"
#include "machine/font/cp437.h"
#include "machine/host/files.h"
#include "reader/header_table.h"
#include "reader/scroll_text.h"

namespace issue {

using machine::font::Utf8ToCp437;

namespace {

// Item titles are written from column 29 inside a popup whose right border is column 55.
constexpr std::size_t MaxItemTitleLength = 26;
// Limit for category titles and for the rolling text's header fields, counted in code page 437
// bytes as Text does.
constexpr std::size_t MaxStringLength = 255;

// Dropping '\r' lets lines that end in CR LF read like those ending in LF. Text of nothing but
// blanks gives an empty string.
std::string Trim(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(" \t\r");
  return std::string(s.substr(first, last - first + 1));
}

// Empty fields are kept, so "a | | b" gives three fields and a trailing bar adds an empty last
// one, which the count in Fields then notices. There is no escape: a bar cannot be part of a
// value. The result holds at least one field, which lets callers use the first without a test.
std::vector<std::string> SplitFields(std::string_view line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  while (true) {
    const std::size_t bar = line.find('|', start);
    fields.push_back(Trim(line.substr(start, bar == std::string_view::npos ? bar : bar - start)));
    if (bar == std::string_view::npos) break;
    start = bar + 1;
  }
  return fields;
}

// Decimal (a leading zero is still decimal), or hexadecimal with 0x; no sign but '-'.
bool ParseNumber(const std::string& text, long min, long max, long& value) {
  // Only one sign is taken off. "-0x10" gives -16, but "--5" fails because the second dash is not
  // a digit.
  const bool negative = !text.empty() && text[0] == '-';
  const std::string digits = negative ? text.substr(1) : text;
  // A bare "0x" is too short to count as hexadecimal and fails the decimal digit test at its 'x'.
  const bool hex = digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X');
  const std::string body = hex ? digits.substr(2) : digits;
  if (body.empty() || !std::all_of(body.begin(), body.end(), [&](char c) {
        return hex ? std::isxdigit(static_cast<unsigned char>(c)) != 0 : c >= '0' && c <= '9';
      }))
    return false;
  // strtol reports overflow only by setting errno and clamping the result, and it does not clear
  // an older error, so errno must be zero beforehand.
  errno = 0;
  value = std::strtol(body.c_str(), nullptr, hex ? 16 : 10);
  if (negative) value = -value;
  // `value` has been overwritten by now even if the range test fails, so callers must go by the
  // result before using it.
  return errno == 0 && value >= min && value <= max;
}

// Far more than any issue's article file holds; a larger locator would build a huge file.
constexpr long MaxLocator = 4l << 20;

// Takes the manifest one line at a time: Line picks a handler by the first field, and the handler
// checks the rest and stores an entry. A problem is recorded without ending the read, so one run
// shows as many as it can. The order of lines matters for items, which join the category last
// opened. Complete must run once after the last line, for rules that no single line can show. The
// manifest and the list are held by reference and must outlive the Reader.
struct Reader {
  Manifest& manifest;
  std::vector<std::string>& problems;
  // Counted from 1 while lines are read, as ReadManifest increments it before each call to Line.
  int line = 0;
  // Zero until the first good category line, which is how ItemHere notices an item that comes too
  // early.
  int category = 0;  // the category the following items belong to
  // Set before the texts are checked, so a refused entry is not reported as missing as well.
  bool haveScrollText = false;
  bool haveIdentity = false;
  std::set<long> listedScenes;  // even those whose path was refused
  // Indexes into ScreenNames; used to notice both repeated and missing screens.
  std::set<int> listedScreens;

  void Problem(const std::string& text) {
    problems.push_back(manifest.file.string() + ":" + std::to_string(line) + ": " + text);
  }

  // Sources are relative to the manifest and stay below its folder.
  std::filesystem::path Path(const std::string& field) {
    const std::filesystem::path relative(field);
    bool climbs = false;
    // Compares whole path components, so "art/../x" is refused while a file called "a..b" is
    // allowed.
    for (const auto& part : relative) climbs |= part == "..";
    if (relative.is_absolute() || climbs) {
      Problem("the path \"" + field + "\" must be relative to the manifest's folder, without '..'");
      // The caller stores this empty path, but the problem just recorded already makes
      // ReadManifest return false.
      return {};
    }
    return relative;
  }

  // A text for a table: it must convert to code page 437 and fit `maxLength`.
  bool Text(const std::string& text, std::size_t maxLength, const std::string& what,
            bool mayBeEmpty = false) {
    std::string bytes;
    std::string why;
    // The converted bytes serve only to test and measure the text; the manifest keeps the UTF-8
    // form. Length therefore counts characters as code page 437 has them: "é" is two bytes in
    // UTF-8 but counts as one.
    if (!Utf8ToCp437(text, bytes, why)) {
      Problem(what + " \"" + text + "\": " + why);
      return false;
    }
    if (bytes.empty() && !mayBeEmpty) {
      Problem(what + " is empty");
      return false;
    }
    if (bytes.size() > maxLength) {
      Problem(what + " \"" + text + "\" has " + std::to_string(bytes.size()) +
              " characters; at most " + std::to_string(maxLength) + " fit");
      return false;
    }
    return true;
  }

  // `count` includes the key, while the message leaves it out on both sides: an article line has a
  // count of 7, and "article | 1" is told that it takes 6 fields and has 1. Handlers call this
  // first, because they index the fields without further tests.
  bool Fields(const std::vector<std::string>& fields, std::size_t count, const char* shape) {
    if (fields.size() == count) return true;
    Problem("'" + fields[0] + "' takes " + std::to_string(count - 1) + " fields (" + shape +
            "), found " + std::to_string(fields.size() - 1));
    return false;
  }

  void Token(const std::vector<std::string>& f) {
    if (!Fields(f, 2, "the viewer token")) return;
    const std::string& t = f[1];
    const bool letters =
        std::all_of(t.begin(), t.end(), [](char c) { return (c >= 'a' && c <= 'z') || c == '.'; });
    // The letter test lets any number of dots through, so the dot is counted separately.
    if (t.size() != launch::ViewerTokenLength || !letters ||
        std::count(t.begin(), t.end(), '.') != 1) {
      Problem("the viewer token \"" + t + "\" must be " +
              std::to_string(launch::ViewerTokenLength) +
              " characters of lower-case letters and one dot");
      return;
    }
    manifest.token = t;
  }

  void Interface(const std::vector<std::string>& f) {
    if (!Fields(f, 6, "number | credit | six label positions | normal | highlighted")) return;
    long no = 0;
    if (!ParseNumber(f[1], 1, shell::InterfaceCount, no)) {
      Problem("interface number \"" + f[1] + "\" is not 1 to 5");
      return;
    }
    // Interfaces are stored under their own number, from 1, as Complete expects.
    InterfaceEntry& entry = manifest.interfaces[no];
    if (entry.present) Problem("interface " + f[1] + " is listed twice");
    // Set before the other fields are checked, so an entry with a bad credit or colour is not also
    // called missing.
    entry.present = true;
    if (Text(f[2], shell::CreditLength, "the credit")) entry.credit = f[2];
    std::istringstream positions(f[3]);
    std::string pair;
    int c = 0;
    // Pairs are split at blanks, so none may stand inside a pair: "12, 5" arrives as "12," and
    // "5", and the first is refused because nothing follows its comma.
    while (positions >> pair) {
      const auto comma = pair.find(',');
      long first = 0;
      long second = 0;
      // Counting comes before the test, so a seventh pair is refused before it could be stored
      // past the sixth position. The limits are those of a 16-bit signed integer, which keeps the
      // casts below exact.
      if (++c > shell::CategoryCount || comma == std::string::npos ||
          !ParseNumber(pair.substr(0, comma), -32768, 32767, first) ||
          !ParseNumber(pair.substr(comma + 1), -32768, 32767, second)) {
        Problem("label positions must be six pairs 'row,column' (or 'y,x'); \"" + pair +
                "\" is not one of them");
        return;
      }
      entry.labelPos[c] = {static_cast<std::int16_t>(first), static_cast<std::int16_t>(second)};
    }
    // Too many pairs have already returned above, so this catches too few.
    if (c != shell::CategoryCount)
      Problem("interface " + f[1] + " has " + std::to_string(c) + " label positions, needs " +
              std::to_string(shell::CategoryCount));
    long normal = 0;
    long highlighted = 0;
    if (!ParseNumber(f[4], 0, 255, normal) || !ParseNumber(f[5], 0, 255, highlighted))
      Problem("label colours must be bytes (0 to 255, or 0x00 to 0xFF)");
    entry.colours = {static_cast<std::uint8_t>(normal), static_cast<std::uint8_t>(highlighted)};
  }

  void CategoryLine(const std::vector<std::string>& f) {
    if (!Fields(f, 3, "number | title")) return;
    long no = 0;
    // One test refuses gaps, repeats and wrong order: after category 1, only 2 is accepted, and a
    // 3 is answered with "expected 2". A refused line leaves `category` as it was, so items after
    // it are still judged against the earlier one.
    if (!ParseNumber(f[1], 1, shell::CategoryCount, no) || no != category + 1) {
      Problem("categories are numbered 1 to 6 in order; expected " + std::to_string(category + 1) +
              ", found \"" + f[1] + "\"");
      return;
    }
    category = static_cast<int>(no);
    // Marked before the title is checked, so a bad title is not followed by a message that the
    // category is missing.
    manifest.categories[category].present = true;
    if (Text(f[2], MaxStringLength, "the category title"))
      manifest.categories[category].title = f[2];
  }

  // Checks that an item of this kind may stand in the current category.
  bool ItemHere(const char* kind, bool wanted) {
    if (category == 0) {
      Problem(std::string("the ") + kind + " comes before any category");
      return false;
    }
    if (!wanted) {
      Problem(std::string("category ") + std::to_string(category) + " cannot hold a " + kind +
              " (articles and the rolling text go in categories 1 to 4, pictures in 5, " +
              "nothing in 6)");
      return false;
    }
    // Runs before the new item is added, so a category that already holds MaxItems refuses the
    // next one.
    if (manifest.categories[category].items.size() >= shell::MaxItems) {
      Problem("category " + std::to_string(category) + " has more than " +
              std::to_string(shell::MaxItems) + " items");
      return false;
    }
    return true;
  }

  void Article(const std::vector<std::string>& f) {
    if (!Fields(f, 7, "row | locator | title | author | save name | source")) return;
    if (!ItemHere("article", category >= 1 && category <= shell::ArticleCategoryCount)) return;
    ArticleEntry a;
    // Kept so that Complete can point at this line when a row, locator or save name turns out to
    // be used twice.
    a.line = line;
    long row = 0;
    long locator = 0;
    // Gathers the outcome of the checks below instead of returning at the first failure, so one
    // pass reports all that is wrong with the line.
    bool good = true;
    if (!ParseNumber(f[1], 1, reader::ArticleCount, row)) {
      Problem("the header-table row \"" + f[1] + "\" is not 1 to " +
              std::to_string(reader::ArticleCount));
      good = false;
    }
    if (!ParseNumber(f[2], 0, MaxLocator, locator)) {
      Problem("the locator \"" + f[2] + "\" is not a byte offset from 0 to " +
              std::to_string(MaxLocator) + " (4 MB, more than any issue's articles fill)");
      good = false;
    }
    good &= Text(f[3], reader::HeaderFieldLength, "the title");
    // The same title goes into the header table and the menu, so it has to fit both limits.
    good &= Text(f[3], MaxItemTitleLength, "the title");
    good &= Text(f[4], reader::HeaderFieldLength, "the author");
    if (!PlainDosName(f[5])) {
      Problem("the save name \"" + f[5] +
              "\" is not a plain DOS file name (8.3, no path, drive, wildcard or device)");
      good = false;
    }
    if (f[6].empty()) {
      Problem("the article has no source file");
      good = false;
    }
    // Past this point the row and locator are within their ranges, so the casts are safe to rely
    // on. An article with any fault is left out whole, which can also make the counts in Complete
    // fall short.
    if (!good) return;
    a.row = static_cast<int>(row);
    a.locator = static_cast<shell::ArticleLocator>(locator);
    a.title = f[3];
    a.author = f[4];
    a.saveName = f[5];
    a.source = Path(f[6]);
    // The item refers to its article by index, taken from the size before the article is appended.
    // Swapping the two appends would make the index one too high; the move must also come last,
    // since the item copies the title.
    manifest.categories[category].items.push_back(
        {ItemKind::Article, static_cast<int>(manifest.articles.size()), a.title});
    manifest.articles.push_back(std::move(a));
  }

  void ScrollText(const std::vector<std::string>& f) {
    if (!Fields(f, 6, "menu title | author | header title | header length | source")) return;
    if (!ItemHere("rolling text", category >= 1 && category <= shell::ArticleCategoryCount)) return;
    if (haveScrollText) {
      Problem("the rolling text is listed twice");
      return;
    }
    // Set before the texts are checked, so a faulty entry still counts as the one listing and a
    // second is refused.
    haveScrollText = true;
    bool good = Text(f[1], MaxItemTitleLength, "the menu title");
    good &= Text(f[2], MaxStringLength, "the author");
    good &= Text(f[3], MaxStringLength, "the header title");
    good &= Text(f[4], MaxStringLength, "the header length");
    if (!good) return;
    manifest.scrollText = {f[1], f[2], f[3], f[4], Path(f[5])};
    // Index 0, because the manifest has a single rolling text and no list of them.
    manifest.categories[category].items.push_back({ItemKind::ScrollText, 0, f[1]});
  }

  void Picture(const std::vector<std::string>& f) {
    if (!Fields(f, 3, "title | source")) return;
    if (!ItemHere("picture", category == shell::ArtworkCategory)) return;
    if (!Text(f[1], MaxItemTitleLength, "the picture title")) return;
    // As with articles, the index is the picture's place in the list, so the item must be added
    // before the picture.
    manifest.categories[category].items.push_back(
        {ItemKind::Picture, static_cast<int>(manifest.pictures.size()), f[1]});
    manifest.pictures.push_back({f[1], Path(f[2])});
  }

  void Scene(const std::vector<std::string>& f) {
    if (!Fields(f, 3, "data file number 4 to 6 | source")) return;
    long no = 0;
    if (!ParseNumber(f[1], 4, 6, no)) {
      Problem("scenes are data files 4, 5 and 6, not \"" + f[1] + "\"");
      return;
    }
    // Reports the repeat, then lets the later line replace the path. The number itself serves as
    // the index, so slots 4 to 6 are used.
    if (!manifest.scenes[no].empty()) Problem("scene " + f[1] + " is listed twice");
    manifest.scenes[no] = Path(f[2]);
    listedScenes.insert(no);
  }

  void Identity(const std::vector<std::string>& f) {
    if (!Fields(f, 4, "title | group | date")) return;
    if (haveIdentity) Problem("the issue is named twice");
    haveIdentity = true;
    bool good = Text(f[1], 35, "the issue's title");
    good &= Text(f[2], 20, "the group");
    long year = 0, month = 0, day = 0;
    // The length test must come first: it ensures that the three pieces exist, since substr throws
    // when its start lies beyond the end. "19940131" splits into 1994, 01 and 31.
    if (f[3].size() != 8 || !ParseNumber(f[3].substr(0, 4), 1900, 2999, year) ||
        !ParseNumber(f[3].substr(4, 2), 1, 12, month) ||
        !ParseNumber(f[3].substr(6, 2), 1, 31, day)) {
      Problem("the date \"" + f[3] + "\" is not CCYYMMDD");
      good = false;
    }
    // Title, group and date are stored together or not at all.
    if (good) manifest.identity = {f[1], f[2], f[3]};
  }

  void Screen(const std::vector<std::string>& f) {
    if (!Fields(f, 3, "name | source")) return;
    // The comparison is exact, including case.
    const auto known = std::find(std::begin(ScreenNames), std::end(ScreenNames), f[1]);
    if (known == std::end(ScreenNames)) {
      Problem("\"" + f[1] + "\" is none of the reader's screens (ChooserScreen, " +
              "ReaderFrameScreen, HelpScreen, MenuScreen1 to 3, ExitScreen)");
      return;
    }
    // The place in ScreenNames becomes the index in manifest.screens, so both must keep the same
    // order.
    const int index = static_cast<int>(known - std::begin(ScreenNames));
    // insert reports false in `second` when the number was already there. The later path still
    // replaces the earlier one.
    if (!listedScreens.insert(index).second) Problem("the screen " + f[1] + " is listed twice");
    manifest.screens[index] = Path(f[2]);
  }

  void Viewer(const std::vector<std::string>& f) {
    if (!Fields(f, 2, "program file")) return;
    // This entry is optional: Complete does not ask for it, and a later line replaces an earlier
    // one.
    manifest.viewer = Path(f[1]);
  }

  void Line(std::string_view text) {
    const std::string trimmed = Trim(text);
    // A '#' starts a comment only as the first character after blanks; further along the line it
    // is ordinary text.
    if (trimmed.empty() || trimmed[0] == '#') return;
    const std::vector<std::string> f = SplitFields(trimmed);
    const std::string& key = f[0];
    if (key == "token") return Token(f);
    if (key == "interface") return Interface(f);
    if (key == "category") return CategoryLine(f);
    if (key == "article") return Article(f);
    if (key == "scrolltext") return ScrollText(f);
    if (key == "picture") return Picture(f);
    if (key == "scene") return Scene(f);
    if (key == "viewer") return Viewer(f);
    if (key == "issue") return Identity(f);
    if (key == "screen") return Screen(f);
    // Keys must match exactly in lower case, so "Article" ends up here.
    Problem("unknown entry \"" + key + "\"");
  }

  // What the whole manifest must hold once every line has been read.
  void Complete() {
    // The problems below belong to no single line, so they are reported through `whole` with the
    // file name alone; repeated article values use the line stored with each article.
    line = 0;
    const auto whole = [&](const std::string& text) {
      problems.push_back(manifest.file.string() + ": " + text);
    };
    if (manifest.token.empty()) whole("no viewer token ('token | ...')");
    for (int i = 1; i <= shell::InterfaceCount; ++i)
      if (!manifest.interfaces[i].present) whole("interface " + std::to_string(i) + " is missing");
    std::size_t items = 0;
    for (int c = 1; c <= shell::CategoryCount; ++c) {
      if (!manifest.categories[c].present) whole("category " + std::to_string(c) + " is missing");
      // Articles, pictures and the rolling text all count towards the one total.
      items += manifest.categories[c].items.size();
    }
    if (!haveScrollText) whole("no rolling text ('scrolltext | ...')");
    if (manifest.pictures.size() != 2)
      whole("the Artwork category needs two pictures (QDR2.DAT and QDR3.DAT), found " +
            std::to_string(manifest.pictures.size()));
    if (items != shell::ItemTitleCount)
      whole("the menus hold " + std::to_string(items) + " items; the reader's tables have " +
            std::to_string(shell::ItemTitleCount));
    if (manifest.articles.size() != reader::ArticleCount)
      whole("there are " + std::to_string(manifest.articles.size()) +
            " articles; the reader's header table has " + std::to_string(reader::ArticleCount));
    // Rows were already limited to 1 to ArticleCount. With that many articles and no repeats, each
    // row of the header table is filled exactly once.
    std::set<int> rows;
    std::set<shell::ArticleLocator> locators;
    std::set<std::string> names;
    for (const ArticleEntry& a : manifest.articles) {
      const std::string at = manifest.file.string() + ":" + std::to_string(a.line) + ": ";
      if (!rows.insert(a.row).second)
        problems.push_back(at + "header-table row " + std::to_string(a.row) + " is used twice");
      if (!locators.insert(a.locator).second)
        problems.push_back(at + "locator " + std::to_string(a.locator) + " is used twice");
      // Compared in upper case, so "Intro.txt" and "INTRO.TXT" clash. The sets see articles in the
      // order listed, so the message points at the later one.
      if (!names.insert(machine::AsciiUpper(a.saveName)).second)
        problems.push_back(at + "save name " + a.saveName + " is used twice (DOS ignores case)");
    }
    // Asks which numbers were listed instead of which paths are set, so a scene whose path was
    // refused is not called missing too.
    for (int s = 4; s <= 6; ++s)
      if (!listedScenes.count(s)) whole("scene " + std::to_string(s) + " is missing");
    if (!haveIdentity) whole("the issue is not named ('issue | title | group | date')");
    for (int s = 0; s < ScreenCount; ++s)
      if (!listedScreens.count(s))
        whole("the screen " + std::string(ScreenNames[s]) + " is missing");
  }
};

}  // namespace

// Gives the source's path with the manifest's folder in front, as text; nothing is opened or
// checked.
std::string SourceName(const Manifest& manifest, const std::filesystem::path& relative) {
  return (manifest.folder / relative).string();
}

bool ReadManifest(std::string_view bytes, const std::filesystem::path& file, Manifest& manifest,
                  std::vector<std::string>& problems) {
  // Clears whatever an earlier read left, since the handlers append to the lists and test
  // `present` flags.
  manifest = {};
  manifest.file = file;
  // Empty for a bare file name such as "issue.manifest".
  manifest.folder = file.parent_path();
  const std::size_t before = problems.size();
  // The values follow the order in which Reader declares its members, so a member added there in
  // the middle must be added here too.
  Reader reader{manifest, problems, 0, 0, false, false, {}, {}};
  // A last line without a newline is still read, and a final newline does not add an empty line
  // after it: for "a\nb", start goes from 0 to 2 and then to 4, past the end.
  for (std::size_t start = 0; start < bytes.size();) {
    const std::size_t newline = bytes.find('\n', start);
    const std::size_t end = newline == std::string_view::npos ? bytes.size() : newline;
    ++reader.line;
    reader.Line(bytes.substr(start, end - start));
    start = end + 1;
  }
  // Runs even when lines have failed, so what is missing from the whole is reported in the same
  // pass.
  reader.Complete();
  return problems.size() == before;
}

// Returns pointers into manifest.articles, sorted by row. They hold only while the manifest lives
// and its article list is not changed. The sort does not keep the listed order of equal rows,
// which matters only for a manifest that ReadManifest refused, as rows are unique otherwise.
std::vector<const ArticleEntry*> ArticlesByRow(const Manifest& manifest) {
  std::vector<const ArticleEntry*> rows;
  for (const ArticleEntry& a : manifest.articles) rows.push_back(&a);
  std::sort(rows.begin(), rows.end(),
            [](const ArticleEntry* x, const ArticleEntry* y) { return x->row < y->row; });
  return rows;
}

}  // namespace issue
