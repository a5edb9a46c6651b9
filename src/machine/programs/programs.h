// The programs the machine's DOS can run: the command interpreter and the picture viewer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace machine::programs {

// What a program is started with.
struct Context {
  uint16_t psp = 0;       // its prefix; its memory block starts here
  std::string parameter;  // from its program file's header
};

using ProgramMain = int (*)(const Context& context);

struct Entry {
  std::string_view name;  // as a program file's header names it
  ProgramMain main;
  uint16_t minimumParagraphs;  // less free memory than this and EXEC gives 8
};

// The program of a header name, or nullptr.
const Entry* Find(std::string_view name);

// The prefix's command tail (at offset 80h), without its length byte and carriage return.
std::string CommandTail(uint16_t psp);
// The size of the program's memory block in bytes and its first byte.
uint32_t BlockBytes(uint16_t psp);
uint8_t* Block(uint16_t psp);

int CommandInterpreter(const Context& context);
int PictureViewer(const Context& context);

}  // namespace machine::programs
