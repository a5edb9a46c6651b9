// qdr-issue: makes the issue's data files and the reader's built-in tables from the
// issue's manifest, and checks or unpacks a finished issue directory.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "build.h"
#include "check.h"
#include "extract.h"
#include "manifest.h"
#include "tables.h"

namespace {

const char Usage[] =
    "usage: qdr-issue tables MANIFEST -o DIR\n"
    "       qdr-issue build MANIFEST -o DIR [--viewer PROGRAM]\n"
    "       qdr-issue check DIR [-m MANIFEST]\n"
    "       qdr-issue extract DIR -o OUT [-m MANIFEST]\n"
    "\n"
    "tables   writes the reader's menu tables, article header table, rolling text and\n"
    "         viewer token as C++ definitions (shell_tables.cpp, reader_tables.cpp,\n"
    "         launch_tables.cpp in DIR)\n"
    "build    writes QDR1.DAT .. QDR7.DAT; nothing is written unless every input is sound\n"
    "check    checks every data file of an issue directory against the manifest's tables\n"
    "extract  writes every article as UTF-8 text under its save name\n";

#ifndef QDR_DEFAULT_MANIFEST
#define QDR_DEFAULT_MANIFEST "issue/issue.manifest"
#endif

struct Arguments {
  std::string command;
  std::string subject;  // MANIFEST or DIR
  std::string out;
  std::string manifest = QDR_DEFAULT_MANIFEST;
  std::optional<std::filesystem::path> viewer;
};

bool Parse(int argc, char** argv, Arguments& a) {
  if (argc < 3) return false;
  a.command = argv[1];
  a.subject = argv[2];
  for (int i = 3; i < argc; ++i) {
    const std::string option = argv[i];
    if (i + 1 >= argc) return false;
    if (option == "-o")
      a.out = argv[++i];
    else if (option == "-m")
      a.manifest = argv[++i];
    else if (option == "--viewer")
      a.viewer = argv[++i];
    else
      return false;
  }
  return true;
}

int Fail(const std::vector<std::string>& problems) {
  for (const std::string& p : problems) std::fprintf(stderr, "qdr-issue: %s\n", p.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  Arguments a;
  if (!Parse(argc, argv, a)) {
    std::fputs(Usage, stderr);
    return 2;
  }
  const bool takesOut = a.command == "tables" || a.command == "build" || a.command == "extract";
  if (takesOut == a.out.empty()) {
    std::fputs(Usage, stderr);
    return 2;
  }
  std::vector<std::string> problems;
  issue::Manifest manifest;
  const std::string manifestPath =
      a.command == "tables" || a.command == "build" ? a.subject : a.manifest;
  if (!issue::LoadManifest(manifestPath, manifest, problems)) return Fail(problems);

  if (a.command == "tables") {
    if (!issue::WriteTables(manifest, a.out, problems)) return Fail(problems);
  } else if (a.command == "build") {
    if (!issue::BuildIssue(manifest, a.out, a.viewer, problems)) return Fail(problems);
  } else if (a.command == "check") {
    problems = issue::CheckIssue(a.subject, manifest);
    if (!problems.empty()) return Fail(problems);
    std::printf("%s: the issue is sound\n", a.subject.c_str());
  } else if (a.command == "extract") {
    if (!issue::ExtractArticles(a.subject, manifest, a.out, problems)) return Fail(problems);
  } else {
    std::fputs(Usage, stderr);
    return 2;
  }
  return 0;
}
