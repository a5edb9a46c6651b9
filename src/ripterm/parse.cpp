// The real-world interpreter's reading: a scene's text split into commands, and the
// MegaNum and text arguments read off a command.
#include <algorithm>

#include "ripterm/scene.h"
#include "ripterm/state.h"

namespace ripterm {

namespace {

// Cuts a scene into commands, then reads each command's numbers and text. ParseFullScene leaves
// the escapes in the arguments, and Arguments::Text resolves them later. Number and Text share one
// read position, so fields must be read in the order the command holds them. A character that is
// neither digit nor letter counts as 0.
int Digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  return 0;
}

}  // namespace

int Arguments::Number(int digits) {
  int value = 0;
  for (int k = 0; k < digits; ++k) {
    value = value * 36 + (position_ < text_.size() ? Digit(text_[position_]) : 0);
    // The position moves on even past the end, so the digits that follow also read as 0. "1A"
    // gives 1 * 36 + 10 = 46.
    ++position_;
  }
  return value;
}

std::string Arguments::Text() {
  std::string text;
  for (size_t k = position_; k < text_.size(); ++k) {
    // A lone backslash at the very end has nothing to escape and stays in the text.
    if (text_[k] == '\\' && k + 1 < text_.size()) ++k;
    text.push_back(text_[k]);
  }
  position_ = text_.size();
  return text;
}

std::vector<FullCommand> ParseFullScene(std::string_view text) {
  // Join continued lines: a backslash before a line break removes both.
  std::string joined;
  joined.reserve(text.size());
  for (size_t k = 0; k < text.size(); ++k) {
    const char c = text[k];
    if (c == '\\' && k + 1 < text.size()) {
      const char next = text[k + 1];
      if (next == '\r' || next == '\n') {
        k += (next == '\r' && k + 2 < text.size() && text[k + 2] == '\n') ? 2 : 1;
        continue;
      }
      // Other pairs are copied whole, so the second backslash of an escaped one is not taken for a
      // continuation when a line break follows.
      joined.push_back(c);
      joined.push_back(next);
      ++k;
      continue;
    }
    joined.push_back(c);
  }
  std::vector<FullCommand> commands;
  size_t start = 0;
  while (start < joined.size()) {
    size_t end = joined.find('\n', start);
    if (end == std::string::npos) end = joined.size();
    std::string_view line(joined.data() + start, end - start);
    start = end + 1;
    while (!line.empty() && (line.back() == '\r' || line.back() == '\x1A')) line.remove_suffix(1);
    if (line.empty() || line[0] != '!') continue;
    size_t k = 1;
    while (k < line.size()) {
      if (line[k] != '|') {
        ++k;
        continue;
      }
      size_t stop = k + 1;
      while (stop < line.size() && line[stop] != '|') stop += line[stop] == '\\' ? 2 : 1;
      // Stepping over a backslash that ends the line overshoots by one.
      stop = std::min(stop, line.size());
      std::string_view body = line.substr(k + 1, stop - k - 1);
      k = stop;
      if (body.empty()) continue;
      FullCommand command;
      // Only one digit from 1 to 9 is a level: "1U00" is level 1, letter U, while a leading 0
      // would itself become the letter.
      if (body[0] >= '1' && body[0] <= '9') {
        command.level = body[0] - '0';
        body.remove_prefix(1);
        if (body.empty()) continue;
      }
      command.letter = body[0];
      command.arguments = std::string(body.substr(1));
      commands.push_back(std::move(command));
    }
  }
  return commands;
}

}  // namespace ripterm
