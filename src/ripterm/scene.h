// A second interpreter for real-world RIPscrip files, drawing what the period's RIP
// terminal drew with the same graphics library: its own Bezier rule, line pattern and
// polygon outline rules, the viewport, the erase and reset commands and buttons. Only
// qdr-rip uses it; the reader keeps its own interpreter.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ripterm {

// One command of a scene: its level digit (0 for level 0), its letter and its raw
// arguments, escapes still in.
struct FullCommand {
  int level = 0;
  char letter = 0;
  std::string arguments;
  uint32_t fileEnd = 0;  // one past the command's last byte in the scene's text
};

// The commands of a scene's text: lines joined at a trailing backslash, commands taken
// from lines that start with '!' and split at every '|' that is not escaped.
std::vector<FullCommand> ParseFullScene(std::string_view text);

// For tools that follow what each command drew: told before (done false) and after (done
// true) ShowFullScene carries out each command, with its place among the scene's commands.
using FullCommandObserver = void (*)(const FullCommand& command, int index, bool done);
extern FullCommandObserver FullObserver;

// Draws the scene file (in the machine's current directory) on the graphics screen,
// entering graphics mode first; the screen is left as drawn. Returns the number of
// commands the scene holds.
int ShowFullScene(std::string_view fileName);
// The same for a scene's bytes in memory; the text ends at its first Ctrl-Z.
int ShowFullSceneText(std::string_view text);

// Every linked stroked font, 1..10, registered with the library.
void RegisterAllFonts();

}  // namespace ripterm
