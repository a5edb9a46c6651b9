// Console text from code page 437 to UTF-8 for the host.
#include "frontend/host_text.h"

#include "machine/font/cp437.h"

namespace frontend {

// The loop goes one past the end so that the last stretch is converted too: "ab\ncd" gives "ab" at
// i = 2, then the line feed as it is, then "cd" at i = 5.
std::string ConsoleTextForHost(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  size_t start = 0;
  for (size_t i = 0; i <= bytes.size(); ++i) {
    const bool control = i < bytes.size() && (bytes[i] == '\r' || bytes[i] == '\n' ||
                                              bytes[i] == '\t' || bytes[i] == '\a');
    if (i < bytes.size() && !control) continue;
    out += machine::font::Cp437ToUtf8(bytes.substr(start, i - start));
    if (control) out += bytes[i];
    start = i + 1;
  }
  return out;
}

}  // namespace frontend
