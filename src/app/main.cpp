// quandrelle: the reader on a modelled PC, shown in a window, in a terminal or run headless.
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include "app/options.h"
#include "app/run_notes.h"
#include "app/save_folder.h"
#include "frontend/choice/run_display.h"
#include "frontend/headless/headless.h"
#include "frontend/run_recording.h"
#include "machine/host/printable.h"
#include "machine/host/run.h"
#include "shell/startup.h"

namespace {

// Messages quote options, key names and paths: nothing of theirs reaches the terminal raw.
void Say(const std::string& message) {
  std::fprintf(stderr, "quandrelle: %s\n", machine::host::Printable(message).c_str());
}

int Fail(const std::string& message) {
  Say(message);
  return 2;
}

// Runs the display the options ask for, recording it when --record asks for that.
int RunAndRecord(const app::LaunchOptions& o) {
  frontend::RunRecording recording;
  if (o.record) {
    std::string error;
    if (!recording.Start(*o.record, o.recording, o.recordFrom, &error)) return Fail(error);
  }
  int status;
  if (o.display == "headless") {
    status = frontend::RunHeadless(o.config, o.headless, shell::ProgramMain);
  } else {
    const frontend::DisplayRequest request{o.display, o.headless, o.headlessOnlyOption,
                                           o.fullscreen, o.smooth};
    status = frontend::RunDisplay(o.config, request, shell::ProgramMain);
  }
  if (!o.record) return status;
  std::string error;
  if (!recording.Stop(&error)) {
    Say(error);
    return status ? status : 1;
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  app::LaunchOptions o;
  std::string error;
  if (!app::ParseOptions(argc, argv, o, error)) return Fail(error);
  if (o.help) {
    std::fputs(app::Usage, stdout);
    return 0;
  }
  if (o.version) {
    std::printf("quandrelle %s\n", QDR_VERSION);
    return 0;
  }
  // The benchmarks' yardstick: every poll of a polling wait made, as before the machine
  // modelled them.
  if (const char* each = std::getenv("QDR_POLLS_ONE_BY_ONE"); each && std::string(each) == "1")
    o.config.pollsOneByOne = true;
  machine::Config& config = o.config;
  std::error_code ec;
  if (!std::filesystem::is_directory(config.directory, ec)) {
    return Fail(config.directory.string() + (std::filesystem::exists(config.directory, ec)
                                                 ? " is not a directory"
                                                 : ": no such directory"));
  }
  app::SaveFolder saveFolder;
  if (!app::ChooseSaveFolder(config.directory, o.saveDir, saveFolder, error)) return Fail(error);
  config.saveDirectory = saveFolder.path;
  if (o.headless.snapshotDir && !app::PrepareSnapshotDir(*o.headless.snapshotDir, error))
    return Fail(error);

  const std::set<std::string> before =
      saveFolder.path.empty() ? std::set<std::string>() : app::FilesIn(saveFolder.path);
  const int status = RunAndRecord(o);
  // The reader's own messages are the period's; these say what a user needs next.
  const std::string notes[] = {status == 1 ? app::MissingFilesNote(config) : std::string(),
                               app::SavedElsewhereNote(config, saveFolder, before)};
  for (const std::string& note : notes) {
    if (!note.empty()) Say(note);
  }
  if (o.display == "headless" && (std::fflush(stdout) != 0 || std::ferror(stdout))) {
    std::fprintf(stderr, "quandrelle: cannot write the standard output\n");
    return status ? status : 1;
  }
  return status;
}
