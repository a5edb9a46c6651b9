// qdr-fonts strokes: each traced letter's advance voted from where the letter stands in
// the screenshots, and its stroke points moved a few design pixels at a time for as long
// as that makes its drawings agree better with the screenshots' pixels of it.
#include "strokes.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>

#include "frontend/png.h"
#include "glyphs.h"
#include "machine/graphics/graph.h"
#include "machine/graphics/stroked_fonts.h"

namespace qdrfonts {

using graphics::DesignGlyph;
using graphics::PenUp;
using graphics::StrokedFirstChar;
using graphics::StrokedLastChar;

// The stroked fonts the corpus shows: all but Simplex.
const std::vector<int> TracedFontNumbers = {
    graphics::TriplexFont, graphics::SmallFont,    graphics::SansSerifFont,
    graphics::GothicFont,  graphics::ScriptFont,   graphics::TriplexScriptFont,
    graphics::ComplexFont, graphics::EuropeanFont, graphics::BoldFont};

namespace {

std::map<int, std::unique_ptr<OwnedFont>> FaceFonts;

// ---- what the screenshots show of each traced text

enum Evidence : int8_t { Unknown = -1, Off = 0, On = 1 };

struct Occurrence {
  int size = 0, x0 = 0, y0 = 0;
  std::string text;
  int left = 0, top = 0, width = 0, height = 0;  // the window looked at, on the screen
  std::vector<int8_t> evidence;
  std::vector<uint16_t> cover;  // glyph pixels drawn over each window pixel
  std::vector<int> pens;        // each character's pen offset from x0
  // Seeds (window pixels) of later fills that stayed inside a letter in the screenshot,
  // whether they paint in the text's colour (so that the letter shows filled), and what ours
  // cost as the text is drawn now (see SeedCosts).
  struct Seed {
    int x, y;
    bool inTextColour;
    std::vector<int> region;  // the window pixels it painted in the screenshot
  };
  std::vector<Seed> seeds;
  std::vector<int> seedCosts;
  std::vector<uint32_t> filled, seen;  // scratch for SeedCosts
  uint32_t floods = 0;
  int mismatches = 0;  // known pixels the drawing gets wrong, and the seeds' costs
};

// A fill seeded inside a letter must stay inside ours as it did in the period's: one that
// gets out costs as much as a great many wrong pixels, one seeded on our outline (which
// paints nothing) a good many, one that stays inside the pixels it paints or misses that
// the screenshot's did not or did. One in the text's colour costs what it paints where the
// screenshot shows otherwise, less what it paints right.
constexpr int LeakCost = 400, SeedOnOutlineCost = 100;

std::vector<int> SeedCosts(Occurrence& o) {
  std::vector<int> costs;
  // Scratch marks, a new number for each flood: painted in the text's colour already by
  // one of this drawing's fills, and reached by the flood under way.
  if (o.filled.size() != o.cover.size()) o.filled.assign(o.cover.size(), 0), o.seen = o.filled;
  const uint32_t drawing = ++o.floods;
  std::vector<int> stack, region;
  for (const Occurrence::Seed& seed : o.seeds) {
    const int start = seed.y * o.width + seed.x;
    if (o.cover[start] > 0 || o.filled[start] == drawing) {
      costs.push_back(seed.inTextColour ? 0 : SeedOnOutlineCost);
      continue;
    }
    const uint32_t flood = ++o.floods;
    stack.assign(1, start);
    region.clear();
    o.seen[start] = flood;
    bool leaks = false;
    while (!stack.empty() && !leaks) {
      const int k = stack.back();
      stack.pop_back();
      region.push_back(k);
      const int x = k % o.width, y = k / o.width;
      leaks = x == 0 || y == 0 || x == o.width - 1 || y == o.height - 1;
      for (const int next : {k - 1, k + 1, k - o.width, k + o.width}) {
        if (leaks || o.seen[next] == flood || o.cover[next] > 0 || o.filled[next] == drawing)
          continue;
        o.seen[next] = flood;
        stack.push_back(next);
      }
    }
    if (leaks) {
      costs.push_back(LeakCost);
      continue;
    }
    if (!seed.inTextColour) {
      // The pixels in only one of our region and the screenshot's.
      int both = 0;
      for (const int k : seed.region) both += o.seen[k] == flood;
      const int apart = static_cast<int>(region.size() + seed.region.size()) - 2 * both;
      costs.push_back(std::min(LeakCost, apart));
      continue;
    }
    int cost = 0;
    for (const int k : region) {
      o.filled[k] = drawing;
      cost += o.evidence[k] == Off ? 1 : o.evidence[k] == On ? -1 : 0;
    }
    costs.push_back(cost);
  }
  return costs;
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
  // Later fills seeded inside a letter: those that stayed inside it in the screenshot, as
  // seeds to hold to, and those that leave the text readable (they stop at its colour and
  // paint another, or they paint in its own colour inside a letter, which the seed models).
  std::set<size_t> readable;
  for (size_t later = e + 1; later < trace.events.size(); ++later) {
    if (!trace.events[later].fill) continue;
    const qdrrip::TracedFill& f = *trace.events[later].fill;
    const bool other = LeavesTextReadable(trace, trace.events[later], colour);
    const bool own = trace.rgb[f.border] == colour && f.inBorderColour;
    if (other) readable.insert(later);
    const int x = f.x - o.left, y = f.y - o.top;
    if ((!other && !own) || x <= 0 || y <= 0 || x >= o.width - 1 || y >= o.height - 1) continue;
    // It stayed inside a letter if its region in the screenshot stays well inside the window.
    bool inside = true;
    std::vector<int> region;
    for (const int32_t i : qdrrip::FillRegion(trace, f, scene.shot.pixels)) {
      const int u = i % qdrrip::TraceWidth - o.left, v = i / qdrrip::TraceWidth - o.top;
      inside = inside && u > 0 && v > 0 && u < o.width - 1 && v < o.height - 1;
      region.push_back(v * o.width + u);
    }
    if (!inside) continue;
    if (own) readable.insert(later);
    std::sort(region.begin(), region.end());
    o.seeds.push_back({x, y, own, std::move(region)});
    o.seedCosts.push_back(0);
  }
  // Pixels a later event makes unreadable.
  std::vector<uint8_t> blocked(o.evidence.size(), 0);
  for (size_t later = e + 1; later < trace.events.size(); ++later) {
    if (readable.count(later)) continue;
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
  return o;
}

// ---- the fit

// How far the fit may take a letter, a point within it, an advance or the room before and
// after a letter's body from the face's, in design pixels, for a face whose capitals stand
// 21 design pixels high; a smaller face's limits shrink with it. The faces are near the
// period's letters, and evidence read wrongly must not drag a point across a letter or a
// letter from its place.
//
// In a face at most half that high (Small) a design pixel is a screen pixel at the sizes it
// is drawn at: a point moved by one pushes a crossbar into its stem, and even with every
// letter held to its face's pieces, holes and strokes at sizes 1 to 10 (see ShapeGuard) a
// one-stroke s, e, n or y bends out of shape. There the letters keep their face's strokes,
// and only where they stand and their advances are fitted.
struct Limits {
  int glyph = 8, point = 4, advance = 8, bearing = 4;
};

Limits LimitsFor(int capHeight) {
  const auto scaled = [&](int limit) {
    return std::max(1, std::min(limit, limit * capHeight / 21));
  };
  const Limits full;
  Limits limits{scaled(full.glyph), scaled(full.point), scaled(full.advance), scaled(full.bearing)};
  if (2 * capHeight <= 21) limits.point = 0;
  return limits;
}

// The fit's rounds, and how many design pixels of a letter's strokes bending away from the
// face's (see Fit::Bend) weigh as much as one pixel the screenshots show wrong: a letter
// that the corpus shows seldom keeps its face's shape, one it shows often takes the
// period's.
constexpr int Rounds = 5, BendsPerPixel = 4;
// How far a point may move from where the point before it in its stroke moved, in design
// pixels, across and down.
constexpr int MostStrokeBend = 2;

// The room a letter leaves before its body and after it, in design pixels: its lowest x
// and its advance less its highest.
std::pair<int, int> Bearings(const std::vector<std::pair<int, int>>& points, int advance) {
  int low = 1 << 20, high = -(1 << 20);
  for (const auto& [x, y] : points) {
    if (x == PenUp) continue;
    low = std::min(low, x);
    high = std::max(high, x);
  }
  return low > high ? std::pair{0, 0} : std::pair{low, advance - high};
}

struct Fit {
  int font;
  Limits limits;
  Shapes shapes, faces;
  // Per character, how far the whole letter stands from the face's: its points may move
  // limits.point from there.
  std::array<std::pair<int, int>, Glyphs> offsets{};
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
    const std::vector<int> costs = SeedCosts(o);
    for (size_t s = 0; s < o.seeds.size(); ++s) {
      change += costs[s] - o.seedCosts[s];
      o.seedCosts[s] = costs[s];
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

  // Whether a letter keeps about the room before and after its body that the face's has.
  bool Spaced(int c, const std::vector<std::pair<int, int>>& points, int advance) const {
    const DesignGlyph& face = faces[c - StrokedFirstChar];
    const auto [left, right] = Bearings(points, advance);
    const auto [faceLeft, faceRight] = Bearings(face.points, face.advance);
    return std::abs(left - faceLeft) <= limits.bearing &&
           std::abs(right - faceRight) <= limits.bearing;
  }

  // How much a letter's strokes bend away from the face's: along each stroke, how far each
  // point moved from where the one before it moved (a stroke moved whole bends nothing), in
  // design pixels across and down.
  static int Bend(const DesignGlyph& face, const DesignGlyph& shape) {
    int bend = 0;
    std::pair<int, int> last{0, 0};
    bool inStroke = false;
    for (size_t k = 0; k < shape.points.size(); ++k) {
      if (shape.points[k].first == PenUp) {
        inStroke = false;
        continue;
      }
      const std::pair<int, int> moved{shape.points[k].first - face.points[k].first,
                                      shape.points[k].second - face.points[k].second};
      if (inStroke)
        bend += std::abs(moved.first - last.first) + std::abs(moved.second - last.second);
      last = moved;
      inStroke = true;
    }
    return bend;
  }

  // Tries another shape for character c, standing `offset` from the face's; keeps it when
  // the mismatches fall.
  bool TryShape(int c, const DesignGlyph& shape, std::pair<int, int> offset) {
    const DesignGlyph& face = faces[c - StrokedFirstChar];
    if (!Spaced(c, shape.points, shape.advance)) return false;
    if (std::abs(offset.first) > limits.glyph || std::abs(offset.second) > limits.glyph)
      return false;
    for (size_t k = 0; k < shape.points.size(); ++k) {
      if (shape.points[k].first == PenUp) continue;
      const int dx = shape.points[k].first - face.points[k].first,
                dy = shape.points[k].second - face.points[k].second;
      if (std::abs(dx - offset.first) > limits.point || std::abs(dy - offset.second) > limits.point)
        return false;
      // Along a stroke, a point moves much as the one before it: strokes keep about their
      // lengths and directions.
      if (k > 0 && shape.points[k - 1].first != PenUp &&
          (std::abs(dx - shape.points[k - 1].first + face.points[k - 1].first) > MostStrokeBend ||
           std::abs(dy - shape.points[k - 1].second + face.points[k - 1].second) > MostStrokeBend))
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
    // What the screenshots win must outweigh how far the letter's points move from the
    // face's (as a whole letter they move freely).
    const int bend = Bend(face, shape) - Bend(face, old);
    if (BendsPerPixel * change + bend < 0) {
      for (auto& [size, raster] : after) rasters[{c, size}] = std::move(raster);
      offsets[c - StrokedFirstChar] = offset;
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

  // Lays out again and redraws, from the first use of character c on, each occurrence of it.
  void Redo(int c) {
    std::map<int, size_t> first;
    for (const auto& [o, j] : uses[c - StrokedFirstChar])
      if (!first.count(o) || first[o] > static_cast<size_t>(j)) first[o] = j;
    for (const auto& [o, j] : first) {
      PaintText(occurrences[o], j, -1);
      LayOut(occurrences[o]);
      PaintText(occurrences[o], j, +1);
      CostSeeds(occurrences[o]);
    }
  }

  // Gives character c the advance, within reach of the face's, that its occurrences agree
  // with best (the nearest to the face's of equals); true when it changed.
  bool BestAdvance(int c) {
    DesignGlyph& g = shapes[c - StrokedFirstChar];
    const int face = faces[c - StrokedFirstChar].advance, old = g.advance;
    int best = old, fewest = Mismatches();
    for (int advance = std::max(0, face - limits.advance);
         advance <= std::min(127, face + limits.advance); ++advance) {
      if (advance == old || !Spaced(c, shapes[c - StrokedFirstChar].points, advance)) continue;
      g.advance = advance;
      Redo(c);
      const int mismatches = Mismatches();
      if (mismatches < fewest ||
          (mismatches == fewest && std::abs(advance - face) < std::abs(best - face))) {
        best = advance;
        fewest = mismatches;
      }
    }
    g.advance = best;
    Redo(c);
    return best != old;
  }

  // Where each letter of the occurrence stands best in the screenshot: per character an
  // offset from the pen position the advances give, at most Reach pixels, each letter
  // judged on its own and every change of offset from one letter to the next costing
  // Stiffness a pixel (so that a letter moves only when its pixels say so).
  static constexpr int Reach = 8, Stiffness = 3;
  std::vector<int> Align(const Occurrence& o) {
    const int n = static_cast<int>(o.text.size()), states = 2 * Reach + 1;
    std::vector<std::vector<int>> cost(n, std::vector<int>(states, 0));
    for (int j = 0; j < n; ++j) {
      const int c = static_cast<uint8_t>(o.text[j]);
      if (!Drawn(c)) continue;
      for (const auto& [dx, dy] : RasterOf(c, o.size)) {
        for (int d = -Reach; d <= Reach; ++d) {
          const int x = o.x0 + o.pens[j] + d + dx - o.left, y = o.y0 + dy - o.top;
          if (x < 0 || y < 0 || x >= o.width || y >= o.height) continue;
          const int8_t e = o.evidence[y * o.width + x];
          cost[j][d + Reach] += e == On ? -1 : e == Off ? 1 : 0;
        }
      }
    }
    // Least total cost through the letters, by dynamic programming.
    std::vector<std::vector<int>> total(n, std::vector<int>(states)),
        from(n, std::vector<int>(states));
    for (int s = 0; s < states; ++s) total[0][s] = cost[0][s] + Stiffness * std::abs(s - Reach);
    for (int j = 1; j < n; ++j) {
      for (int s = 0; s < states; ++s) {
        int best = 1 << 30;
        for (int q = 0; q < states; ++q) {
          const int t = total[j - 1][q] + Stiffness * std::abs(s - q);
          if (t < best) {
            best = t;
            from[j][s] = q;
          }
        }
        total[j][s] = best + cost[j][s];
      }
    }
    std::vector<int> offsets(n);
    int s = static_cast<int>(std::min_element(total[n - 1].begin(), total[n - 1].end()) -
                             total[n - 1].begin());
    for (int j = n - 1; j >= 0; --j) {
      offsets[j] = s - Reach;
      if (j > 0) s = from[j][s];
    }
    return offsets;
  }

  // Gives each character the advance that the most of its places in the screenshots, as
  // Align finds them, agree with; true when one changed.
  bool VoteAdvances(const std::set<int>& traced) {
    std::map<int, std::map<int, int>> votes;  // character: advance: votes
    for (Occurrence& o : occurrences) {
      const std::vector<int> offsets = Align(o);
      for (size_t j = 0; j + 1 < o.text.size(); ++j) {
        const int c = static_cast<uint8_t>(o.text[j]);
        if (!Drawn(c)) continue;
        const int seen = o.pens[j + 1] + offsets[j + 1] - o.pens[j] - offsets[j];
        const int face = faces[c - StrokedFirstChar].advance;
        for (int a = std::max(0, face - limits.advance); a <= face + limits.advance; ++a)
          if (graphics::ScaleToSize(a, o.size) == seen) votes[c][a]++;
      }
    }
    bool changed = false;
    for (const int c : traced) {
      DesignGlyph& g = shapes[c - StrokedFirstChar];
      const auto& v = votes[c];
      int best = g.advance, most = v.count(best) ? v.at(best) : 0;
      for (const auto& [a, count] : v)
        if (count > most) {
          best = a;
          most = count;
        }
      if (best == g.advance) continue;
      g.advance = best;
      Redo(c);
      changed = true;
    }
    return changed;
  }

  std::set<int> SizesOf(int c) const {
    std::set<int> sizes;
    for (const auto& [o, j] : uses[c - StrokedFirstChar]) sizes.insert(occurrences[o].size);
    return sizes;
  }

  // One pass over a character: its advance, then its whole glyph, each stroke and each
  // point (points at the same place move together) by a design pixel each way.
  bool Improve(int c) {
    bool improved = BestAdvance(c);
    DesignGlyph& g = shapes[c - StrokedFirstChar];
    std::pair<int, int>& offset = offsets[c - StrokedFirstChar];
    // Steps of one to three design pixels: at the small sizes a step of one often changes
    // no pixel, and the fit takes only steps that win some.
    std::vector<std::pair<int, int>> moves;
    for (const int step : {1, 2, 3})
      for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
        moves.push_back({dx * step, dy * step});
    const auto moved = [&](const auto& pick, int dx, int dy) {
      DesignGlyph shape = shapes[c - StrokedFirstChar];
      for (size_t k = 0; k < shape.points.size(); ++k) {
        if (shape.points[k].first == PenUp || !pick(k)) continue;
        shape.points[k].first += dx;
        shape.points[k].second += dy;
      }
      return shape;
    };
    for (const auto& [dx, dy] : moves) {
      while (TryShape(c, moved([](size_t) { return true; }, dx, dy),
                      {offset.first + dx, offset.second + dy}))
        improved = true;
    }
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
        while (TryShape(c, moved([&](size_t k) { return stroke[k] == s; }, dx, dy), offset))
          improved = true;
    std::set<std::pair<int, int>> places;
    for (const auto& p : g.points)
      if (p.first != PenUp) places.insert(p);
    for (const auto& place : places) {
      std::pair<int, int> at = place;
      for (const auto& [dx, dy] : moves) {
        while (TryShape(c, moved([&](size_t k) { return g.points[k] == at; }, dx, dy), offset)) {
          at = {at.first + dx, at.second + dy};
          improved = true;
        }
      }
    }
    return improved;
  }
};

// ---- the composed letters

// In the faces, code page 437's accented letters (128 and on) are plain letters with a mark,
// and its inverted marks plain ones turned upside down: a composed letter that the corpus
// does not show follows its traced plain letter, the mark going along with it.
struct Composition {
  int base = 0;          // the plain letter, or 0
  bool flipped = false;  // turned upside down
  int lift = 0;          // for a turned one: y' = lift - y
};

// Code page 437's letters from 128 on as the faces compose them, by the plain letter they
// are made of (a space: none); the two inverted marks are their plain ones turned.
constexpr char ComposedFrom[] = "CueaaaaceeeiiiAAEaAooouuyOUcLYPfaiounNao?    !<>";
constexpr int Inverted[] = {168, 173};

Composition ComposedOf(const Shapes& faces, int c) {
  const char base = ComposedFrom[c - 128];
  if (base == ' ') return {};
  const bool flipped = std::find(std::begin(Inverted), std::end(Inverted), c) != std::end(Inverted);
  // Turned, the plain letter's middle goes to the middle of the composed one.
  const auto extent = [](const DesignGlyph& g) {
    std::pair<int, int> e{1 << 20, -(1 << 20)};
    for (const auto& [x, y] : g.points) {
      if (x == PenUp) continue;
      e = {std::min(e.first, y), std::max(e.second, y)};
    }
    return e;
  };
  const auto [low, high] = extent(faces[c - StrokedFirstChar]);
  const auto [top, bottom] = extent(faces[base - StrokedFirstChar]);
  return {base, flipped, (low + high + top + bottom) / 2};
}

// The composed letter c as the traced plain letter gives it: each of its points that is one
// of the plain letter's moves as that point moved, the others (its mark) as the letter did.
DesignGlyph Compose(const Fit& fit, int c, const Composition& k) {
  const DesignGlyph& face = fit.faces[c - StrokedFirstChar];
  const DesignGlyph& plainFace = fit.faces[k.base - StrokedFirstChar];
  const DesignGlyph& plain = fit.shapes[k.base - StrokedFirstChar];
  const auto [ox, oy] = fit.offsets[k.base - StrokedFirstChar];
  DesignGlyph glyph = face;
  glyph.advance = plain.advance;
  for (auto& [x, y] : glyph.points) {
    if (x == PenUp) continue;
    int dx = ox, dy = oy;
    for (size_t q = 0; q < plainFace.points.size(); ++q) {
      const auto [px, py] = plainFace.points[q];
      if (px == PenUp || std::abs(px - x) > 1 || std::abs((k.flipped ? k.lift - py : py) - y) > 1)
        continue;
      dx = plain.points[q].first - px;
      dy = plain.points[q].second - py;
      break;
    }
    x += dx;
    y += k.flipped ? -dy : dy;
  }
  return glyph;
}

// Each text's window as a picture, for a person to see how the fit went: the screenshot's
// pixels of the text's colour white, the others grey, unknown ones blue; where the drawing
// covers them green, red and orange.
void WriteShots(const Fit& fit, const std::filesystem::path& folder, const char* when) {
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
    const std::string name =
        std::string(FontName(fit.font)) + "-" + std::to_string(n) + "-" + when + ".png";
    std::string error;
    if (!frontend::WritePng(folder / name, image, &error))
      std::fprintf(stderr, "qdr-fonts: %s\n", error.c_str());
  }
}

std::string Printable(int c) {
  if (c > ' ' && c < 0x7F && c != '\\') return std::string(1, static_cast<char>(c));
  char hex[8];
  std::snprintf(hex, sizeof hex, "\\x%02X", c);
  return hex;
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
                              std::vector<std::string>& report,
                              const std::filesystem::path& shots) {
  std::string body, table = "const std::array<const StrokedFont*, 10> TracedFonts = {\n";
  std::map<int, std::string> names;
  for (const int font : TracedFontNumbers) {
    Fit fit;
    fit.font = font;
    fit.shapes = fit.faces = FaceShapes(font);
    int capTop = 0;
    for (const auto& [x, y] : fit.faces['H' - StrokedFirstChar].points)
      if (x != PenUp) capTop = std::min(capTop, y);
    fit.limits = LimitsFor(-capTop);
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
    if (!shots.empty()) WriteShots(fit, shots, "before");
    // Rounds of: the advances where the letters stand in the screenshots, then the advances
    // that the letters' pixels agree with best, then each letter's shape with its advance.
    // The votes can throw the shapes out of a place they had settled in for one where they
    // settle better; a round that ends worse than the best before it is undone.
    Fit best = fit;
    for (int round = 0; round < Rounds; ++round) {
      for (int vote = 0; vote < 6; ++vote)
        if (!fit.VoteAdvances(traced)) break;
      for (int pass = 0; pass < 8; ++pass) {
        bool changed = false;
        for (const int c : traced) changed = fit.BestAdvance(c) || changed;
        if (!changed) break;
      }
      for (int pass = 0; pass < 8; ++pass) {
        bool improved = false;
        for (const int c : traced) improved = fit.Improve(c) || improved;
        if (!improved) break;
      }
      if (fit.Mismatches() < best.Mismatches() || round == 0)
        best = fit;
      else
        fit = best;
    }
    if (!shots.empty()) WriteShots(fit, shots, "after");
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
    for (int c = 128; c <= StrokedLastChar; ++c) {
      if (traced.count(c)) continue;
      const Composition k = ComposedOf(fit.faces, c);
      if (k.base == 0 || !traced.count(k.base)) continue;
      fit.shapes[c - StrokedFirstChar] = Compose(fit, c, k);
    }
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
