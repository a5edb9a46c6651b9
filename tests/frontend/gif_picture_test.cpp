// A recording's pictures: drawn over the picture before they show what drawing them whole
// shows, share what did not change, and compare, recolour and diff as their pixels say.
#include "frontend/gif_picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "frontend/gif_painter.h"
#include "machine/video.h"

namespace {

using frontend::gif::Indices;
using frontend::gif::IndicesPtr;
using frontend::gif::Painter;
using frontend::gif::Picture;
using machine::video::State;

constexpr int Width = 720, Height = 540;

// Rows differ from one another in letter and foreground, while the cells within a row are alike:
// row 8 is 'i' (61h + 8) with attribute 11h, since 8 % 7 is 1. The background stays blue
// throughout.
std::shared_ptr<State> Text() {
  auto s = std::make_shared<State>();
  s->attributePalette = machine::video::DefaultEgaPalette;
  s->dac = machine::video::DefaultDac(machine::video::ModeText);
  s->crtc[9] = 0x4F;
  s->crtc[0x0A] = 0x0D;
  s->crtc[0x0B] = 0x0E;
  for (size_t i = 0; i < 4000; i += 2) {
    s->text[i] = static_cast<uint8_t>('a' + i / 160 % 26);
    s->text[i + 1] = static_cast<uint8_t>(0x10 + i / 160 % 7);
  }
  return s;
}

// Fills the planes and the linear memory whatever the mode, so one builder serves both graphics
// modes. Byte i goes to plane i % 4 alone, and the linear values reach at most 199 + 6 = 205, so
// they don't wrap.
std::shared_ptr<State> Graphics(uint8_t mode) {
  auto s = std::make_shared<State>();
  s->mode = mode;
  s->attributePalette = machine::video::DefaultEgaPalette;
  s->dac = machine::video::DefaultDac(mode);
  // The low bits hold the scan lines per row less one: 0x41 shows the 200 rows of mode 13h twice,
  // 400 lines in all, and 0x40 shows the 350 EGA rows once.
  s->crtc[9] = mode == machine::video::ModeVga256 ? 0x41 : 0x40;
  for (size_t i = 0; i < 80 * 350; ++i) s->planes[i % 4][i] = static_cast<uint8_t>(i * 7 / 3);
  for (size_t i = 0; i < 64000; ++i) s->linear[i] = static_cast<uint8_t>(i / 320 + i % 7);
  return s;
}

// The painter takes the picture before as a future. The value is set before the promise goes out
// of scope, so the future is ready at once and waiting on it can't block or end in a broken
// promise.
std::shared_future<IndicesPtr> Done(IndicesPtr indices) {
  std::promise<IndicesPtr> done;
  done.set_value(std::move(indices));
  return done.get_future().share();
}

// Goes row by row through Row(), since a picture's pixels lie in separate strips. A failed ASSERT
// leaves this helper but not the test that called it.
void ExpectSamePixels(const Indices& a, const Indices& b) {
  ASSERT_EQ(a.height, b.height);
  for (int y = 0; y < a.height; ++y) {
    ASSERT_EQ(std::memcmp(a.Row(y), b.Row(y), static_cast<size_t>(a.width)), 0) << "row " << y;
  }
}

// Rows of one picture or of two that have the same id hold the same pixels.
void ExpectIdsMeanPixels(const Indices& a, const Indices& b) {
  for (int y = 0; y < a.height; ++y) {
    // Taking each seventh row of b keeps the pairs down: 78 of 540 rows, 0 to 539.
    for (int z = 0; z < b.height; z += 7) {
      // The rule holds one way: rows with different ids may still have equal pixels, which costs
      // sharing but not correctness.
      if (a.Id(y) != b.Id(z)) continue;
      ASSERT_EQ(std::memcmp(a.Row(y), b.Row(z), static_cast<size_t>(a.width)), 0)
          << "rows " << y << " and " << z << " share an id";
    }
  }
}

// Each case draws state a whole, changes a copy, lets Plan choose the way and makes the next
// picture that way. The reference is the changed state drawn whole with no picture before it, so a
// stale row or strip shows up as a pixel difference.
TEST(GifPicture, DrawnOverThePictureBeforeItShowsWhatDrawnWholeShows) {
  struct Case {
    const char* what;
    std::function<std::shared_ptr<State>()> make;
    std::function<void(State&)> change;
    uint64_t frameAfter;
    Painter::Way way;
  };
  const std::vector<Case> cases = {
      {"colours only", Text, [](State& s) { s.dac[3] = 63; }, 0, Painter::Way::Same},
      {"a cell", Text, [](State& s) { s.text[9 * 160 + 20] = '#'; }, 0, Painter::Way::Over},
      {"a popup", Text,
       [](State& s) {
         // Changes attribute bytes alone, the odd offsets: the first is 4 * 160 + 20 * 2 + 1 =
         // 681. Ten text rows of 16 lines are touched, so strips above and below can still be
         // shared.
         for (int row = 4; row < 14; ++row)
           for (int column = 20; column < 50; ++column) s.text[row * 160 + column * 2 + 1] = 0x70;
       },
       0, Painter::Way::Over},
      {"the cursor blinked", Text, [](State&) {}, 8, Painter::Way::Over},
      {"the line height", Text, [](State& s) { s.crtc[9] = 0x47; }, 0, Painter::Way::Whole},
      {"a graphics band", [] { return Graphics(machine::video::ModeEga); },
       [](State& s) {
         // Flipping a whole byte of plane 1 changes the index of eight neighbouring pixels,
         // columns 240 to 247, on 60 of the 350 lines.
         for (int line = 100; line < 160; ++line) s.planes[1][line * 80 + 30] ^= 0xFF;
       },
       0, Painter::Way::Over},
      {"a mode 13h row", [] { return Graphics(machine::video::ModeVga256); },
       [](State& s) { s.linear[320 * 30 + 5] ^= 0x55; }, 0, Painter::Way::Over},
      {"text to graphics", Text, [](State& s) { s = *Graphics(machine::video::ModeEga); }, 0,
       Painter::Way::Whole},
  };
  const Painter painter(Width, Height, true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::shared_ptr<State> a = c.make();
    // A copy, because a must stay as it was drawn: Plan compares the new state with the one kept
    // in Before.
    auto b = std::make_shared<State>(*a);
    c.change(*b);
    const Picture colours = frontend::gif::Colours(*b);
    const IndicesPtr before = painter.Whole(*a, 0, frontend::gif::Colours(*a).black, 1, nullptr);
    const Painter::Before after{a, 0, Done(before), frontend::gif::Colours(*a).black};
    std::vector<bool> lines;
    // Plan also fills `lines`, which Over needs below, so it has to run first.
    ASSERT_EQ(painter.Plan(*b, c.frameAfter, colours.black, after, lines), c.way);
    const IndicesPtr whole = painter.Whole(*b, c.frameAfter, colours.black, 1000, nullptr);
    // For Same the old picture itself is taken. Comparing it with the changed state drawn whole
    // shows that a change of colours leaves the indices alone.
    const IndicesPtr over =
        c.way == Painter::Way::Same ? before
        : c.way == Painter::Way::Over
            ? painter.Over(*b, c.frameAfter, colours.black, lines, after.indices, 1000)
            : painter.Whole(*b, c.frameAfter, colours.black, 1000, &after.indices);
    ExpectSamePixels(*over, *whole);
    ExpectIdsMeanPixels(*over, *before);
    ExpectIdsMeanPixels(*over, *over);
    // Strips without a change are the picture before's own.
    if (c.way == Painter::Way::Over) {
      // Some strips must be shared, or nothing was saved, and some must not, or the change was not
      // drawn.
      int shared = 0;
      for (size_t k = 0; k < over->strips.size(); ++k)
        shared += over->strips[k] == before->strips[k];
      EXPECT_GT(shared, 0);
      EXPECT_LT(shared, static_cast<int>(over->strips.size()));
    }
  }
}

// Rows past the memory have no byte to show and are filled with the index of the darkest colour. A
// change of the DAC alone can move that index, so here a change of colours does need new pixels.
TEST(GifPicture, LinesPastMode13hsMemoryFollowTheDarkestColour) {
  const Painter painter(Width, Height, true);
  auto a = Graphics(machine::video::ModeVga256);
  a->crtc[9] = 0x40;  // 400 rows of 320 bytes: from row 200 on, past the 64000
  auto b = std::make_shared<State>(*a);
  for (int i = 0; i < 3; ++i) b->dac[i] = 63;         // entry 0 is white now
  for (int i = 0; i < 3; ++i) b->dac[9 * 3 + i] = 0;  // and 9 black
  const Picture was = frontend::gif::Colours(*a), is = frontend::gif::Colours(*b);
  // If both states had the same darkest index, the checks below would hold without testing
  // anything.
  ASSERT_NE(was.black, is.black);
  const IndicesPtr before = painter.Whole(*a, 0, was.black, 1, nullptr);
  EXPECT_TRUE(before->PastMemory());
  EXPECT_EQ(before->Row(Height - 1)[0], was.black);
  std::vector<bool> lines;
  const Painter::Before after{a, 0, Done(before), was.black};
  // No byte of video memory differs, yet Same would keep the old index in the lower rows.
  ASSERT_EQ(painter.Plan(*b, 0, is.black, after, lines), Painter::Way::Whole);
  const IndicesPtr now = painter.Whole(*b, 0, is.black, 1000, &after.indices);
  EXPECT_EQ(now->Row(Height - 1)[0], is.black);
  EXPECT_EQ(now->Row(0)[0], before->Row(0)[0]);
  EXPECT_EQ(now->strips[0], before->strips[0]);  // the picture itself is the same
}

TEST(GifPicture, ComparisonsRecolouringAndTheChangedRectangle) {
  const Painter painter(80, 60, false);
  auto a = Text();
  const Picture colours = frontend::gif::Colours(*a);
  Picture one = colours, two = colours;
  one.indices = painter.Whole(*a, 0, colours.black, 1, nullptr);
  two.indices = painter.Whole(*a, 0, colours.black, 100, nullptr);  // the same, drawn again
  EXPECT_TRUE(frontend::gif::SameIndices(one, two));
  EXPECT_EQ(frontend::gif::Changed(*one.indices, *two.indices).width, 1);  // a corner: none

  // An index no pixel holds changes colour: the same picture.
  const auto& used = *one.indices;
  std::vector<bool> held(16, false);
  for (int y = 0; y < used.height; ++y)
    for (int x = 0; x < used.width; ++x) held[used.Row(y)[x]] = true;
  // The search ends by index 7: the text uses foregrounds 0 to 6 on background 1, so 7 to 15 are
  // held by no pixel.
  int unused = 0;
  while (held[unused]) ++unused;
  two.palette.colours[unused] ^= 0x123456;
  EXPECT_TRUE(frontend::gif::SameColours(one, two));
  // The top left pixel holds this index, so the same flip now shows.
  two.palette.colours[used.Row(0)[0]] ^= 0x123456;
  EXPECT_FALSE(frontend::gif::SameColours(one, two));

  // Cells (3, 2) and (5, 4) changed: the rectangle of the pixels that differ, nothing more.
  auto b = std::make_shared<State>(*a);
  b->text[(2 * 80 + 3) * 2] = 0xDB;
  b->text[(4 * 80 + 5) * 2] = 0xDB;
  const IndicesPtr changed = painter.Whole(*b, 0, colours.black, 200, nullptr);
  const frontend::gif::Rect rect = frontend::gif::Changed(*changed, *one.indices);
  // The bounds start inside out, so the first differing pixel sets all four. If none differed, the
  // width would come to -1 - 80 + 1 = -80, which is why the ASSERT comes before the comparisons.
  int left = 80, right = -1, top = 60, bottom = -1;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 80; ++x) {
      if (changed->Row(y)[x] == one.indices->Row(y)[x]) continue;
      left = std::min(left, x), right = std::max(right, x);
      top = std::min(top, y), bottom = std::max(bottom, y);
    }
  ASSERT_GE(right, left);
  EXPECT_EQ(rect.x, left);
  EXPECT_EQ(rect.y, top);
  EXPECT_EQ(rect.width, right - left + 1);
  EXPECT_EQ(rect.height, bottom - top + 1);
}

}  // namespace
