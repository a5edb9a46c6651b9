// Scenes are outside input: whatever they hold, the interpreter ends normally, stays inside
// its buffers and gives back what it took from the heap.
#include <gtest/gtest.h>

#include <random>

#include "scene_run.h"

namespace {

using riptest::RunScene;

// Takes the result of one run and a label that names the scene in a failure. Equal heap counts
// mean the scene's buffers were returned, and no key wait is expected because these scenes run
// without the interactive option.
void ExpectCleanEnd(const riptest::SceneRun& run, const std::string& what) {
  EXPECT_EQ(run.exitCode, 0) << what;
  EXPECT_EQ(run.heapAfter, run.heapBefore) << what;
  EXPECT_EQ(run.keyWaits, 0) << what;
}

TEST(BadScene, RandomBytesEndNormally) {
  // The fixed seed gives the same 40 scenes on each run, so the index in a failure message is
  // enough to find the scene again.
  std::mt19937 random(1234);
  for (int k = 0; k < 40; k++) {
    // Lengths run from 1 to 3000 bytes.
    std::string scene(1 + random() % 3000, '\0');
    // Mostly the language's own characters, so that commands are found and run.
    const std::string alphabet = "|!\\0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ1CP#=Zplo\r\n";
    // About three bytes in four come from the alphabet; the rest can be any byte value, control
    // characters included.
    for (char& c : scene)
      c = random() % 4 ? alphabet[random() % alphabet.size()] : static_cast<char>(random());
    ExpectCleanEnd(RunScene(scene), "random scene " + std::to_string(k));
  }
}

TEST(BadScene, EveryTruncationOfASceneEndsNormally) {
  const std::string scene =
      "!|c0C|L00001010|Z0A8C2S0KDW0KGO8C09|P030A0A2S0A0A2S|Thello\\\r\n"
      "world|1C000007070|1P1010000|@1010text|S0203|s0102030405060708090F|F0505\r\n";
  // The bound is inclusive: length 0 is an empty scene and the last pass is the whole one. The
  // cuts between fall inside numbers, point lists, texts and the line continuation.
  for (size_t length = 0; length <= scene.size(); length++)
    ExpectCleanEnd(RunScene(scene.substr(0, length)), "length " + std::to_string(length));
}

TEST(BadScene, HugeNumbersEverywhere) {
  // ZZ is the largest value two digits can hold, 35 * 36 + 35 = 1295.
  std::string scene = "!|cZZ|QZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZ|aZZZZ|WZZ|mZZZZ|TZZ|@ZZZZZZ";
  // Forty Zs are twenty numbers of 1295. For P, p and l the first is a point count, far more
  // points than the rest of the scene holds.
  for (const char* code : {"Y", "X", "L", "R", "B", "C", "A",  "I",  "O", "V", "i",
                           "o", "F", "=", "S", "s", "Z", "1C", "1P", "P", "p", "l"})
    scene += std::string("|") + code + std::string(40, 'Z') + "0";
  ExpectCleanEnd(RunScene(scene), "huge numbers");
}

TEST(BadScene, PolygonsBeyondThePointTableKeepTheStreamInStep) {
  auto points = [](int n) {
    std::string text;
    for (int k = 0; k < n; k++) text += "0A0A";
    return text;
  };
  struct Case {
    const char* code;
    const char* count;  // MegaNum
    // n is the value of count, as in E8 = 14 * 36 + 8 = 512; kept is how many of those points stay
    // in the table, one fewer for P and p than for l.
    int n, kept;
  } cases[] = {
      {"P", "E7", 511, 511}, {"P", "E8", 512, 511}, {"p", "GO", 600, 511},
      {"l", "E8", 512, 512}, {"l", "GO", 600, 512}, {"p", "ZZ", 1295, 511},
  };
  for (const Case& c : cases) {
    riptest::SceneRun run = RunScene(std::string("!|") + c.code + c.count + points(c.n) + "|c05");
    std::string what = std::string(c.code) + " with " + std::to_string(c.n) + " points";
    ExpectCleanEnd(run, what);
    // Fatal on a mismatch, because the checks below index both commands.
    ASSERT_EQ(run.commands.size(), 2u) << what;
    // Points past the table are still read from the scene. If reading stopped at the last kept
    // point, the next command would not start where it should.
    EXPECT_EQ(run.commands[0].pointsRead, c.n) << what;
    EXPECT_EQ(run.commands[0].pointsKept, c.kept) << what;
    EXPECT_EQ(run.commands[1].code, 'c') << what;
  }
}

TEST(BadScene, LongTextsAndManyCommandsOnOneLine) {
  std::string scene = "!|T" + std::string(5000, 'x') + "|c05";
  for (int k = 0; k < 2000; k++) scene += "|X0101";
  riptest::SceneRun run = RunScene(scene);
  ExpectCleanEnd(run, "long line");
  // One T, one c and 2000 X commands. The text keeps 255 of its 5000 characters, yet the commands
  // after it are all found.
  EXPECT_EQ(run.commands.size(), 2002u);
  EXPECT_EQ(run.commands[0].text.size(), 255u);
}

// A copy the clipboard cannot take leaves it empty, so a paste after it reads nothing and
// "|c0C" is a command of its own.
TEST(BadScene, ClipboardCopiesThatCannotBeKeptLeaveItEmpty) {
  struct Case {
    const char* what;
    std::string copy;
    // A full row is 640 pixels of 4 bits, 320 bytes. 9P is 349, so 350 rows need 112000 bytes; 5N
    // is 203, so 204 rows need 65280, while 205 would pass 65536. 2S is 100, and its 101 rows need
    // 32320 bytes, more than a 16 KB heap.
    uint32_t heapBytes;
  } cases[] = {
      {"whole screen (64 KB or more)", "!|1C0000HR9P0", 400 * 1024},
      {"204 full rows is the largest that fits", "!|1C0000HR5N0", 400 * 1024},
      {"no heap left", "!|1C0000HR2S0", 16 * 1024},
  };
  for (const Case& c : cases) {
    riptest::SceneOptions options;
    options.heapBytes = c.heapBytes;
    riptest::SceneRun run = RunScene(c.copy + "|1P|c0C|X0101", options);
    ExpectCleanEnd(run, c.what);
    // The expectation is picked by the word "fits" in the case's name, so rewording a name can
    // change what is checked.
    bool full = std::string(c.what).find("fits") != std::string::npos;
    // With a copy held, the paste takes "|c0C|X0" as its parameters and two commands remain. With
    // none it takes nothing, and c and X follow as the third and fourth.
    ASSERT_EQ(run.commands.size(), full ? 2u : 4u) << c.what;
    if (!full) {
      EXPECT_EQ(run.screen[640 + 1], 12) << c.what;
    }
  }
}

}  // namespace
