// Shared set-up for the reader's tests: article files made to measure and the screen a menu
// would have left before Enter.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/png.h"
#include "harness/session.h"
#include "machine/graphics/graph.h"
#include "machine/machine.h"
#include "reader/viewer.h"
#include "rip/scene_graphics.h"
#include "shell/startup.h"
#include "textscreen/screens.h"
#include "textscreen/strings.h"
#include "textscreen/textscreen.h"
#include "ui/drawing.h"
#include "ui/state.h"

namespace readertest {

// One record: the opening mark, the name, the name end, the lines joined by line marks,
// and the closing mark unless `closed` is false.
inline std::string Record(const std::string& saveName, const std::vector<std::string>& lines,
                          bool closed = true) {
  std::string r = "\xFE" + saveName + "\x0F";
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i) r += '\x0F';
    r += lines[i];
  }
  if (closed) r += '\xFE';
  return r;
}

// n lines "line 1" .. "line n".
inline std::vector<std::string> NumberedLines(int n) {
  std::vector<std::string> lines;
  for (int i = 1; i <= n; ++i) lines.push_back("line " + std::to_string(i));
  return lines;
}

// What a menu shows when Enter opens an item: a text menu screen with its popup, or a
// RIP interface's scene with TextModeActive false.
inline void ShowMenuScreen(ui::InterfaceNo interface) {
  ui::CurrentInterface = interface;
  if (interface >= 4) {
    ui::TextModeActive = false;
    ui::ShowInterfaceScene(interface, false);
    return;
  }
  textscreen::SetBlinking(false);
  textscreen::ShowScreenImage(interface == 1   ? textscreen::MenuScreen1
                              : interface == 2 ? textscreen::MenuScreen2
                                               : textscreen::MenuScreen3);
  ui::DrawBox(25, 5, 55, 8);
  ui::PutText("An item", 6, 27, 0x7F);
  ui::PutText("Another item", 7, 27, 0x70);
}

// A program for a Session: the menu screen, then for every locator a key (the menu's
// Enter) and the viewer; a last key after the last viewing lets the test look again.
// `before` runs once the services are up (a test's disk faults, for instance).
inline std::function<void()> ViewerProgram(std::vector<reader::ArticleLocator> locators,
                                           ui::InterfaceNo interface = 1,
                                           std::function<void()> before = {}) {
  return [locators, interface, before] {
    shell::StartServices();
    if (before) before();
    ShowMenuScreen(interface);
    for (reader::ArticleLocator locator : locators) {
      textscreen::ReadKeyCode();
      reader::ShowArticle(locator, interface);
    }
    textscreen::ReadKeyCode();
  };
}

inline harness::SessionOptions SessionIn(const std::filesystem::path& dir,
                                         std::function<void()> program) {
  harness::SessionOptions options;
  options.directory = dir;
  options.program = std::move(program);
  return options;
}

// A directory with the sample issue's scenes and article file (saving writes there).
inline void CopyIssueFiles(const std::filesystem::path& to) {
  const auto issue = harness::SampleIssueDir();
  for (const char* name : {"QDR5.DAT", "QDR6.DAT", "QDR7.DAT"})
    std::filesystem::copy_file(issue / name, to / name);
}

// A text row's characters from a column on.
inline std::string Cells(const harness::Session& session, int row, int column, int count) {
  return session.Row(row).substr(static_cast<size_t>(column - 1), static_cast<size_t>(count));
}

// An article of the sample issue as its manifest lists it.
struct IssueArticle {
  reader::ArticleLocator locator;
  std::string title, author, saveName;
  std::string source;  // the source text, UTF-8
};

inline std::vector<IssueArticle> IssueArticles() {
  std::vector<IssueArticle> articles;
  const std::filesystem::path issue = std::filesystem::path(QDR_SOURCE_DIR) / "issue";
  std::ifstream manifest(issue / "issue.manifest");
  for (std::string line; std::getline(manifest, line);) {
    if (!line.starts_with("article")) continue;
    std::vector<std::string> fields;
    std::stringstream in(line);
    for (std::string field; std::getline(in, field, '|');) {
      field.erase(0, field.find_first_not_of(' '));
      field.erase(field.find_last_not_of(' ') + 1);
      fields.push_back(field);
    }
    if (fields.size() != 7) continue;
    std::ifstream text(issue / fields[6], std::ios::binary);
    articles.push_back({std::stoi(fields[2]), fields[3], fields[4], fields[5],
                        std::string((std::istreambuf_iterator<char>(text)), {})});
  }
  return articles;
}

// With QDR_SHOTS set, the screen as a PNG in that directory, for a person to look at.
inline void SaveShot(const harness::Session& s, const std::string& name) {
  const char* dir = std::getenv("QDR_SHOTS");
  if (!dir) return;
  std::filesystem::create_directories(dir);
  frontend::WritePng(std::filesystem::path(dir) / (name + ".png"), s.Screen());
}

}  // namespace readertest
