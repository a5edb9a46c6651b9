// Lists the commands of a scene as the interpreter reads them, one line per command.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qdrrip {

struct Dump {
  std::string listing;  // a line a command (letters and texts escaped), then the count
  int exitCode = 0;     // the machine run's (no count when it is not 0)
  std::string output;   // what the run wrote to its standard output
  int read = 0, notHandled = 0;
};

Dump DumpScene(std::string_view text, uint16_t bezierDetail);

}  // namespace qdrrip
