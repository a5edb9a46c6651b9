// The interface chooser on the sample issue: stepping, previews, full views, the stretch,
// the zoom into a text interface and the fade into a RIP interface.
#include "shell/chooser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "harness/session.h"
#include "machine/graphics/graph.h"
#include "machine/keyboard.h"
#include "machine/machine.h"
#include "machine/video.h"
#include "rip/scene_graphics.h"
#include "shell/menu_tables.h"
#include "shell/palettes.h"
#include "shell/startup.h"
#include "textscreen/screens.h"
#include "textscreen/strings.h"
#include "textscreen/textscreen.h"
#include "ui/state.h"

namespace {

using Screen = std::array<uint8_t, 4000>;
// Keyboard codes with the scan code in the high byte and the ASCII code in the low one, which is
// zero for the arrows and F1. The two V keys share scan code 0x2F and differ only in 0x76 and
// 0x56.
constexpr uint16_t Up = 0x4800, Down = 0x5000, Left = 0x4B00, Right = 0x4D00, Enter = 0x1C0D,
                   Esc = 0x011B, F1 = 0x3B00, LowerV = 0x2F76, UpperV = 0x2F56;

// A copy of the display state at one instant. The text is 25 rows of 80 cells, a character byte
// and an attribute byte each, 4000 bytes in all.
struct Moment {
  Screen text{};
  uint8_t mode = 0, maxScanLine = 0;
  bool blink = true;
  std::array<uint8_t, 768> dac{};
};

// What one run recorded. Entry k of presentsBeforeWait is the number of frames shown before key
// wait k, so the frames that key k brought about run from presentsBeforeWait[k] up to, but not
// including, presentsBeforeWait[k + 1].
struct ChooserRun {
  std::vector<Moment> waits;     // at every key wait
  std::vector<Moment> presents;  // at every displayed frame
  std::vector<size_t> presentsBeforeWait;
  int exitCode = -1;
  int chosen = 0;
  bool textModeActive = true;
};

// Copies the live video state by value, so a moment stays as it was while the machine goes on.
// Only bits 0-4 of CRTC register 9 are kept, which gives 15 for 16-line characters.
Moment Now() {
  const auto& video = machine::video::Current();
  Moment m;
  std::memcpy(m.text.data(), video.text.data(), 4000);
  m.mode = video.mode;
  m.maxScanLine = video.crtc[9] & 0x1F;
  m.blink = machine::video::BlinkEnabled();
  m.dac = video.dac;
  return m;
}

// The start-up services, the chooser, then one more key so the result can be seen.
ChooserRun RunChooser(const std::vector<uint16_t>& keys) {
  ChooserRun run;
  size_t next = 0;
  machine::Config config;
  config.directory = harness::SampleIssueDir();
  machine::Host host;
  host.present = [&] { run.presents.push_back(Now()); };
  // The screen is recorded before the key goes in, so waits[k] shows the result of the first k
  // keys, and n keys give n + 1 waits. The wait after the last key ends the run with code 120, and
  // the indexing below relies on StopRun leaving the hook.
  host.keyWait = [&] {
    run.waits.push_back(Now());
    run.presentsBeforeWait.push_back(run.presents.size());
    if (next >= keys.size()) machine::StopRun(120);
    machine::keyboard::Inject(keys[next++]);
  };
  run.exitCode = machine::Run(config, host, [&] {
    shell::StartServices();
    shell::ChooseInterface();
    // Reached only once the chooser has returned. If the keys run out while it is still choosing,
    // chosen keeps its initial 0.
    run.chosen = ui::CurrentInterface;
    run.textModeActive = ui::TextModeActive;
    textscreen::ReadKeyCode();
  });
  return run;
}

// Rows and columns count from 1 and attributes are skipped: row 10, column 3 is cell 9 * 80 + 2 =
// 722, whose character is byte 1444 and whose attribute is byte 1445.
std::string Cells(const Screen& s, int row, int column, int count) {
  std::string out;
  for (int k = 0; k < count; ++k)
    out += static_cast<char>(s[((row - 1) * 80 + column - 1 + k) * 2]);
  return out;
}
uint8_t Attr(const Screen& s, int row, int column) {
  return s[((row - 1) * 80 + column - 1) * 2 + 1];
}

Screen ImageOf(const textscreen::TextScreenImage& image) {
  Screen s;
  std::memcpy(s.data(), image, 4000);
  return s;
}

// Meant for interfaces 1 to 3; any number but 2 and 3 gives the first screen.
const textscreen::TextScreenImage& MenuScreen(int interface) {
  if (interface == 2) return textscreen::MenuScreen2;
  if (interface == 3) return textscreen::MenuScreen3;
  return textscreen::MenuScreen1;
}

// The preview box holds the sampled cells of a text interface, or the three fixed lines.
void ExpectPreview(const Screen& s, int interface) {
  // The box is 7 rows by 30 columns with its corner at row 2, column 3. The tables hold the image
  // rows and columns it samples, counted from 0: multiples of 3.4 and 2.7, rounded. Box cell (2,
  // 3), at screen row 4, column 6, must equal image row 7, column 8, in character and attribute.
  if (interface <= 3) {
    const Screen image = ImageOf(MenuScreen(interface));
    const int rows[] = {0, 3, 7, 10, 14, 17, 20};
    const int columns[] = {0,  3,  5,  8,  11, 14, 16, 19, 22, 24, 27, 30, 32, 35, 38,
                           41, 43, 46, 49, 51, 54, 57, 59, 62, 65, 68, 70, 73, 76, 78};
    for (int i = 0; i < 7; ++i) {
      for (int j = 0; j < 30; ++j) {
        for (int b = 0; b < 2; ++b) {
          ASSERT_EQ(s[((1 + i) * 80 + 2 + j) * 2 + b], image[(rows[i] * 80 + columns[j]) * 2 + b])
              << "interface " << interface << " cell " << i << "," << j;
        }
      }
    }
    return;
  }
  // Each cell is either a blank in 0x07 or anything in 0x0F. The second case also admits the
  // spaces inside the bright text.
  for (int row = 2; row <= 8; ++row) {
    for (int column = 3; column <= 32; ++column) {
      const uint8_t attr = Attr(s, row, column);
      const char ch = Cells(s, row, column, 1)[0];
      ASSERT_TRUE((ch == ' ' && attr == 0x07) || attr == 0x0F) << row << "," << column;
    }
  }
  EXPECT_EQ(Cells(s, 4, 16, 3), "RIP");
  EXPECT_EQ(Cells(s, 5, 13, 9), "Interface");
  EXPECT_EQ(Cells(s, 7, 9, 18), "Press 'V' to view!");
}

// The credit fills columns 3 to 19 of row 10, so each table entry must be exactly 17 characters
// long. The table is indexed by the interface number itself, without subtracting 1.
void ExpectCredit(const Screen& s, int interface) {
  const std::string_view credit = shell::InterfaceCredit[interface];
  EXPECT_EQ(Cells(s, 10, 3, 17), std::string(credit)) << "interface " << interface;
  for (int column = 3; column < 20; ++column) EXPECT_EQ(Attr(s, 10, column), 0x7F);
}

TEST(Chooser, StepsThroughTheFiveInterfacesWrappingAround) {
  // Each key and the interface highlighted after it; Esc and F1 do nothing.
  struct Step {
    uint16_t key;
    int interface;
  };
  // The highlight starts on 1, so the first Up already wraps to 5. Left has to act as Up and Right
  // as Down, wrapping included.
  const std::vector<Step> steps = {{Up, 5},   {Up, 4},    {Down, 5},  {Down, 1},
                                   {Left, 5}, {Right, 1}, {Right, 2}, {Esc, 2},
                                   {F1, 2},   {Down, 3},  {Down, 4}};
  std::vector<uint16_t> keys;
  for (const Step& step : steps) keys.push_back(step.key);
  const ChooserRun run = RunChooser(keys);
  ASSERT_EQ(run.exitCode, 120);
  ASSERT_EQ(run.waits.size(), steps.size() + 1);
  ExpectPreview(run.waits[0].text, 1);
  ExpectCredit(run.waits[0].text, 1);
  for (size_t k = 0; k < steps.size(); ++k) {
    const Moment& m = run.waits[k + 1];
    ExpectPreview(m.text, steps[k].interface);
    ExpectCredit(m.text, steps[k].interface);
    EXPECT_FALSE(m.blink) << "bright backgrounds, not blinking";
    // A key that does nothing must leave every character and attribute alone.
    if (steps[k].key == Esc || steps[k].key == F1) {
      EXPECT_EQ(m.text, run.waits[k].text);
    }
  }
  // Outside the preview and the credit the chooser screen is as the image has it.
  const Screen chooser = ImageOf(textscreen::ChooserScreen);
  // Wait 5 follows the Left key, with interface 5 highlighted. Rows 1 and 25 lie clear of the
  // preview and the credit; only their characters are compared.
  EXPECT_EQ(Cells(run.waits[5].text, 1, 1, 80), Cells(chooser, 1, 1, 80));
  EXPECT_EQ(Cells(run.waits[5].text, 25, 1, 80), Cells(chooser, 25, 1, 80));
}

TEST(Chooser, OpensWithTheStretch) {
  const ChooserRun run = RunChooser({});
  ASSERT_EQ(run.waits.size(), 1u);
  // Runs of frames with the same height become one entry, so a height may last several frames.
  // Only the last 15 entries are compared, because start-up may show other heights first.
  std::vector<int> heights;
  for (const Moment& m : run.presents) {
    if (heights.empty() || heights.back() != m.maxScanLine) heights.push_back(m.maxScanLine);
  }
  std::vector<int> expected;
  for (int v = 1; v <= 15; ++v) expected.push_back(v);
  ASSERT_GE(heights.size(), expected.size());
  EXPECT_EQ(std::vector<int>(heights.end() - 15, heights.end()), expected);
  EXPECT_EQ(run.waits[0].maxScanLine, 15);
}

TEST(Chooser, FullViewShowsTheInterfaceAndRestoresTheChooser) {
  for (const uint16_t v : {LowerV, UpperV}) {
    // Interface 2: its image until a key; Enter closes the view without choosing.
    const ChooserRun run = RunChooser({Down, v, Enter, Up});
    // Wait 1 is the chooser on interface 2, wait 2 the full view, wait 3 the chooser again and
    // wait 4 the chooser after Up.
    ASSERT_EQ(run.waits.size(), 5u);
    EXPECT_EQ(run.waits[2].text, ImageOf(textscreen::MenuScreen2));
    EXPECT_EQ(run.waits[3].text, run.waits[1].text) << "the chooser as before, cell for cell";
    ExpectCredit(run.waits[4].text, 1);  // still choosing: Up moved the highlight
  }
}

TEST(Chooser, FullViewOfARipInterfaceDrawsItsScene) {
  const ChooserRun run = RunChooser({Down, Down, Down, LowerV, Enter, Up});
  // Three Downs reach interface 4 at wait 3; the scene is wait 4, the restored chooser wait 5, and
  // Up then leads to interface 3 at wait 6.
  ASSERT_EQ(run.waits.size(), 7u);
  EXPECT_EQ(run.waits[4].mode, machine::video::ModeEga);  // the scene waits for its key
  const Moment& back = run.waits[5];
  EXPECT_EQ(back.mode, machine::video::ModeText);
  EXPECT_EQ(back.text, run.waits[3].text);
  // The scene ran in a graphics mode, so the return must bring back the 16-line characters as well
  // as the text.
  EXPECT_EQ(back.maxScanLine, 15);
  ExpectPreview(back.text, 4);
  ExpectCredit(run.waits[6].text, 3);
  EXPECT_EQ(run.chosen, 0) << "the Enter that closed the view chose nothing";
}

TEST(Chooser, ZoomsIntoATextInterface) {
  const ChooserRun run = RunChooser({Enter});
  ASSERT_EQ(run.waits.size(), 2u);
  EXPECT_EQ(run.chosen, 1);
  EXPECT_TRUE(run.textModeActive);
  const Screen preview = run.waits[0].text;
  // The frames between the Enter and the next key wait, which is the zoom alone.
  const std::vector<Moment> frames(run.presents.begin() + run.presentsBeforeWait[0],
                                   run.presents.begin() + run.presentsBeforeWait[1]);
  ASSERT_EQ(frames.size(), 30u) << "every zoom frame is shown for one refresh";
  EXPECT_EQ(frames[0].text, preview);
  for (size_t k = 0; k < frames.size(); ++k) {
    const Screen& s = frames[k].text;
    // The zoom stays inside rows 2 to 24 and columns 3 to 78: the characters around that area
    // remain the chooser's in all 30 frames. The complete menu image is required only at the next
    // key wait.
    EXPECT_EQ(Cells(s, 1, 1, 80), Cells(preview, 1, 1, 80)) << k;
    EXPECT_EQ(Cells(s, 25, 1, 80), Cells(preview, 25, 1, 80)) << k;
    for (int row = 1; row <= 25; ++row) {
      for (int column : {1, 2, 79, 80}) {
        EXPECT_EQ(Cells(s, row, column, 1), Cells(preview, row, column, 1)) << k;
      }
    }
    if (k > 0) {
      EXPECT_NE(s, frames[k - 1].text) << "frame " << k << " grows";
    }
  }
  EXPECT_EQ(run.waits[1].text, ImageOf(textscreen::MenuScreen1));
}

TEST(Chooser, FadesIntoARipInterface) {
  const ChooserRun run = RunChooser({Up, Enter});
  ASSERT_EQ(run.waits.size(), 3u);
  EXPECT_EQ(run.chosen, 5);
  EXPECT_FALSE(run.textModeActive);
  EXPECT_EQ(run.waits[2].mode, machine::video::ModeEga);
  bool sawBlackText = false;
  for (size_t k = run.presentsBeforeWait[1]; k < run.presentsBeforeWait[2]; ++k) {
    const Moment& m = run.presents[k];
    // Components of 1 count as black, because the step that reaches 0 need not be displayed before
    // the mode changes. A fade of 63 steps that each wait for a retrace shows 1 in its last frame.
    if (m.mode == machine::video::ModeText &&
        std::all_of(m.dac.begin(), m.dac.end(), [](uint8_t c) { return c <= 1; }))
      sawBlackText = true;
  }
  EXPECT_TRUE(sawBlackText) << "the text screen fades to black before the scene";
  // The saved palette must be the full text palette, not the one the fade has darkened.
  EXPECT_EQ(shell::SavedPalette, machine::video::DefaultDac(machine::video::ModeText));
}

}  // namespace
