// qdr-issue: makes the issue's data files and the reader's built-in tables from the
// issue's manifest, and checks or unpacks a finished issue directory.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "folders.h"
#include "machine/host/files.h"
#include "machine/host/printable.h"
#include "manifest.h"

namespace {

// Runs one of four commands on an issue and turns the outcome into the exit status. main answers
// help and version requests itself; otherwise Parse fills an Arguments, and Run tests the places
// named there, loads the manifest and carries out the command. Problems gather in one list that
// Fail prints with status 1, while Unusable gives status 2 for a place that cannot be used. Text
// taken from arguments or files passes through Printable before it is shown.
const char Synopsis[] =
    "usage: qdr-issue tables MANIFEST -o DIR\n"
    "       qdr-issue build MANIFEST -o DIR [--viewer PROGRAM]\n"
    "       qdr-issue check DIR [-m MANIFEST]\n"
    "       qdr-issue extract DIR -o OUT [-m MANIFEST]\n";
// Printed after Synopsis for --help; a wrong command line gets Synopsis alone.
const char Help[] =
    "\n"
    "tables   writes the reader's menu tables, article header table, rolling text, viewer\n"
    "         token and text screens as C++ definitions (shell_tables.cpp, reader_tables.cpp,\n"
    "         launch_tables.cpp, textscreen_tables.cpp in DIR)\n"
    "build    writes QDR1.DAT .. QDR7.DAT; nothing is written unless every input is sound\n"
    "         (screens may carry a SAUCE record, as art editors save them; 80 wide)\n"
    "check    checks every data file of an issue directory against the manifest's tables\n"
    "extract  writes every article as UTF-8 text under its save name, and every screen as\n"
    "         NAME.BIN with a SAUCE record naming the issue\n"
    "\n"
    "Exit status: 0 done, 1 the issue or manifest has problems (each on one line),\n"
    "2 a wrong command line or a file or directory that cannot be used.\n";

#ifndef QDR_DEFAULT_MANIFEST
// A relative path, so without -m the check and extract commands look for it from the current
// directory.
#define QDR_DEFAULT_MANIFEST "issue/issue.manifest"
#endif

// `subject` is the manifest for tables and build, but the issue directory for check and extract,
// which take their manifest from `manifest`. An empty `out` means that -o was not given.
struct Arguments {
  std::string command;
  std::string subject;  // MANIFEST or DIR
  std::string out;
  std::string manifest = QDR_DEFAULT_MANIFEST;
  std::optional<std::filesystem::path> viewer;
};

// False with `error` when the command line is wrong.
bool Parse(int argc, char** argv, Arguments& a, std::string& error) {
  // Needs argc of at least 2, which main tests before calling.
  a.command = argv[1];
  if (a.command != "tables" && a.command != "build" && a.command != "check" &&
      a.command != "extract") {
    error = "unknown command \"" + a.command + "\"";
    return false;
  }
  if (argc < 3) {
    error = a.command + " needs " +
            (a.command == "tables" || a.command == "build" ? "MANIFEST" : "DIR");
    return false;
  }
  // Taken by position without looking for a dash: in "build -o x" the subject becomes "-o", and
  // "x" is then refused as an unknown option.
  a.subject = argv[2];
  for (int i = 3; i < argc; ++i) {
    const std::string option = argv[i];
    if (option != "-o" && option != "-m" && option != "--viewer") {
      error = "unknown option \"" + option + "\"";
      return false;
    }
    // The value is whatever argument follows, even one starting with a dash. When an option is
    // repeated, the last value wins.
    if (i + 1 >= argc) {
      error = option + " needs a value";
      return false;
    }
    if (option == "-o")
      a.out = argv[++i];
    else if (option == "-m")
      a.manifest = argv[++i];
    else
      a.viewer = argv[++i];
  }
  // check writes nothing, so it refuses -o; the other three commands cannot do without it.
  const bool takesOut = a.command != "check";
  if (takesOut && a.out.empty())
    error = a.command + " needs -o " + (a.command == "extract" ? "OUT" : "DIR");
  if (!takesOut && !a.out.empty()) error = "check takes no -o";
  return error.empty();
}

// Messages quote manifests, paths and data: nothing of theirs reaches the terminal raw.
void Say(const std::string& message) {
  std::fprintf(stderr, "qdr-issue: %s\n", machine::host::Printable(message).c_str());
}

int Fail(const std::vector<std::string>& problems) {
  for (const std::string& p : problems) Say(p);
  return 1;
}

int Unusable(const std::string& problem) {
  Say(problem);
  return 2;
}

// The places the command reads and writes, checked before any work: a problem here is
// the command line's, not the issue's.
int CheckPlaces(const Arguments& a, const std::string& manifestPath) {
  // The bytes are dropped and LoadManifest reads the file again. Reading here makes an unreadable
  // manifest end with status 2 instead of the 1 that Fail returns.
  const machine::Loaded<std::string> bytes =
      machine::host::ReadInput(manifestPath, issue::MaxManifestBytes);
  if (!bytes) return Unusable("the manifest: " + manifestPath + " " + bytes.error);
  std::error_code ec;
  if (a.command == "check" || a.command == "extract") {
    if (!std::filesystem::is_directory(a.subject, ec))
      return Unusable(a.subject + " is not a directory");
  }
  if (!a.out.empty()) {
    // Made only once every input is sound; here only whether it can be.
    std::filesystem::path there = std::filesystem::absolute(a.out, ec);
    // Climbs to the nearest ancestor that exists: for /a/b/c with only /a present it stops at /a.
    // The path was made absolute first because a bare relative name has an empty parent. At the
    // root has_relative_path is false, which ends the loop.
    while (!std::filesystem::exists(there, ec) && there.has_relative_path())
      there = there.parent_path();
    if (!std::filesystem::is_directory(there, ec))
      return Unusable("cannot make the directory " + a.out + ": " + there.string() +
                      " is not a directory");
    // Creating an entry in a directory takes both write and search permission.
    if (::access(there.c_str(), W_OK | X_OK) != 0)
      return Unusable("cannot write into " + there.string() + ": " + std::strerror(errno));
  }
  return 0;
}

int Run(const Arguments& a) {
  std::vector<std::string> problems;
  issue::Manifest manifest;
  const std::string manifestPath =
      a.command == "tables" || a.command == "build" ? a.subject : a.manifest;
  if (const int status = CheckPlaces(a, manifestPath)) return status;
  if (!issue::LoadManifest(manifestPath, manifest, problems)) return Fail(problems);
  // Sources are found beside the manifest, not in the issue directory, also when extracting.
  const issue::SourceReader sources = issue::FolderSources(manifest.folder);

  if (a.command == "tables") {
    if (!issue::WriteTables(manifest, sources, a.out, problems)) return Fail(problems);
  } else if (a.command == "build") {
    // A program file named on the command line is the user's own choice of file.
    std::optional<std::string> viewer;
    if (a.viewer) {
      machine::Loaded<std::string> program = machine::host::ReadInput(*a.viewer);
      // A bad viewer is only noted here, so MakeIssue can still add its own problems to the same
      // report; the test for an empty list below then keeps WriteIssue from running.
      if (!program)
        problems.push_back("the picture viewer: " + a.viewer->string() + " " + program.error);
      else if (program->empty())
        problems.push_back("the picture viewer " + a.viewer->string() + " is empty");
      else
        viewer = std::move(*program);
    }
    issue::IssueFiles files;
    if (!issue::MakeIssue(manifest, sources, viewer, files, problems) || !problems.empty() ||
        !issue::WriteIssue(files, a.out, problems))
      return Fail(problems);
  } else if (a.command == "check") {
    // Replacing the list loses nothing, since it is still empty once LoadManifest has succeeded.
    problems = issue::CheckIssue(a.subject, manifest);
    if (!problems.empty()) return Fail(problems);
    std::printf("%s: the issue is sound\n", machine::host::Printable(a.subject).c_str());
  } else {
    // Every article and every screen, even when some cannot be written.
    const bool articles = issue::ExtractArticles(a.subject, manifest, a.out, problems);
    // ExtractScreens stands on the left so that it runs even when `articles` is false; the other
    // way round, && would skip the screens. ExtractArticles goes first because it creates the
    // output directory.
    if (!(issue::ExtractScreens(manifest, sources, a.out, problems) && articles))
      return Fail(problems);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string first = argc > 1 ? argv[1] : "";
  if (first == "--help" || first == "-h") {
    std::fputs(Synopsis, stdout);
    std::fputs(Help, stdout);
    return 0;
  }
  if (first == "--version") {
    std::printf("qdr-issue %s\n", QDR_VERSION);
    return 0;
  }
  Arguments a;
  std::string error = argc < 2 ? "a command is needed" : "";
  // The argc test comes first and keeps Parse from reading a null argv[1].
  if (argc < 2 || !Parse(argc, argv, a, error)) {
    std::fprintf(stderr, "qdr-issue: %s\n%s", machine::host::Printable(error).c_str(), Synopsis);
    return 2;
  }
  const int status = Run(a);
  // Output is buffered, so a full disk may show only at this flush. A status of 0 then becomes 1,
  // while a failure already found keeps its own status.
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "qdr-issue: cannot write the standard output: %s\n", std::strerror(errno));
    return status ? status : 1;
  }
  return status;
}
