// The issue tool's reads and writes on disk.
#include "folders.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "article_record.h"
#include "check.h"
#include "extract.h"
#include "machine/ascii.h"
#include "machine/host/files.h"
#include "screens.h"

namespace issue {

// Joins the functions that work on manifest, issue, article, screen and table bytes to directories
// on disk. LoadManifest fills the Manifest that checking, extracting and table writing take, and
// FolderSources makes the reader through which screens and tables fetch their inputs. Checking and
// extracting find data files through FindDataFile, which ignores case, while WriteIssue clears
// rival spellings itself. Problems are appended to a list the caller may already have filled, so
// several functions compare its size before and after to decide success.
bool LoadManifest(const std::filesystem::path& file, Manifest& manifest,
                  std::vector<std::string>& problems) {
  const machine::Loaded<std::string> bytes = machine::host::ReadInput(file, MaxManifestBytes);
  if (!bytes) {
    manifest = {};
    problems.push_back("the manifest: " + file.string() + " " + bytes.error);
    return false;
  }
  return ReadManifest(*bytes, file, manifest, problems);
}

SourceReader FolderSources(const std::filesystem::path& folder) {
  // The folder is captured by value, so the returned reader stays usable after the caller's path
  // is gone.
  return [folder](const std::filesystem::path& relative, std::size_t limit) {
    return machine::host::ReadInputBelow(folder, relative, limit);
  };
}

bool WriteIssue(const IssueFiles& files, const std::filesystem::path& dir,
                std::vector<std::string>& problems) {
  const std::size_t before = problems.size();
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    problems.push_back("cannot make " + dir.string() + ": " + ec.message());
    return false;
  }
  // Slots 1 to 7 of `files` match the digit in the file name; slot 0 is not written.
  for (int n = 1; n <= 7; ++n) {
    const std::string name = DataFileName(n);
    // Other spellings and a link under the name itself go first; a file under the name
    // is replaced by the rename that puts the new one in place.
    bool cleared = true;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
      const std::string found = entry.path().filename().string();
      if (machine::AsciiUpper(found) != name) continue;
      // With QDR1.DAT wanted, a regular QDR1.DAT stays until its replacement is ready, while
      // qdr1.dat, or a symbolic link called QDR1.DAT, goes on to be unlinked.
      if (found == name && !entry.is_symlink(ec)) continue;
      // unlink removes a link itself and leaves its target untouched. It fails on a directory,
      // which is then reported.
      if (::unlink(entry.path().c_str()) != 0) {
        problems.push_back("cannot replace " + entry.path().string() + ": " + std::strerror(errno));
        cleared = false;
      }
    }
    // Writing now would leave two spellings side by side. Only this number is skipped; the later
    // ones are still tried so their problems show in the same run.
    if (!cleared) continue;
    const std::string error = machine::host::WriteOutput(dir / name, files[n]);
    if (!error.empty()) problems.push_back("cannot write " + error);
  }
  return problems.size() == before;
}

std::filesystem::path FindDataFile(const std::filesystem::path& dir, int n, std::string& problem) {
  const std::string wanted = "QDR" + std::to_string(n) + ".DAT";
  std::filesystem::path found;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    if (machine::AsciiUpper(entry.path().filename().string()) != wanted) continue;
    // The scan goes on after the first match because a second one is an error: QDR3.DAT beside
    // qdr3.dat gives an empty path and a problem naming both.
    if (!found.empty()) {
      problem = wanted + " is there under two spellings (" + found.filename().string() + " and " +
                entry.path().filename().string() + ")";
      return {};
    }
    found = entry.path();
  }
  if (found.empty()) problem = wanted + " is missing";
  return found;
}

std::vector<std::string> CheckIssue(const std::filesystem::path& dir, const Manifest& m) {
  std::vector<std::string> out;
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec)) {
    out.push_back(dir.string() + " is not a directory");
    return out;
  }
  // A missing or unreadable file adds its problem and the loop moves on, so one run reports on all
  // seven.
  for (int n = 1; n <= 7; ++n) {
    std::string problem;
    const std::filesystem::path path = FindDataFile(dir, n, problem);
    if (path.empty()) {
      out.push_back(problem);
      continue;
    }
    const machine::Loaded<std::string> bytes = machine::host::ReadInput(path);
    if (!bytes) {
      out.push_back(DataFileName(n) + ": " + path.string() + " " + bytes.error);
      continue;
    }
    CheckDataFile(n, *bytes, m, out);
  }
  return out;
}

bool ExtractArticles(const std::filesystem::path& dir, const Manifest& m,
                     const std::filesystem::path& out, std::vector<std::string>& problems) {
  const std::size_t before = problems.size();
  std::string problem;
  const std::filesystem::path path = FindDataFile(dir, 7, problem);
  if (path.empty()) {
    problems.push_back(problem);
    return false;
  }
  // The data file is read before `out` is created, so a failed read leaves no new directory
  // behind.
  const machine::Loaded<std::string> file = machine::host::ReadInput(path);
  if (!file) {
    problems.push_back(path.string() + " " + file.error);
    return false;
  }
  std::error_code ec;
  std::filesystem::create_directories(out, ec);
  if (ec) {
    problems.push_back("cannot make " + out.string() + ": " + ec.message());
    return false;
  }
  // Extraction and writing add to the same list. An article that cannot be written does not stop
  // the next one.
  for (const ExtractedArticle& article : ExtractArticleTexts(*file, m, problems)) {
    const std::string error = machine::host::WriteOutput(out / article.saveName, article.text,
                                                         machine::host::Existing::Keep);
    if (!error.empty()) problems.push_back(error);
  }
  return problems.size() == before;
}

bool ExtractScreens(const Manifest& m, const SourceReader& sources,
                    const std::filesystem::path& out, std::vector<std::string>& problems) {
  std::array<std::string, ScreenCount> cells;
  if (!LoadScreens(m, sources, cells, problems)) return false;
  // Counted only after LoadScreens has succeeded, so the result depends on the writes alone.
  const std::size_t before = problems.size();
  for (int s = 0; s < ScreenCount; ++s) {
    const std::string error =
        machine::host::WriteOutput(out / (std::string(ScreenNames[s]) + ".BIN"),
                                   ScreenFile(m, cells[s]), machine::host::Existing::Keep);
    if (!error.empty()) problems.push_back(error);
  }
  return problems.size() == before;
}

namespace {

// Leaves an unchanged file alone so the program is not rebuilt for nothing.
bool WriteIfChanged(const std::filesystem::path& out, const std::string& text,
                    std::vector<std::string>& problems) {
  const machine::Loaded<std::string> old = machine::host::ReadInput(out);
  // A file that is missing or cannot be read counts as changed and goes on to be written.
  if (old && *old == text) return true;
  const std::string error = machine::host::WriteOutput(out, text);
  if (!error.empty()) {
    problems.push_back("cannot write " + error);
    return false;
  }
  return true;
}

}  // namespace

bool WriteTables(const Manifest& m, const SourceReader& sources,
                 const std::filesystem::path& outDir, std::vector<std::string>& problems) {
  Tables tables;
  // The tables are all made in memory first, so bad input writes none of them. A failed write
  // stops the loop below, and tables already written stay.
  if (!MakeTables(m, sources, tables, problems)) return false;
  for (std::size_t k = 0; k < tables.size(); ++k)
    if (!WriteIfChanged(outDir / TableFileNames[k], tables[k], problems)) return false;
  return true;
}

}  // namespace issue
