// The reader in a web page: the entry point the page calls to run it on an issue's folder.
#include <emscripten.h>

#include <string>
#include <string_view>
#include <vector>

#include "app/options.h"
#include "frontend/browser/browser_frontend.h"
#include "frontend/browser/page.h"
#include "shell/startup.h"

namespace {

void Say(const std::string& line) {
  const std::string text = "quandrelle: " + line + "\n";
  QdrPageConsole(text.data(), static_cast<int>(text.size()));
}

}  // namespace

// Runs the reader in `directory` (a folder of the page's file system) and returns its exit
// status. `options` holds the launcher's options the page takes from its address, one a line
// (--keys=LIST, --heap-kb=N, --ems-kb=N); with --keys the run is scripted, without it is
// paced to the real clock and `seed` seeds its random numbers. 2 for options that are wrong.
extern "C" EMSCRIPTEN_KEEPALIVE int QdrRun(const char* directory, const char* options,
                                           double seed) {
  std::vector<std::string> words{"quandrelle"};
  for (std::string_view rest = options; !rest.empty();) {
    const size_t end = rest.find('\n');
    words.emplace_back(rest.substr(0, end));
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  }
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  app::LaunchOptions launch;
  std::string error;
  if (!app::ParseOptions(static_cast<int>(argv.size()), argv.data(), launch, error)) {
    Say(error);
    return 2;
  }
  machine::Config config = launch.config;
  config.directory = directory;
  frontend::BrowserOptions browser;
  if (launch.headlessOnlyOption) {
    browser.keys = launch.headless.keys;
  } else {
    config.randomSeed = static_cast<uint64_t>(seed);
  }
  return frontend::RunBrowser(config, browser, shell::ProgramMain);
}
