// qdr-fonts bitmap: the 8x8 letters recovered from the screenshots' cells of font-0 text.
#include "bitmap.h"

#include <array>
#include <cstdio>

#include "machine/font/vga_fonts.h"

namespace qdrfonts {

namespace {

using qdrrip::TraceWidth;

struct Votes {
  int cells = 0;
  std::array<int, 64> on{};  // per pixel, the cells that show it set
  std::vector<std::array<bool, 64>> seen;
};

// The cell of character `k` of a size-1 horizontal text in copy mode, when every one of its
// pixels shows what the text left there: drawn whole, written last by this text, over
// pixels without the text's colour, and with nothing in the cell but the letter and what
// lies under it.
bool ReadCell(const CorpusScene& scene, int event, int k, std::array<bool, 64>& bits) {
  const qdrrip::TracedText& t = *scene.trace.events[event].text;
  const int x0 = t.x + 8 * k, y0 = t.y;
  // Whole inside the viewport, and not skipped at its right edge.
  if (x0 < t.left || y0 < t.top || x0 + 7 > t.right || y0 + 7 > t.bottom) return false;
  if (x0 >= t.left + (t.right - t.left + 1) - 6) return false;
  const uint32_t colour = scene.trace.rgb[t.color];
  // Where the letter is not, the screenshot shows what we drew under it, or one colour.
  bool asOurs = true, uniform = true;
  uint32_t background = colour;
  for (int r = 0; r < 8; ++r) {
    for (int c = 0; c < 8; ++c) {
      const int i = (y0 + r) * TraceWidth + x0 + c;
      if (scene.trace.lastEvent[i] > event || scene.trace.rgb[t.before[i]] == colour) return false;
      const uint32_t shown = scene.shot.pixels[i] & 0xFFFFFF;
      bits[r * 8 + c] = shown == colour;
      if (shown == colour) continue;
      asOurs = asOurs && shown == scene.trace.rgb[t.before[i]];
      uniform = uniform && (background == colour || shown == background);
      background = shown;
    }
  }
  if (!asOurs && !uniform) return false;
  return true;
}

std::string Printable(int code) {
  if (code >= 0x21 && code < 0x7F && code != '\\') return std::string("'") + char(code) + "'";
  char hex[8];
  std::snprintf(hex, sizeof hex, "%02X", code);
  return hex;
}

}  // namespace

std::string BitmapFontSource(const std::vector<CorpusScene>& scenes,
                             std::vector<std::string>& disagreements) {
  std::array<Votes, 256> votes;
  for (const CorpusScene& scene : scenes) {
    const auto& events = scene.trace.events;
    for (size_t e = 0; e < events.size(); ++e) {
      if (!events[e].text) continue;
      const qdrrip::TracedText& t = *events[e].text;
      if (t.font != 0 || t.direction != 0 || t.size != 1 || t.writeMode != 0) continue;
      for (size_t k = 0; k < t.text.size(); ++k) {
        std::array<bool, 64> bits;
        if (!ReadCell(scene, static_cast<int>(e), static_cast<int>(k), bits)) continue;
        Votes& v = votes[static_cast<uint8_t>(t.text[k])];
        v.cells++;
        for (int p = 0; p < 64; ++p) v.on[p] += bits[p];
        v.seen.push_back(bits);
      }
    }
  }
  std::string recovered, rows;
  int letters = 0;
  for (int code = 0; code < 256; ++code) {
    const Votes& v = votes[code];
    uint8_t glyph[8];
    for (int r = 0; r < 8; ++r) {
      glyph[r] = machine::font::Vga8x8[code * 8 + r];
      if (v.cells == 0) continue;
      glyph[r] = 0;
      for (int c = 0; c < 8; ++c)
        if (2 * v.on[r * 8 + c] > v.cells) glyph[r] |= 0x80 >> c;
    }
    if (v.cells > 0 && code != ' ') {
      letters++;
      recovered += static_cast<char>(code);
    }
    int disagreeing = 0;
    for (const auto& bits : v.seen) {
      for (int p = 0; p < 64; ++p) {
        if (bits[p] != ((glyph[p / 8] & (0x80 >> (p % 8))) != 0)) {
          disagreeing++;
          break;
        }
      }
    }
    if (disagreeing)
      disagreements.push_back(Printable(code) + ": " + std::to_string(disagreeing) + " of " +
                              std::to_string(v.cells) + " cells differ");
    char line[160];
    std::snprintf(line, sizeof line,
                  "    0x%02x, 0x%02x, 0x%02x, 0x%02x, 0x%02x, 0x%02x, 0x%02x, 0x%02x,  // %s",
                  glyph[0], glyph[1], glyph[2], glyph[3], glyph[4], glyph[5], glyph[6], glyph[7],
                  Printable(code).c_str());
    rows += line;
    rows += v.cells ? ", " + std::to_string(v.cells) + " cells\n" : ", the ROM's\n";
  }
  std::string out =
      "// The graphics library's own 8x8 font, recovered from the period's screenshots by\n"
      "// qdr-fonts bitmap (tools/qdr-fonts); do not edit, run the tool again.\n"
      "//\n"
      "// Each letter that size-1 font-0 text shows in the corpus is voted per pixel over the\n"
      "// cells whose every pixel that text wrote last; the others (\"the ROM's\") are the\n"
      "// VGA ROM's 8x8 letters.\n";
  out += "// Recovered: " + std::to_string(letters) + " letters.\n";
  out += "#include \"machine/graphics/bitmap_font.h\"\n\nnamespace graphics {\n\n";
  out += "const std::array<uint8_t, 256 * 8> BitmapFont = {\n" + rows + "};\n\n";
  out += "}  // namespace graphics\n";
  return out;
}

}  // namespace qdrfonts
