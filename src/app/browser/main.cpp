// The reader in a web page: the entry point the page calls to run it on an issue's folder.
#include <emscripten.h>

#include <string>
#include <vector>

#include "frontend/browser/browser_frontend.h"
#include "frontend/browser/page.h"
#include "frontend/key_names.h"
#include "machine/host/run.h"
#include "shell/startup.h"

namespace {

void Say(const std::string& line) {
  const std::string text = line + "\n";
  QdrPageConsole(text.data(), static_cast<int>(text.size()));
}

}  // namespace

// Runs the reader in `directory` (a folder of the page's file system) and returns its exit
// status. With `keys` (the headless --keys list, may be empty) the run is scripted; without,
// it is paced to the real clock and `seed` seeds its random numbers. 2 for a bad key list.
extern "C" EMSCRIPTEN_KEEPALIVE int QdrRun(const char* directory, const char* keys, double seed) {
  machine::Config config;
  config.directory = directory;
  frontend::BrowserOptions options;
  if (keys) {
    std::vector<uint16_t> codes;
    std::string error;
    if (!frontend::ParseKeyList(keys, codes, &error)) {
      Say("quandrelle: " + error);
      return 2;
    }
    options.keys = std::move(codes);
  } else {
    config.randomSeed = static_cast<uint64_t>(seed);
  }
  return frontend::RunBrowser(config, options, shell::ProgramMain);
}
