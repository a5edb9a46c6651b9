// libFuzzer target: the input is an article file, opened by the viewer at a locator taken
// from its first four bytes, then scrolled, saved and closed. Every input ends in an
// article or the read-past-the-end stop, and a save writes only a plain name.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "machine/keyboard.h"
#include "machine/machine.h"
#include "reader/save_name.h"
#include "reader/viewer.h"
#include "shell/startup.h"
#include "textscreen/textscreen.h"
#include "ui/state.h"

namespace {

// Kept for the whole process: the exit handler that removes it runs after static
// objects are gone.
std::filesystem::path ArticleDirectory() {
  static const std::filesystem::path* directory = [] {
    auto* path = new std::filesystem::path(std::filesystem::temp_directory_path() /
                                           ("qdr-fuzz-article-" + std::to_string(::getpid())));
    std::filesystem::create_directories(*path);
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(ArticleDirectory(), ec);
    });
    return path;
  }();
  return *directory;
}

// The keys typed ahead: to the end, a page down, save with yes, close the box, leave.
constexpr uint16_t Keys[] = {
    textscreen::KeyEnd,   textscreen::KeyPgDn, textscreen::KeyHome, textscreen::KeyEnter, 0x1579,
    textscreen::KeyEnter, textscreen::KeyEsc};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  const std::filesystem::path directory = ArticleDirectory();
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(directory, ec))
    std::filesystem::remove_all(entry.path(), ec);
  const size_t fileSize = size - 4;
  {
    std::ofstream out(directory / "QDR7.DAT", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data + 4), static_cast<std::streamsize>(fileSize));
  }
  const uint32_t raw =
      data[0] | data[1] << 8 | data[2] << 16 | static_cast<uint32_t>(data[3]) << 24;
  // Mostly inside the file or just past it; the top bit keeps the raw 32-bit value.
  const auto locator = static_cast<int32_t>(raw & 0x80000000u ? raw : raw % (fileSize + 8));
  if (locator == -1) return 0;  // the rolling text, not the article file

  machine::Config config;
  config.directory = directory;
  machine::Host host;
  int waits = 0;
  host.keyWait = [&waits] {
    if (++waits > 8) std::abort();  // the typed-ahead keys close the viewer
    machine::keyboard::Inject(textscreen::KeyEsc);
  };
  const int code = machine::Run(config, host, [&] {
    shell::StartServices();
    for (uint16_t key : Keys) machine::keyboard::Inject(key);
    reader::ShowArticle(locator, 1);
  });
  if (code != 0 && code != 100) std::abort();
  for (const auto& entry : std::filesystem::directory_iterator(directory, ec)) {
    const std::string name = entry.path().filename().string();
    if (name != "QDR7.DAT" && !reader::SaveNameIsPlain(name)) std::abort();
  }
  return 0;
}
