// Colour depth detection and the 256-colour approximation.
#include "frontend/terminal/term_colour.h"

#include <curses.h>
#include <term.h>

#include <cstring>
#include <string_view>

namespace frontend::terminal {
namespace {

constexpr int CubeLevels[6] = {0, 95, 135, 175, 215, 255};

int Distance(int r1, int g1, int b1, int r2, int g2, int b2) {
  // Weighted towards green, where the eye tells shades apart best.
  return 2 * (r1 - r2) * (r1 - r2) + 4 * (g1 - g2) * (g1 - g2) + 3 * (b1 - b2) * (b1 - b2);
}

int NearestLevel(int v) {
  int best = 0;
  for (int i = 1; i < 6; ++i) {
    if (std::abs(CubeLevels[i] - v) < std::abs(CubeLevels[best] - v)) best = i;
  }
  return best;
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
  TERMINAL* saved = cur_term;
  if (setupterm(term, -1, &error) != OK) return false;  // error set: no such entry
  const bool direct =
      tigetflag(const_cast<char*>("RGB")) > 0 || tigetnum(const_cast<char*>("colors")) >= (1 << 24);
  del_curterm(cur_term);
  set_curterm(saved);
  return direct;
}

int Nearest256(uint32_t rgb) {
  const int r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
  const int cr = NearestLevel(r), cg = NearestLevel(g), cb = NearestLevel(b);
  const int cube = 16 + 36 * cr + 6 * cg + cb;
  const int cubeDistance = Distance(r, g, b, CubeLevels[cr], CubeLevels[cg], CubeLevels[cb]);
  // The grey ramp 232..255 runs 8, 18, .. 238.
  const int mean = (r + g + b) / 3;
  const int step = mean < 8 ? 0 : mean > 238 ? 23 : (mean - 8 + 5) / 10;
  const int grey = 8 + 10 * step;
  const int greyDistance = Distance(r, g, b, grey, grey, grey);
  return greyDistance < cubeDistance ? 232 + step : cube;
}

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
