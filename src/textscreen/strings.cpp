// The string routines and the choice of the case map for characters 80h and up.
#include "textscreen/strings.h"

#include "machine/dos.h"

namespace textscreen {
namespace {

// Without DOS's country information: accented small letters with a capital form in code
// page 437 map to it, the others to the plain capital letter.
constexpr uint8_t BuiltInUpper[0x26] = {0x80, 0x9A, 0x45, 0x41, 0x8E, 0x41, 0x8F, 0x80, 0x45, 0x45,
                                        0x45, 0x49, 0x49, 0x49, 0x8E, 0x8F, 0x90, 0x92, 0x92, 0x4F,
                                        0x99, 0x4F, 0x55, 0x55, 0x59, 0x99, 0x9A, 0x9B, 0x9C, 0x9D,
                                        0x9E, 0x9F, 0x41, 0x49, 0x4F, 0x55, 0xA5, 0xA5};

uint8_t BuiltInCaseMap(uint8_t c) {
  return c <= 0xA5 ? BuiltInUpper[c - 0x80] : c;
}

uint8_t (*CaseMap)(uint8_t) = BuiltInCaseMap;

std::string_view Limited(std::string_view text) {
  return text.substr(0, MaxStringLength);
}

}  // namespace

void InitStrings() {
  uint8_t (*routine)(uint8_t) = nullptr;
  CaseMap = machine::dos::CountryCaseMap(&routine) && routine ? routine : BuiltInCaseMap;
}

std::string RepeatChar(char character, uint8_t count) {
  return std::string(count, character);
}

std::string PadWith(std::string_view text, char fill, uint8_t width) {
  std::string result(Limited(text));
  if (result.size() < width) result.append(width - result.size(), fill);
  return result;
}

std::string PadBlanks(std::string_view text, uint8_t width) {
  return PadWith(text, ' ', width);
}

std::string TrimRight(std::string_view text) {
  text = Limited(text);
  size_t end = text.size();
  while (end > 0 && static_cast<uint8_t>(text[end - 1]) <= 32) --end;
  return std::string(text.substr(0, end));
}

uint8_t UpperCaseChar(uint8_t character) {
  if (character < 0x80) {
    return (character >= 'a' && character <= 'z') ? static_cast<uint8_t>(character - 0x20)
                                                  : character;
  }
  return CaseMap(character);
}

std::string UpperCase(std::string_view text) {
  std::string result(Limited(text));
  for (char& c : result) c = static_cast<char>(UpperCaseChar(static_cast<uint8_t>(c)));
  return result;
}

}  // namespace textscreen
