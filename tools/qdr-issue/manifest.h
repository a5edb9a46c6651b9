// The issue's manifest: one editable source for the menu tables, the article list, the
// rolling text, the pictures, the scenes and the viewer. Texts are kept in UTF-8 as
// written; every one has been checked to convert to code page 437.
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/menu_tables.h"

namespace issue {

struct ArticleEntry {
  int row = 0;  // row of the article header table, 1..25
  shell::ArticleLocator locator = 0;
  std::string title;
  std::string author;
  std::string saveName;
  std::filesystem::path source;
  int line = 0;  // where the manifest names it, for messages
};

struct InterfaceEntry {
  bool present = false;
  std::string credit;  // unpadded
  std::array<shell::LabelPosition, shell::CategoryCount + 1> labelPos{};
  shell::LabelColours colours{};
};

enum class ItemKind { Article, ScrollText, Picture };

struct MenuItem {
  ItemKind kind = ItemKind::Article;
  int index = 0;  // into `articles` or `pictures`
  std::string title;
};

struct Category {
  bool present = false;
  std::string title;
  std::vector<MenuItem> items;
};

struct ScrollTextEntry {
  std::string menuTitle;
  std::string author;
  std::string title;
  std::string length;
  std::filesystem::path source;
};

struct PictureEntry {
  std::string title;
  std::filesystem::path source;
};

// The reader's built-in text screens, as textscreen names their data (NAMEData).
inline constexpr const char* ScreenNames[] = {"ChooserScreen", "ReaderFrameScreen", "HelpScreen",
                                              "MenuScreen1",   "MenuScreen2",       "MenuScreen3",
                                              "ExitScreen"};
constexpr int ScreenCount = 7;

// The issue as art files name it: the SAUCE record of every extracted screen carries it.
struct IssueIdentity {
  std::string title;  // at most 35 characters
  std::string group;  // at most 20
  std::string date;   // CCYYMMDD
};

// Sources are named by paths relative to the manifest's folder (checked not to climb out).
struct Manifest {
  std::filesystem::path file;
  std::filesystem::path folder;  // the file's
  std::string token;
  std::array<InterfaceEntry, shell::InterfaceCount + 1> interfaces;
  std::array<Category, shell::CategoryCount + 1> categories;
  std::vector<ArticleEntry> articles;  // in menu order
  ScrollTextEntry scrollText;
  std::vector<PictureEntry> pictures;           // QDR2.DAT, QDR3.DAT
  std::array<std::filesystem::path, 7> scenes;  // QDR4.DAT .. QDR6.DAT at 4..6
  std::optional<std::filesystem::path> viewer;  // QDR1.DAT; none: the placeholder
  IssueIdentity identity;
  std::array<std::filesystem::path, ScreenCount> screens;  // in ScreenNames order
};

// The most a manifest may hold; real ones are a few kilobytes.
constexpr std::size_t MaxManifestBytes = std::size_t{1} << 20;

// Reads and checks the manifest `bytes` of `file` (its name is for messages and the folder
// of its sources). False with every problem found, each as "FILE:LINE: text".
bool ReadManifest(std::string_view bytes, const std::filesystem::path& file, Manifest& manifest,
                  std::vector<std::string>& problems);

// A source as messages name it: its path on disk.
std::string SourceName(const Manifest& manifest, const std::filesystem::path& relative);

// Articles in header-table order (rows 1..25).
std::vector<const ArticleEntry*> ArticlesByRow(const Manifest& manifest);

}  // namespace issue
