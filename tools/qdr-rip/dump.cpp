// qdr-rip dump: each command the interpreter reads, by letter and name, and their count.
#include "dump.h"

#include <cstdio>
#include <string>

#include "command_names.h"
#include "render.h"
#include "rip/interpreter.h"

namespace qdrrip {

namespace {

// Runs a scene with an observer hooked into the interpreter and turns each command it reports into
// one line of text. PrintCommand receives nothing but the command, so it shares the target string
// and the two counters with DumpScene through variables of this file. DumpScene must set them
// before the run and unhook the observer after it, and only one dump can run at a time.
std::string* Listing = nullptr;

// Control characters and bytes from 0x7F up become \xNN, so a line feed prints as \x0A and the
// listing keeps one line a command. Quotes and backslashes are escaped to keep the text's end
// unambiguous.
std::string Quoted(const std::string& text) {
  std::string quoted = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += static_cast<char>(c);
    } else if (c < 0x20 || c >= 0x7F) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      quoted += hex;
    } else {
      quoted += static_cast<char>(c);
    }
  }
  return quoted + "\"";
}

// Unlike Quoted this escapes the space too, as \x20, because spaces separate the fields of a line.
std::string Printable(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  if (u >= 0x21 && u < 0x7F) return std::string(1, c);
  char hex[8];
  std::snprintf(hex, sizeof hex, "\\x%02X", u);
  return hex;
}

int Read = 0, NotHandled = 0;

void PrintCommand(const rip::SceneCommand& command) {
  ++Read;
  std::string line = Printable(command.code);
  if (command.code == '1') line += Printable(command.letter);
  line.append(" ").append(CommandName(command.code, command.letter));
  if (!command.known) {
    // Such a command is in both counts, so equal counts mean that no known command was read.
    ++NotHandled;
    Listing->append(line).append(" (not handled)\n");
    return;
  }
  bool polygon = command.points != nullptr;
  for (int k = 0; k < command.numberCount; k++)
    line.append(" ").append(std::to_string(command.numbers[k]));
  if (polygon) {
    for (int k = 0; k < command.pointsKept; k++)
      line.append(" (")
          .append(std::to_string(command.points[k].x))
          .append(",")
          .append(std::to_string(command.points[k].y))
          .append(")");
    // With 10 points read and 8 kept, the line ends in "[2 more read, not kept]".
    if (command.pointsRead > command.pointsKept)
      line.append(" [")
          .append(std::to_string(command.pointsRead - command.pointsKept))
          .append(" more read, not kept]");
  }
  if (command.code == '1' && command.letter == 'P' && command.numberCount == 0)
    line += " (clipboard empty: nothing read)";
  else if (command.code == '1')
    line.append(" reserved ").append(Printable(command.reserved));
  if (command.hasText) line.append(" ").append(Quoted(command.text));
  Listing->append(line).append("\n");
}

}  // namespace

Dump DumpScene(std::string_view text, uint16_t bezierDetail) {
  Dump dump;
  Listing = &dump.listing;
  // The counters outlive a call, so each dump starts them again.
  Read = NotHandled = 0;
  rip::CommandObserver = PrintCommand;
  RenderOptions options;
  options.bezierDetail = bezierDetail;
  const RenderResult result = RunScene(text, options);
  rip::CommandObserver = nullptr;
  // It points into the local `dump`, so it must not outlive this call.
  Listing = nullptr;
  dump.exitCode = result.exitCode;
  dump.output = result.output;
  dump.read = Read;
  dump.notHandled = NotHandled;
  if (result.exitCode == 0)
    dump.listing += std::to_string(Read) + (Read == 1 ? " command" : " commands") + " read, " +
                    std::to_string(NotHandled) + " not handled\n";
  return dump;
}

}  // namespace qdrrip
