// Reading the built-in screens' sources and writing them back out.
#include "screens.h"

#include "machine/font/cp437.h"
#include "sauce/sauce.h"

namespace issue {
namespace {

// Turns the screen sources a manifest names into cells, and cells back into files that carry the
// issue's identity. Loading passes each source through the given reader and the SAUCE parser,
// gathering failures so that one run reports all bad screens. Writing appends a newly made record
// to the cells.
std::string Cp437(const std::string& utf8) {
  std::string bytes, unused;
  machine::font::Utf8ToCp437(utf8, bytes, unused);  // the manifest has checked it
  return bytes;
}

}  // namespace

bool LoadScreens(const Manifest& m, const SourceReader& sources,
                 std::array<std::string, ScreenCount>& cells, std::vector<std::string>& problems) {
  // The caller's list may already hold problems, so success means that it did not grow.
  const std::size_t before = problems.size();
  for (int s = 0; s < ScreenCount; ++s) {
    const std::string what =
        std::string("the screen ") + ScreenNames[s] + ": " + SourceName(m, m.screens[s]) + " ";
    const machine::Loaded<std::string> bytes = sources(m.screens[s], sauce::MaxScreenFileBytes);
    if (!bytes) {
      problems.push_back(what + bytes.error);
      continue;
    }
    machine::Loaded<sauce::Screen> screen = sauce::ReadScreen(*bytes);
    if (!screen) {
      problems.push_back(what + screen.error);
      continue;
    }
    // Reached only by a good screen; after a failure the slot keeps what the caller had in it.
    cells[s] = std::move(screen->cells);
  }
  return problems.size() == before;
}

std::string ScreenFile(const Manifest& m, const std::string& cells) {
  sauce::Record record = sauce::ScreenRecord();
  record.title = Cp437(m.identity.title);
  record.group = Cp437(m.identity.group);
  record.date = m.identity.date;
  return cells + sauce::Make(record);
}

}  // namespace issue
