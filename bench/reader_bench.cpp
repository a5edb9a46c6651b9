// Reading every article of the sample issue end to end (open, End, Home, Esc) in one
// headless virtual-time session, keys fed whenever the program waits for one.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include "harness/on_machine.h"
#include "reader/header_table.h"
#include "reader/viewer.h"
#include "shell/startup.h"
#include "textscreen/screens.h"
#include "textscreen/textscreen.h"
#include "ui/drawing.h"

namespace {

void BM_ReadAllArticles(benchmark::State& state) {
  const std::filesystem::path issue = std::filesystem::path(QDR_BINARY_DIR) / "issue";
  if (!std::filesystem::exists(issue / "QDR7.DAT")) {
    state.SkipWithError("the sample issue has not been built");
    return;
  }
  machine::Config config;
  config.directory = issue;
  // Per article: the menu's Enter, then End, Home and Esc in the viewer.
  std::vector<uint16_t> keys;
  for (int i = 0; i < reader::ArticleCount; ++i) {
    for (uint16_t key :
         {textscreen::KeyEnter, textscreen::KeyEnd, textscreen::KeyHome, textscreen::KeyEsc})
      keys.push_back(key);
  }
  int exitCode = 0;
  for (auto _ : state) {
    const auto run = harness::OnMachine(
        [] {
          shell::StartServices();
          textscreen::SetBlinking(false);
          textscreen::ShowScreenImage(textscreen::MenuScreen1);
          for (const reader::ArticleHeader& row : reader::ArticleHeaderTable) {
            textscreen::ReadKeyCode();  // the menu's Enter
            reader::ShowArticle(row.locator, 1);
          }
        },
        config, keys);
    exitCode = run.exitCode;
  }
  if (exitCode != 0) state.SkipWithError("the session did not end normally");
  state.SetLabel("25 articles, 100 keys, one session");
}
BENCHMARK(BM_ReadAllArticles)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
