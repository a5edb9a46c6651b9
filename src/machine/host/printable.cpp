// Escaping what a terminal would take as a control.
#include "machine/host/printable.h"

#include <cstdio>

#include "machine/font/cp437.h"

namespace machine::host {

std::string Printable(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t start = pos;
    char32_t c = 0;
    const bool decoded = font::NextCodePoint(text, pos, c);
    if (decoded && c >= 0x20 && c != 0x7F && !(c >= 0x80 && c < 0xA0)) {
      shown.append(text.substr(start, pos - start));
      continue;
    }
    // A control, or a byte that starts no character: that byte alone, escaped.
    const std::size_t end = decoded ? pos : start + 1;
    for (std::size_t k = start; k < end; ++k) {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(text[k]));
      shown += hex;
    }
    pos = end;
  }
  return shown;
}

}  // namespace machine::host
