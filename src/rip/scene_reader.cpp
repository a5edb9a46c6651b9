/*
 * Turns scene bytes into command starts, base-36 numbers and text. FindCommandStart leaves the
 * stream just after a |, where the parameter readers continue. Numbers go through ReadSceneChar,
 * which joins continued lines; text handles its own backslashes and can set PendingCommandStart
 * for the next search.
 */
#include "rip/scene_reader.h"

namespace rip {

bool PendingCommandStart = false;

char ReadSceneChar(SceneFile& file) {
  char c = ReadFileChar(file);
  if (c != '\\') return c;
  // A backslash ends the line here, whatever follows it; the next line's first character
  // stands in for it.
  SkipRestOfLine(file);
  SkipLineBreak(file);
  return ReadFileChar(file);
}

ParamPair ReadParamPair(SceneFile& file) {
  ParamPair pair;
  pair.first = ReadSceneChar(file);
  pair.second = ReadSceneChar(file);
  return pair;
}

static uint16_t DigitValue(char c) {
  if (c >= '0' && c <= '9') return static_cast<uint16_t>(c - '0');
  if (c >= 'A' && c <= 'Z') return static_cast<uint16_t>(c - 'A' + 10);
  return 0;
}

uint16_t DecodeMegaNum(char first, char second) {
  // Characters other than 0-9 and A-Z count as 0. "1A" gives 36 * 1 + 10 = 46; "ZZ" gives the
  // largest value, 1295.
  return static_cast<uint16_t>(36 * DigitValue(first) + DigitValue(second));
}

uint16_t ReadNumberParam(SceneFile& file) {
  ParamPair pair = ReadParamPair(file);
  return DecodeMegaNum(pair.first, pair.second);
}

std::string ReadTextParam(SceneFile& file) {
  std::string text;
  auto append = [&text](char c) {
    if (text.size() < MaxTextParam) text.push_back(c);
  };
  for (;;) {
    char c = ReadFileChar(file);
    if (c == '|') {
      PendingCommandStart = true;
      return text;
    }
    if (c == '\\') {
      // The backslash is dropped and the character after it, past a line break if one follows, is
      // kept as it is: \| puts a | in the text.
      if (SceneEoln(file)) SkipLineBreak(file);
      append(ReadFileChar(file));
    } else {
      append(c);
    }
    if (SceneEoln(file)) return text;
  }
}

bool FindCommandStart(SceneFile& file) {
  if (PendingCommandStart) {
    PendingCommandStart = false;
    return true;
  }
  char c = ReadSceneChar(file);
  if (c == '!') c = ReadSceneChar(file);
  while (c != '|') {
    if (SceneEof(file)) return false;
    c = ReadSceneChar(file);
  }
  return true;
}

}  // namespace rip
