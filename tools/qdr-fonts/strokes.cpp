// qdr-fonts strokes: each traced letter's stroke points moved, a design pixel at a time,
// for as long as that makes its drawings agree better with the screenshots' pixels of it.
#include "strokes.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>

#include "frontend/png.h"
#include "machine/graphics/graph.h"
#include "machine/graphics/stroked_fonts.h"
#include "machine/video.h"

namespace qdrfonts {

using graphics::DesignGlyph;
using graphics::PenUp;
using graphics::StrokedFirstChar;
using graphics::StrokedLastChar;

// The stroked fonts the corpus shows well enough to pay: not Small, whose letters the
// corpus shows only a few pixels high (traced, they lose their shapes), nor Simplex, which
// it never shows.
const std::vector<int> TracedFontNumbers = {graphics::TriplexFont,       graphics::SansSerifFont,
                                            graphics::GothicFont,        graphics::ScriptFont,
                                            graphics::TriplexScriptFont, graphics::ComplexFont,
                                            graphics::EuropeanFont,      graphics::BoldFont};

namespace {

constexpr int Glyphs = StrokedLastChar - StrokedFirstChar + 1;
using Shapes = std::array<DesignGlyph, Glyphs>;

// A font laid out as the library reads traced fonts, owning its tables.
struct OwnedFont {
  std::vector<graphics::StrokedGlyph> glyphs;
  std::vector<int8_t> points;
  graphics::StrokedFont font{};

  explicit OwnedFont(const Shapes& shapes) {
    for (const DesignGlyph& g : shapes) {
      const auto first = static_cast<uint16_t>(points.size() / 2);
      for (const auto& [x, y] : g.points) {
        points.push_back(static_cast<int8_t>(std::clamp(x, -128, 127)));
        points.push_back(static_cast<int8_t>(std::clamp(y, -127, 127)));
      }
      glyphs.push_back({0, static_cast<int8_t>(std::clamp(g.advance, 0, 127)), first,
                        static_cast<uint16_t>(points.size() / 2 - first)});
    }
    font = {"traced", 0, 0, 0, glyphs.data(), points.data()};
  }
};

Shapes FaceShapes(int font) {
  Shapes shapes;
  for (int k = 0; k < Glyphs; ++k)
    shapes[k] = graphics::FaceGlyph(font, static_cast<uint8_t>(StrokedFirstChar + k));
  return shapes;
}

std::map<int, std::unique_ptr<OwnedFont>> FaceFonts;

// ---- drawing a glyph with the library, as pixel offsets from its pen position

constexpr int OriginX = 320, OriginY = 200;
using Raster = std::vector<std::pair<int, int>>;

bool Lit(int x, int y) {
  const int offset = y * 80 + (x >> 3), shift = 7 - (x & 7);
  for (int p = 0; p < 4; ++p)
    if ((machine::video::Plane(p)[offset] >> shift) & 1) return true;
  return false;
}

Raster Draw(int font, int size, int c, const DesignGlyph& glyph) {
  Raster raster;
  if (glyph.points.empty()) return raster;
  Shapes one;
  one[c - StrokedFirstChar] = glyph;
  const OwnedFont owned(one);
  graphics::UseTracedFont(font, &owned.font);
  graphics::SetTextStyle(static_cast<uint16_t>(font), graphics::HorizDir,
                         static_cast<uint16_t>(size));
  graphics::SetTextJustify(graphics::LeftText, graphics::BottomText);
  graphics::SetColor(15);
  graphics::OutTextXY(OriginX, OriginY, std::string(1, static_cast<char>(c)));
  int left = 0, right = 0, top = 0, bottom = 0;
  for (const auto& [x, y] : glyph.points) {
    if (x == PenUp) continue;
    left = std::min(left, graphics::ScaleToSize(x, size));
    right = std::max(right, graphics::ScaleToSize(x, size));
    top = std::min(top, graphics::ScaleToSize(y, size));
    bottom = std::max(bottom, graphics::ScaleToSize(y, size));
  }
  const int x0 = std::max(0, OriginX + left - 1), x1 = std::min(639, OriginX + right + 1);
  const int y0 = std::max(0, OriginY + top - 1), y1 = std::min(349, OriginY + bottom + 1);
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x)
      if (Lit(x, y)) raster.push_back({x - OriginX, y - OriginY});
  graphics::SetFillStyle(graphics::SolidFill, 0);
  graphics::Bar(x0, y0, x1, y1);
  return raster;
}

// ---- what the screenshots show of each traced text

enum Evidence : int8_t { Unknown = -1, Off = 0, On = 1 };

struct Occurrence {
  int size = 0, x0 = 0, y0 = 0;
  std::string text;
  int left = 0, top = 0, width = 0, height = 0;  // the window looked at, on the screen
  std::vector<int8_t> evidence;
  std::vector<uint16_t> cover;  // glyph pixels drawn over each window pixel
  std::vector<int> pens;        // each character's pen offset from x0
  // Seeds (window pixels) of later fills that stayed inside a letter in the screenshot, and
  // what ours cost as the text is drawn now (see SeedCost).
  std::vector<std::pair<int, int>> seeds;
  std::vector<int> seedCosts;
  int mismatches = 0;  // known pixels the drawing gets wrong, and the seeds' costs
};

// A fill seeded inside a letter must stay inside ours as it did in the period's: one that
// gets out costs as much as a great many wrong pixels, one seeded on our outline (which
// paints nothing) a good many.
constexpr int LeakCost = 400, SeedOnOutlineCost = 100;

int SeedCost(const Occurrence& o, std::pair<int, int> seed) {
  const auto [sx, sy] = seed;
  if (o.cover[sy * o.width + sx] > 0) return SeedOnOutlineCost;
  std::vector<uint8_t> seen(o.cover.size(), 0);
  std::vector<int> stack{sy * o.width + sx};
  seen[stack.back()] = 1;
  while (!stack.empty()) {
    const int k = stack.back();
    stack.pop_back();
    const int x = k % o.width, y = k / o.width;
    if (x == 0 || y == 0 || x == o.width - 1 || y == o.height - 1) return LeakCost;
    for (const int next : {k - 1, k + 1, k - o.width, k + o.width}) {
      if (seen[next] || o.cover[next] > 0) continue;
      seen[next] = 1;
      stack.push_back(next);
    }
  }
  return 0;
}

// A later event leaves the text's pixels readable when it is a fill that stops at the
// text's colour and cannot paint it: every pixel of that colour is still the text's, and
// every other one shows that the text did not draw there.
bool LeavesTextReadable(const qdrrip::SceneTrace& trace, const qdrrip::TraceEvent& event,
                        uint32_t colour) {
  if (!event.fill) return false;
  const qdrrip::TracedFill& f = *event.fill;
  return trace.rgb[f.border] == colour && trace.rgb[f.colour] != colour &&
         (f.solid || trace.rgb[0] != colour);
}

Occurrence Observe(const CorpusScene& scene, size_t e, const Shapes& shapes) {
  const qdrrip::SceneTrace& trace = scene.trace;
  const qdrrip::TracedText& t = *trace.events[e].text;
  Occurrence o;
  o.size = t.size;
  o.x0 = t.x;
  o.y0 = t.y;
  o.text = t.text;
  int width = 0;
  for (const char ch : t.text) {
    const auto c = static_cast<uint8_t>(ch);
    if (c >= StrokedFirstChar && c <= StrokedLastChar)
      width += graphics::ScaleToSize(shapes[c - StrokedFirstChar].advance, t.size);
  }
  // From a little before the first pen position to well after the last, and from the top
  // of the text cell to below the descenders.
  graphics::SetTextStyle(static_cast<uint16_t>(t.font), graphics::HorizDir,
                         static_cast<uint16_t>(t.size));
  const int ascent = graphics::TextHeight("H") + 2, descent = graphics::ScaleToSize(16, t.size);
  o.left = std::max(0, t.x - graphics::ScaleToSize(8, t.size));
  o.top = std::max(0, t.y - ascent);
  const int right =
      std::min(qdrrip::TraceWidth - 1, t.x + width + graphics::ScaleToSize(24, t.size));
  const int bottom = std::min(qdrrip::TraceHeight - 1, t.y + descent);
  o.width = std::max(0, right - o.left + 1);
  o.height = std::max(0, bottom - o.top + 1);
  o.evidence.assign(static_cast<size_t>(o.width) * o.height, Unknown);
  o.cover.assign(o.evidence.size(), 0);
  const uint32_t colour = trace.rgb[t.color];
  // Pixels a later event makes unreadable.
  std::vector<uint8_t> blocked(o.evidence.size(), 0);
  for (size_t later = e + 1; later < trace.events.size(); ++later) {
    if (LeavesTextReadable(trace, trace.events[later], colour)) continue;
    for (const int32_t i : trace.events[later].changed) {
      const int x = i % qdrrip::TraceWidth - o.left, y = i / qdrrip::TraceWidth - o.top;
      if (x >= 0 && y >= 0 && x < o.width && y < o.height) blocked[y * o.width + x] = 1;
    }
  }
  for (int y = 0; y < o.height; ++y) {
    for (int x = 0; x < o.width; ++x) {
      const int k = y * o.width + x;
      const int i = (o.top + y) * qdrrip::TraceWidth + o.left + x;
      // Outside the viewport the text could not draw; under its own colour it cannot show.
      if (blocked[k] || o.left + x < t.left || o.left + x > t.right || o.top + y < t.top ||
          o.top + y > t.bottom || trace.rgb[t.before[i]] == colour)
        continue;
      o.evidence[k] = (scene.shot.pixels[i] & 0xFFFFFF) == colour ? On : Off;
      o.mismatches += o.evidence[k] == On;  // nothing drawn yet
    }
  }
  for (size_t later = e + 1; later < trace.events.size(); ++later) {
    if (!trace.events[later].fill || !LeavesTextReadable(trace, trace.events[later], colour))
      continue;
    const qdrrip::TracedFill& f = *trace.events[later].fill;
    const int x = f.x - o.left, y = f.y - o.top;
    if (x <= 0 || y <= 0 || x >= o.width - 1 || y >= o.height - 1) continue;
    // It stayed inside a letter if its region in the screenshot stays well inside the window.
    bool inside = true;
    for (const int32_t i : qdrrip::FillRegion(trace, f, scene.shot.pixels)) {
      const int u = i % qdrrip::TraceWidth - o.left, v = i / qdrrip::TraceWidth - o.top;
      inside = inside && u > 0 && v > 0 && u < o.width - 1 && v < o.height - 1;
    }
    if (!inside) continue;
    o.seeds.push_back({x, y});
    o.seedCosts.push_back(0);
  }
  return o;
}

// ---- the fit

// How far the fit may take a point or an advance from the face's, in design pixels: the
// faces are near the period's letters, and evidence read wrongly must not drag a point
// across a letter.
constexpr int MostPointMove = 4, MostAdvanceChange = 8;

struct Fit {
  int font;
  Shapes shapes, faces;
  std::set<int> sizes;
  std::vector<Occurrence> occurrences;
  // Per character, where it stands: (occurrence, place in its text).
  std::array<std::vector<std::pair<int, int>>, Glyphs> uses;
  std::map<std::pair<int, int>, Raster> rasters;  // (character, size)

  const Raster& RasterOf(int c, int size) {
    const auto key = std::make_pair(c, size);
    auto at = rasters.find(key);
    if (at == rasters.end())
      at = rasters.emplace(key, Draw(font, size, c, shapes[c - StrokedFirstChar])).first;
    return at->second;
  }

  // Adds (+1) or takes away (-1) a raster at a pen offset; returns the change in mismatches.
  static int Paint(Occurrence& o, const Raster& raster, int pen, int delta) {
    int change = 0;
    for (const auto& [dx, dy] : raster) {
      const int x = o.x0 + pen + dx - o.left, y = o.y0 + dy - o.top;
      if (x < 0 || y < 0 || x >= o.width || y >= o.height) continue;
      const int k = y * o.width + x;
      const bool was = o.cover[k] > 0;
      o.cover[k] = static_cast<uint16_t>(o.cover[k] + delta);
      const bool is = o.cover[k] > 0;
      if (was == is || o.evidence[k] == Unknown) continue;
      change += (is == (o.evidence[k] == Off)) ? 1 : -1;
    }
    o.mismatches += change;
    return change;
  }

  static bool Drawn(int c) { return c >= StrokedFirstChar && c <= StrokedLastChar; }

  // Brings the occurrence's seed costs up to date; returns the change.
  static int CostSeeds(Occurrence& o) {
    int change = 0;
    for (size_t s = 0; s < o.seeds.size(); ++s) {
      const int cost = SeedCost(o, o.seeds[s]);
      change += cost - o.seedCosts[s];
      o.seedCosts[s] = cost;
    }
    o.mismatches += change;
    return change;
  }

  // Draws the whole occurrence from its first character `from` on (+1), or takes it away.
  void PaintText(Occurrence& o, size_t from, int delta) {
    for (size_t j = from; j < o.text.size(); ++j) {
      const int c = static_cast<uint8_t>(o.text[j]);
      if (Drawn(c)) Paint(o, RasterOf(c, o.size), o.pens[j], delta);
    }
  }

  void LayOut(Occurrence& o) {
    o.pens.assign(o.text.size(), 0);
    int pen = 0;
    for (size_t j = 0; j < o.text.size(); ++j) {
      o.pens[j] = pen;
      const int c = static_cast<uint8_t>(o.text[j]);
      if (Drawn(c)) pen += graphics::ScaleToSize(shapes[c - StrokedFirstChar].advance, o.size);
    }
  }

  int Mismatches() const {
    int total = 0;
    for (const Occurrence& o : occurrences) total += o.mismatches;
    return total;
  }

  // Tries another shape for character c; keeps it when the mismatches fall.
  bool TryShape(int c, const DesignGlyph& shape) {
    const DesignGlyph& face = faces[c - StrokedFirstChar];
    for (size_t k = 0; k < shape.points.size(); ++k) {
      if (std::abs(shape.points[k].first - face.points[k].first) > MostPointMove ||
          std::abs(shape.points[k].second - face.points[k].second) > MostPointMove)
        return false;
    }
    DesignGlyph& current = shapes[c - StrokedFirstChar];
    std::map<int, Raster> before, after;
    for (const int size : SizesOf(c)) before[size] = RasterOf(c, size);
    const DesignGlyph old = current;
    current = shape;
    for (const int size : SizesOf(c)) after[size] = Draw(font, size, c, shape);
    int change = 0;
    std::set<int> touched;
    for (const auto& [o, j] : uses[c - StrokedFirstChar]) {
      Occurrence& occ = occurrences[o];
      change += Paint(occ, before[occ.size], occ.pens[j], -1);
      change += Paint(occ, after[occ.size], occ.pens[j], +1);
      touched.insert(o);
    }
    for (const int o : touched) change += CostSeeds(occurrences[o]);
    if (change < 0) {
      for (auto& [size, raster] : after) rasters[{c, size}] = std::move(raster);
      return true;
    }
    for (const auto& [o, j] : uses[c - StrokedFirstChar]) {
      Occurrence& occ = occurrences[o];
      Paint(occ, after[occ.size], occ.pens[j], -1);
      Paint(occ, before[occ.size], occ.pens[j], +1);
    }
    for (const int o : touched) CostSeeds(occurrences[o]);
    current = old;
    return false;
  }

  // Tries another advance for character c; keeps it when the mismatches fall.
  bool TryAdvance(int c, int advance) {
    DesignGlyph& g = shapes[c - StrokedFirstChar];
    if (advance < 0 || advance > 127 ||
        std::abs(advance - faces[c - StrokedFirstChar].advance) > MostAdvanceChange)
      return false;
    const int old = g.advance, start = Mismatches();
    std::set<int> touched;
    for (const auto& use : uses[c - StrokedFirstChar]) touched.insert(use.first);
    const auto redo = [&] {
      for (const int o : touched) {
        PaintText(occurrences[o], 0, -1);
        LayOut(occurrences[o]);
        PaintText(occurrences[o], 0, +1);
        CostSeeds(occurrences[o]);
      }
    };
    g.advance = advance;
    redo();
    if (Mismatches() < start) return true;
    g.advance = old;
    redo();
    return false;
  }

  std::set<int> SizesOf(int c) const {
    std::set<int> sizes;
    for (const auto& [o, j] : uses[c - StrokedFirstChar]) sizes.insert(occurrences[o].size);
    return sizes;
  }

  // One pass over a character: its advance, then its whole glyph, each stroke and each
  // point (points at the same place move together) by a design pixel each way.
  bool Improve(int c) {
    bool improved = false;
    DesignGlyph& g = shapes[c - StrokedFirstChar];
    for (const int step : {1, -1})
      while (TryAdvance(c, g.advance + step)) improved = true;
    const std::pair<int, int> moves[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    const auto moved = [&](const auto& pick, int dx, int dy) {
      DesignGlyph shape = shapes[c - StrokedFirstChar];
      for (size_t k = 0; k < shape.points.size(); ++k) {
        if (shape.points[k].first == PenUp || !pick(k)) continue;
        shape.points[k].first += dx;
        shape.points[k].second += dy;
      }
      return shape;
    };
    for (const auto& [dx, dy] : moves)
      while (TryShape(c, moved([](size_t) { return true; }, dx, dy))) improved = true;
    // Strokes: runs of points between pen lifts.
    std::vector<int> stroke(g.points.size(), 0);
    int strokes = 0;
    for (size_t k = 0; k < g.points.size(); ++k) {
      if (g.points[k].first == PenUp) {
        ++strokes;
        continue;
      }
      stroke[k] = strokes;
    }
    for (int s = 0; s <= strokes && strokes > 0; ++s)
      for (const auto& [dx, dy] : moves)
        while (TryShape(c, moved([&](size_t k) { return stroke[k] == s; }, dx, dy)))
          improved = true;
    std::set<std::pair<int, int>> places;
    for (const auto& p : g.points)
      if (p.first != PenUp) places.insert(p);
    for (const auto& place : places) {
      std::pair<int, int> at = place;
      for (const auto& [dx, dy] : moves) {
        while (TryShape(c, moved([&](size_t k) { return g.points[k] == at; }, dx, dy))) {
          at = {at.first + dx, at.second + dy};
          improved = true;
        }
      }
    }
    return improved;
  }
};

void DebugShots(const Fit& fit, const char* when) {
  for (size_t n = 0; n < fit.occurrences.size(); ++n) {
    const Occurrence& o = fit.occurrences[n];
    frontend::Image image;
    image.width = o.width;
    image.height = o.height;
    for (size_t k = 0; k < o.evidence.size(); ++k) {
      uint32_t c = o.evidence[k] == On ? 0xFFFFFF : o.evidence[k] == Off ? 0x404040 : 0x000080;
      if (o.cover[k])
        c = o.evidence[k] == On ? 0x00FF00 : o.evidence[k] == Off ? 0xFF0000 : 0xFF8000;
      image.pixels.push_back(0xFF000000u | c);
    }
    frontend::WritePng(
        "/tmp/fit/" + std::to_string(fit.font) + "-" + std::to_string(n) + "-" + when + ".png",
        image);
  }
}

std::string Printable(int c) {
  if (c > ' ' && c < 0x7F && c != '\\') return std::string(1, static_cast<char>(c));
  char hex[8];
  std::snprintf(hex, sizeof hex, "\\x%02X", c);
  return hex;
}

const char* FontName(int font) {
  constexpr const char* Names[] = {"Triplex", "Small",         "SansSerif", "Gothic",   "Script",
                                   "Simplex", "TriplexScript", "Complex",   "European", "Bold"};
  return Names[font - graphics::TriplexFont];
}

std::string Emit(const Fit& fit, const std::set<int>& traced) {
  std::string points, glyphs;
  int count = 0;
  for (int k = 0; k < Glyphs; ++k) {
    const DesignGlyph& g = fit.shapes[k];
    const int first = count;
    std::string row;
    for (const auto& [x, y] : g.points) {
      row +=
          std::to_string(x == PenUp ? -128 : x) + ", " + std::to_string(x == PenUp ? 0 : y) + ", ";
      ++count;
    }
    const int c = StrokedFirstChar + k;
    if (!row.empty()) {
      row.pop_back();
      points += "    " + row + "  // " + Printable(c) + "\n";
    }
    glyphs += "    {0, " + std::to_string(g.advance) + ", " + std::to_string(first) + ", " +
              std::to_string(count - first) + "},  // " + Printable(c) +
              (traced.count(c) ? "" : ", the face's") + "\n";
  }
  const std::string name = FontName(fit.font);
  return "constexpr int8_t " + name + "Points[] = {\n" + points + "};\n" +
         "constexpr StrokedGlyph " + name + "Glyphs[] = {\n" + glyphs + "};\n" +
         "constexpr StrokedFont " + name + " = {\"traced\", 0, 0, 0, " + name + "Glyphs, " + name +
         "Points};\n\n";
}

}  // namespace

void DrawTracedFontsFromFaces(bool face) {
  for (const int font : TracedFontNumbers) {
    if (!face) {
      graphics::UseTracedFont(font, nullptr);
      continue;
    }
    auto& owned = FaceFonts[font];
    owned = std::make_unique<OwnedFont>(FaceShapes(font));
    graphics::UseTracedFont(font, &owned->font);
  }
}

std::string TracedFontsSource(const std::vector<CorpusScene>& scenes,
                              std::vector<std::string>& report) {
  std::string body, table = "const std::array<const StrokedFont*, 10> TracedFonts = {\n";
  std::map<int, std::string> names;
  for (const int font : TracedFontNumbers) {
    Fit fit;
    fit.font = font;
    fit.shapes = fit.faces = FaceShapes(font);
    for (const CorpusScene& scene : scenes) {
      const auto& events = scene.trace.events;
      for (size_t e = 0; e < events.size(); ++e) {
        if (!events[e].text) continue;
        const qdrrip::TracedText& t = *events[e].text;
        if (t.font != font || t.direction != graphics::HorizDir || t.writeMode != graphics::CopyPut)
          continue;
        fit.occurrences.push_back(Observe(scene, e, fit.shapes));
      }
    }
    std::set<int> traced;
    for (size_t o = 0; o < fit.occurrences.size(); ++o) {
      Occurrence& occ = fit.occurrences[o];
      fit.LayOut(occ);
      for (size_t j = 0; j < occ.text.size(); ++j) {
        const int c = static_cast<uint8_t>(occ.text[j]);
        if (!Fit::Drawn(c)) continue;
        fit.uses[c - StrokedFirstChar].push_back({static_cast<int>(o), static_cast<int>(j)});
        traced.insert(c);
      }
      fit.PaintText(occ, 0, +1);
      Fit::CostSeeds(occ);
    }
    const int before = fit.Mismatches();
    if (std::getenv("QDR_FIT_DEBUG")) DebugShots(fit, "before");
    for (int pass = 0; pass < 8; ++pass) {
      bool improved = false;
      for (const int c : traced) improved = fit.Improve(c) || improved;
      if (!improved) break;
    }
    if (std::getenv("QDR_FIT_DEBUG")) DebugShots(fit, "after");
    std::string untraced;
    for (int c = StrokedFirstChar; c <= StrokedLastChar; ++c)
      if (!traced.count(c) && !fit.shapes[c - StrokedFirstChar].points.empty())
        untraced += Printable(c);
    std::string tracedList;
    for (const int c : traced) tracedList += Printable(c);
    report.push_back(std::string(FontName(font)) + ": " + std::to_string(fit.occurrences.size()) +
                     " texts, " + std::to_string(before) + " pixels wrong before, " +
                     std::to_string(fit.Mismatches()) + " after");
    body += "// " + std::string(FontName(font)) + ", traced: " + tracedList + "\n";
    body += "// kept from the face: " + untraced + "\n";
    body += Emit(fit, traced);
    names[font] = FontName(font);
  }
  for (int font = graphics::TriplexFont; font <= graphics::BoldFont; ++font)
    table += names.count(font) ? "    &" + names[font] + ",\n" : "    nullptr,\n";
  table += "};\n";
  return "// The stroked fonts traced from the period's screenshots by qdr-fonts strokes\n"
         "// (tools/qdr-fonts); do not edit, run the tool again.\n"
         "//\n"
         "// Each letter that a traced font's text shows in the corpus has its stroke points "
         "fitted,\n"
         "// in pixels of the design size, to the screenshots' pixels of every occurrence; the\n"
         "// others keep the face's shapes.\n"
         "#include \"machine/graphics/stroked_fonts.h\"\n\nnamespace graphics {\nnamespace {\n\n" +
         body + "}  // namespace\n\n" + table + "\n}  // namespace graphics\n";
}

}  // namespace qdrfonts
