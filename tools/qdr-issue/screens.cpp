#include "screens.h"

#include <system_error>

#include "files.h"
#include "machine/font/cp437.h"
#include "sauce/sauce.h"

namespace issue {
namespace {

// A screen with its comment block and record at the most.
constexpr std::size_t MostScreenBytes =
    sauce::ScreenBytes + 1 + 5 + 255 * sauce::CommentLineBytes + sauce::RecordBytes;

std::string Cp437(const std::string& utf8) {
  std::string bytes, unused;
  machine::font::Utf8ToCp437(utf8, bytes, unused);  // the manifest has checked it
  return bytes;
}

}  // namespace

bool LoadScreens(const Manifest& m, std::array<std::string, ScreenCount>& cells,
                 std::vector<std::string>& problems) {
  const std::size_t before = problems.size();
  for (int s = 0; s < ScreenCount; ++s) {
    const std::string what = std::string("the screen ") + ScreenNames[s] + ": ";
    std::string bytes, problem;
    if (!ReadWholeFile(m.screens[s], bytes, problem, MostScreenBytes)) {
      problems.push_back(what + problem);
      continue;
    }
    sauce::Screen screen;
    if (!sauce::ReadScreen(bytes, screen, problem)) {
      problems.push_back(what + m.screens[s].string() + " " + problem);
      continue;
    }
    cells[s] = std::move(screen.cells);
  }
  return problems.size() == before;
}

bool ExtractScreens(const Manifest& m, const std::filesystem::path& out,
                    std::vector<std::string>& problems) {
  std::array<std::string, ScreenCount> cells;
  if (!LoadScreens(m, cells, problems)) return false;
  sauce::Record record = sauce::ScreenRecord();
  record.title = Cp437(m.identity.title);
  record.group = Cp437(m.identity.group);
  record.date = m.identity.date;
  const std::string trailer = sauce::Make(record);
  const std::size_t before = problems.size();
  for (int s = 0; s < ScreenCount; ++s) {
    const std::filesystem::path target = out / (std::string(ScreenNames[s]) + ".BIN");
    std::error_code ec;
    if (std::filesystem::exists(std::filesystem::symlink_status(target, ec))) {
      problems.push_back(target.string() + " exists already; not replaced");
      continue;
    }
    std::string problem;
    if (!WriteWholeFile(target, cells[s] + trailer, problem)) problems.push_back(problem);
  }
  return problems.size() == before;
}

}  // namespace issue
