// Colour depth detection and the 256-colour approximation.
#include "frontend/terminal/term_colour.h"

#include <curses.h>
#include <term.h>

#include <array>
#include <cstring>
#include <memory>
#include <string_view>

#include "frontend/terminal/oklab.h"

namespace frontend::terminal {
namespace {

// Decides how many colours the terminal takes and writes colours as SGR parameters to suit.
// AppendColour emits the components directly in 24-bit mode, or else asks Nearest256, which
// answers from a per-thread cache or runs SearchNearest over the entries that Palette256Colour
// computes.
constexpr int CubeLevels[6] = {0, 95, 135, 175, 215, 255};
constexpr int FirstEntry = 16;  // 0..15 are the terminal's own sixteen, set by its user

int SearchNearest(uint32_t rgb) {
  // Built on the first call and then shared by all threads; entries 0 to 15 stay zero and are
  // never compared.
  static const std::array<Lab, 256> entries = [] {
    std::array<Lab, 256> lab{};
    for (int entry = FirstEntry; entry < 256; ++entry) lab[entry] = OkLab(Palette256Colour(entry));
    return lab;
  }();
  const Lab want = OkLab(rgb);
  int best = FirstEntry;
  float bestDistance = Distance2(want, entries[FirstEntry]);
  for (int entry = FirstEntry + 1; entry < 256; ++entry) {
    const float distance = Distance2(want, entries[entry]);
    if (distance < bestDistance) {
      bestDistance = distance;
      best = entry;
    }
  }
  return best;
}

// Every colour the machine shows comes from a DAC of 6 bits a component widened to 8
// (v << 2 | v >> 4), so 2^18 answers cover them all; each is searched once a thread.
constexpr uint32_t CacheSize = 1 << 18;

// Copying the top bits into the low ones maps 0 to 0 and 63 to 255; 42 gives 168 | 2 = 170.
uint32_t Widen(uint32_t v) {
  return v << 2 | v >> 4;
}

}  // namespace

ColourDepth DetectColourDepth(const char* colorterm, const char* term, bool terminfoDirect) {
  if (terminfoDirect) return ColourDepth::TrueColour;
  if (colorterm &&
      (std::strcmp(colorterm, "truecolor") == 0 || std::strcmp(colorterm, "24bit") == 0))
    return ColourDepth::TrueColour;
  if (term && std::string_view(term).ends_with("-direct")) return ColourDepth::TrueColour;
  return ColourDepth::Palette256;
}

bool TerminfoDirectColour(const char* term) {
  if (!term || !*term) return false;
  int error = 0;
  // setupterm replaces cur_term, so the old one is kept and put back once the loaded entry has
  // been freed.
  TERMINAL* saved = cur_term;
  if (setupterm(term, -1, &error) != OK) return false;  // error set: no such entry
  const bool direct =
      tigetflag(const_cast<char*>("RGB")) > 0 || tigetnum(const_cast<char*>("colors")) >= (1 << 24);
  del_curterm(cur_term);
  set_curterm(saved);
  return direct;
}

uint32_t Palette256Colour(int entry) {
  if (entry < FirstEntry || entry > 255) return 0;
  if (entry >= 232) {
    const uint32_t grey = static_cast<uint32_t>(8 + 10 * (entry - 232));
    return grey << 16 | grey << 8 | grey;
  }
  // Entry 208 gives cube 192: levels 5, 2 and 0, so 0xFF8700.
  const int cube = entry - FirstEntry;
  return static_cast<uint32_t>(CubeLevels[cube / 36]) << 16 |
         static_cast<uint32_t>(CubeLevels[cube / 6 % 6]) << 8 |
         static_cast<uint32_t>(CubeLevels[cube % 6]);
}

int Nearest256(uint32_t rgb) {
  rgb &= 0xFFFFFF;
  const uint32_t r = rgb >> 18, g = rgb >> 10 & 0x3F, b = rgb >> 2 & 0x3F;
  // 0xAA passes, as 42 widens back to 170; 0x80 would become 130, so such a colour is searched
  // each time and not cached under another's key.
  if ((Widen(r) << 16 | Widen(g) << 8 | Widen(b)) != rgb) return SearchNearest(rgb);
  thread_local std::unique_ptr<std::array<uint8_t, CacheSize>> cache;
  // make_unique zeroes the array, which the 0 mark below relies on.
  if (!cache) cache = std::make_unique<std::array<uint8_t, CacheSize>>();
  uint8_t& entry = (*cache)[r << 12 | g << 6 | b];  // 0: not searched yet (answers are >= 16)
  if (entry == 0) entry = static_cast<uint8_t>(SearchNearest(rgb));
  return entry;
}

// Leaves out the escape and the final m, so that a caller can join two colours with a semicolon in
// one sequence.
void AppendColour(std::string& out, bool background, uint32_t rgb, ColourDepth depth) {
  out += background ? "48;" : "38;";
  if (depth == ColourDepth::TrueColour) {
    out += "2;";
    out += std::to_string((rgb >> 16) & 0xFF);
    out += ';';
    out += std::to_string((rgb >> 8) & 0xFF);
    out += ';';
    out += std::to_string(rgb & 0xFF);
  } else {
    out += "5;";
    out += std::to_string(Nearest256(rgb));
  }
}

}  // namespace frontend::terminal
