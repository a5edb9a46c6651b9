// qdr-rip dump: each command the interpreter reads, by letter and name, and their count.
#include "dump.h"

#include <string>

#include "command_names.h"
#include "frontend/monitor.h"
#include "render.h"
#include "rip/interpreter.h"

namespace qdrrip {

namespace {

std::FILE* DumpOut = nullptr;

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
    ++NotHandled;
    std::fprintf(DumpOut, "%s (not handled)\n", line.c_str());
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
  std::fprintf(DumpOut, "%s\n", line.c_str());
}

}  // namespace

int DumpScene(const std::filesystem::path& file, uint16_t bezierDetail, std::FILE* out) {
  DumpOut = out;
  Read = NotHandled = 0;
  rip::CommandObserver = PrintCommand;
  frontend::Image image;
  RenderOptions options;
  options.bezierDetail = bezierDetail;
  RenderResult result = RenderScene(file, options, image);
  rip::CommandObserver = nullptr;
  if (result.exitCode != 0) {
    std::fprintf(stderr, "qdr-rip: %s: the scene run ended with code %d %s\n", file.c_str(),
                 result.exitCode, result.output.c_str());
    return 1;
  }
  std::fprintf(out, "%d command%s read, %d not handled\n", Read, Read == 1 ? "" : "s", NotHandled);
  if (Read == NotHandled) {
    std::fprintf(stderr, "qdr-rip: %s holds no RIP command\n", file.c_str());
    return 1;
  }
  return 0;
}

}  // namespace qdrrip
