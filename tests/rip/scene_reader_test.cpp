// The lexical layer: MegaNums, continuation, text escapes and the command scan, seen
// through the commands the interpreter reads.
#include "rip/scene_reader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "scene_run.h"

namespace {

using riptest::RunScene;

// The value is first * 36 + second: 73 is 7 * 36 + 3 = 255, and 1R is 36 + 27 = 63. A character
// that is not a digit or capital letter counts as zero in its own place, so Ctrl-Z and 5 still
// give 5.
TEST(MegaNum, DecodesUpperCaseDigitsOnly) {
  struct Case {
    char first, second;
    uint16_t value;
  } cases[] = {
      {'0', '0', 0}, {'0', 'Z', 35},   {'1', '0', 36},  {'Z', 'Z', 1295},
      {'0', 'a', 0}, {'a', '0', 0},    {'1', 'R', 63},  {'7', '3', 255},
      {'0', '|', 0}, {'\x1A', '5', 5}, {'\r', '\n', 0}, {' ', 'A', 10},
  };
  for (const Case& c : cases)
    EXPECT_EQ(rip::DecodeMegaNum(c.first, c.second), c.value) << c.first << c.second;
}

// The numbers and text the first commands of a scene were read with.
std::string Summary(const riptest::SceneRun& run) {
  // Builds one line for the whole run, such as "c:15 L:0,1,10,14": the code, a question mark if
  // the command is not known, the numbers after a colon, and the text in brackets.
  std::string summary;
  for (const rip::SceneCommand& command : run.commands) {
    if (!summary.empty()) summary += ' ';
    summary += command.code;
    // Commands that start with 1 are told apart by a second character, so it belongs to the name.
    if (command.code == '1') summary += command.letter;
    if (!command.known) summary += '?';
    for (int k = 0; k < command.numberCount; k++)
      summary.append(k ? "," : ":").append(std::to_string(command.numbers[k]));
    // Keyed on hasText rather than on the length, so an empty text would still show as a pair of
    // brackets.
    if (command.hasText) summary.append("[").append(command.text).append("]");
  }
  return summary;
}

TEST(SceneReader, ReadsCommandsAsTheLanguageDefinesThem) {
  struct Case {
    const char* name;
    std::string scene;
    // The expected Summary. In the font style row the fourth number is read from "|c" and counts
    // as 0; the bar is used up, so 0C is passed over and X is the next command.
    std::string commands;
  } cases[] = {
      {"plain line of commands", "!|c0F|L00010A0E\r\n", "c:15 L:0,1,10,14"},
      {"continuation inside a number", "!|c0\\\r\nF|X0101", "c:15 X:1,1"},
      {"continuation hides the rest of its line", "!|c01\\|c02\r\n|c03", "c:1 c:3"},
      {"character after a continuation is taken as it is", "!|c0\\\r\n\\F", "c:0"},
      {"continuation with a bare CR", "!|c0\\junk\rF", "c:15"},
      {"text with continuation", "!|Thello\\\r\nworld\r\n|c01", "T[helloworld] c:1"},
      {"escaped bar", "!|Ta\\|b\r\n", "T[a|b]"},
      {"escaped backslash and bang", "!|Ta\\\\b\\!c\r\n", "T[a\\b!c]"},
      {"bar ends a text and starts the next command", "!|Ta|c0F", "T[a] c:15"},
      {"text after x and y", "!|@0011hello world\r\n", "@:0,37[hello world]"},
      {"empty text at the end of a line runs into the next line", "!|T\r\nabc|c01\r\n",
       "T[\r\nabc] c:1"},
      {"commands not in the table read nothing", "!|w0000|1M00|c02", "w? 1M? c:2"},
      {"font style reads four numbers", "!|Y010004|c0C|X0101", "Y:1,0,4,0 X:1,1"},
      {"no bar at all", "just some text\r\nand more\r\n", ""},
      {"the scene ends at the first Ctrl-Z", "!|c01\x1A|c02", "c:1"},
      {"a truncated command reads zeros", "!|L0102", "L:1,2,0,0"},
      {"lower case digits count as zero", "!|L0a0b0c0d", "L:0,0,0,0"},
  };
  for (const Case& c : cases) {
    riptest::SceneRun run = RunScene(c.scene);
    EXPECT_EQ(run.exitCode, 0) << c.name;
    EXPECT_EQ(Summary(run), c.commands) << c.name;
  }
}

TEST(SceneReader, KeepsTheFirst255CharactersOfALongText) {
  std::string text;
  // The letters repeat every 26 characters, so a lost or doubled character would shift the rest
  // and fail the comparison.
  for (int k = 0; k < 300; k++) text += static_cast<char>('a' + k % 26);
  riptest::SceneRun run = RunScene(std::string("!|T").append(text).append("\r\n!|c05\r\n"));
  ASSERT_EQ(run.commands.size(), 2u);
  EXPECT_EQ(run.commands[0].text, text.substr(0, 255));
  // The 45 characters beyond the limit are dropped but still read, so the command on the next line
  // is found.
  EXPECT_EQ(run.commands[1].code, 'c');
  EXPECT_EQ(run.commands[1].numbers[0], 5);
}

TEST(SceneReader, UnknownFileStopsWithTheRunTimeErrorReport) {
  riptest::SceneOptions options;
  // The scene file is never created, so opening it fails.
  options.writeFile = false;
  riptest::SceneRun run = RunScene("", options);
  // 2 is the DOS error code for a file not found, and it serves as both the exit code and the
  // number in the message.
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.output.find("Runtime error 2 at "), std::string::npos) << run.output;
}

// A scene read from memory is the scene read from its file through DOS and a 4096-byte
// buffer: the same commands, the same picture, wherever a command, a continuation or a
// Ctrl-Z falls against the buffer's edges.
TEST(SceneReader, BytesInMemoryReadAsTheFileDoes) {
  std::vector<std::string> scenes;
  for (const char* name : {"qdr4.rip", "qdr5.rip", "qdr6.rip"}) {
    std::ifstream in(std::string(QDR_SOURCE_DIR) + "/issue/scenes/" + name, std::ios::binary);
    scenes.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Continued lines and texts across the first buffer's end, then a Ctrl-Z and more.
  std::string edges = std::string(4090, '!') + "|c0\\\r\nE|@1010ab\\\r\ncd|B0000";
  // Completes the bar's four numbers and ends the scene at Ctrl-Z. After 4090 filler characters
  // the continuation's line feed is byte 4096, the last in the first buffer, so the E that
  // finishes the number 0E opens the second.
  edges += "1010\r\n\x1A|B20203030";
  scenes.push_back(edges);
  for (const std::string& scene : scenes) {
    const riptest::SceneRun file = RunScene(scene);
    riptest::SceneOptions memory;
    memory.fromMemory = true;
    const riptest::SceneRun bytes = RunScene(scene, memory);
    ASSERT_EQ(file.exitCode, 0);
    ASSERT_EQ(bytes.exitCode, 0);
    // Fatal, because the loop indexes both lists by the file's count. The count of numbers is
    // checked the same way before its own loop.
    ASSERT_EQ(bytes.commands.size(), file.commands.size()) << scene.size();
    for (size_t k = 0; k < file.commands.size(); ++k) {
      EXPECT_EQ(bytes.commands[k].code, file.commands[k].code) << k;
      ASSERT_EQ(bytes.commands[k].numberCount, file.commands[k].numberCount) << k;
      for (int n = 0; n < file.commands[k].numberCount; ++n)
        EXPECT_EQ(bytes.commands[k].numbers[n], file.commands[k].numbers[n]) << k;
      EXPECT_EQ(bytes.commands[k].text, file.commands[k].text) << k;
      // Both sources must also agree on which command met the end of the scene.
      EXPECT_EQ(bytes.commands[k].fileEnd, file.commands[k].fileEnd) << k;
    }
    // Compared as a plain truth value, so a failure reports the scene's size instead of listing
    // pixels.
    EXPECT_TRUE(bytes.screen == file.screen) << scene.size();
  }
  // The text joined across the line break; the bar after the Ctrl-Z never read.
  const riptest::SceneRun run = RunScene(edges);
  // c, @ and the first B; the second B lies behind the Ctrl-Z.
  ASSERT_EQ(run.commands.size(), 3u);
  EXPECT_EQ(run.commands[1].text, "abcd");
  EXPECT_EQ(run.commands[2].code, 'B');
}

}  // namespace
