// qdr-issue on disk: the manifest and its sources read from their folder, an issue folder
// read, checked and unpacked, and every output written through the one output helper.
// What they hold is made and checked by functions of bytes (manifest, build, check,
// extract, screens, tables).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "build.h"
#include "manifest.h"
#include "sources.h"
#include "tables.h"

namespace issue {

// Reads and checks the manifest file. False with every problem found.
bool LoadManifest(const std::filesystem::path& file, Manifest& manifest,
                  std::vector<std::string>& problems);

// Sources in `folder` on disk: a link on the way or under the name is refused.
SourceReader FolderSources(const std::filesystem::path& folder);

// Writes the files into `dir` (made if missing). Each replaces every spelling of its name
// there (qdr1.dat, a link, ...), so DOS, which ignores case, finds only the new one.
bool WriteIssue(const IssueFiles& files, const std::filesystem::path& dir,
                std::vector<std::string>& problems);

// Every problem found in the issue folder `dir`, each naming the file and what is wrong;
// empty when the issue is sound.
std::vector<std::string> CheckIssue(const std::filesystem::path& dir, const Manifest& manifest);
// The data file QDRn.DAT in `dir`, matched without regard to case as DOS does; empty when
// there is none. Several spellings of the name are reported in `problem`.
std::filesystem::path FindDataFile(const std::filesystem::path& dir, int n, std::string& problem);

// Writes each article of QDR7.DAT in `dir` to `out` under its stored save name. Existing
// files are never replaced. False with the problems.
bool ExtractArticles(const std::filesystem::path& dir, const Manifest& manifest,
                     const std::filesystem::path& out, std::vector<std::string>& problems);

// Writes OUT/NAME.BIN for each screen (see ScreenFile). An existing file is not replaced.
bool ExtractScreens(const Manifest& manifest, const SourceReader& sources,
                    const std::filesystem::path& out, std::vector<std::string>& problems);

// The tables made by MakeTables, written into outDir; a file that would not change is left
// alone so the program is not rebuilt for nothing.
bool WriteTables(const Manifest& manifest, const SourceReader& sources,
                 const std::filesystem::path& outDir, std::vector<std::string>& problems);

}  // namespace issue
