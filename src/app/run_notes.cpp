// The launcher's closing notes: missing data files and saved articles out of sight.
#include "app/run_notes.h"

#include <algorithm>

#include "shell/startup.h"
#include "textscreen/files.h"

namespace app {
namespace {

namespace fs = std::filesystem;

std::string Shown(const fs::path& folder) {
  std::error_code ec;
  return fs::weakly_canonical(fs::absolute(folder, ec), ec).string();
}

// An issue beside the launcher: the build's sample issue, or the installed one.
std::string SampleIssue() {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  const fs::path dir = self.parent_path();
  for (const fs::path& issue : {dir / "issue", dir / ".." / QDR_INSTALLED_ISSUE_DIR}) {
    if (fs::is_regular_file(issue / "QDR7.DAT", ec)) return Shown(issue);
  }
  return {};
}

}  // namespace

std::vector<std::string> MissingDataFiles(const machine::Config& config) {
  std::vector<std::string> missing;
  // Asked on the machine, so that the answer is the reader's own, layers and all; a machine
  // without expanded memory is all it takes.
  machine::Config asked = config;
  asked.emsKilobytes = 0;
  machine::Run(asked, {}, [&missing] {
    for (const char* name : shell::DataFileNames) {
      if (!textscreen::FilePresent(name)) missing.emplace_back(name);
    }
  });
  std::sort(missing.begin(), missing.end());
  return missing;
}

std::string MissingFilesNote(const machine::Config& config) {
  const std::vector<std::string> missing = MissingDataFiles(config);
  if (missing.empty()) return {};
  std::string note = "no ";
  for (size_t i = 0; i < missing.size(); ++i) note += (i ? ", " : "") + missing[i];
  note += " in " + Shown(config.directory) + "; give -C DIR with the folder of an issue";
  const std::string sample = SampleIssue();
  if (!sample.empty()) note += " (the sample issue: -C " + sample + ")";
  return note;
}

std::string SavedElsewhereNote(const machine::Config& config, const SaveFolder& folder,
                               const std::set<std::string>& before) {
  if (folder.path.empty() || folder.chosenByUser) return {};
  const std::set<std::string> now = FilesIn(folder.path);
  const bool saved = std::any_of(
      now.begin(), now.end(), [&before](const std::string& name) { return !before.count(name); });
  if (!saved) return {};
  return "the issue folder " + Shown(config.directory) + " is read-only: saved articles are in " +
         Shown(folder.path);
}

}  // namespace app
