/*
 * Checks key names from the program's side: the code a name stands for is stored in the machine's
 * keyboard buffer and read back, so the table holds what a program receives rather than what the
 * lookup returns. Lists of names go to the parser directly, and its codes and error text are
 * compared.
 */
#include "frontend/key_names.h"

#include <gtest/gtest.h>

#include <optional>

#include "harness/on_machine.h"
#include "machine/keyboard.h"

namespace {

// What INT 16h function 00h gives the program for the code a name stores; nullopt when the
// BIOS read drops it.
std::optional<uint16_t> ProgramSees(std::string_view name) {
  const auto stored = frontend::KeyCodeForName(name);
  if (!stored) ADD_FAILURE() << name << " is not a key name";
  std::optional<uint16_t> seen;
  harness::OnMachine([&] {
    machine::keyboard::Store(stored.value_or(0));
    // Function 00h waits for a key, so Peek has to find one first. For F11 it finds none and
    // `seen` stays empty.
    if (machine::keyboard::Peek()) seen = machine::keyboard::Read();
  });
  return seen;
}

TEST(KeyNames, EachNameReachesTheProgramAsThatKeyWould) {
  // Scan code in the high byte, character in the low one: Y and y share scan code 15h and differ
  // in 59h and 79h.
  const struct {
    const char* name;
    std::optional<uint16_t> program;
  } cases[] = {
      {"Enter", 0x1C0D},
      {"Esc", 0x011B},
      {"Up", 0x4800},
      {"Down", 0x5000},
      {"Left", 0x4B00},
      {"Right", 0x4D00},
      {"Home", 0x4700},
      {"End", 0x4F00},
      {"PgUp", 0x4900},
      {"PgDn", 0x5100},
      {"Ins", 0x5200},
      {"Del", 0x5300},
      {"Space", 0x3920},
      {"Tab", 0x0F09},
      {"Backspace", 0x0E08},
      {"Comma", 0x332C},
      {"F1", 0x3B00},
      {"F3", 0x3D00},
      {"F10", 0x4400},
      {"F11", std::nullopt},
      {"F12", std::nullopt},
      // one character, Shift as it needs
      {"Y", 0x1559},
      {"y", 0x1579},
      {"V", 0x2F56},
      {"n", 0x316E},
      {" ", 0x3920},
      {"1", 0x0231},
      {"!", 0x0221},
      {"|", 0x2B7C},
      {"~", 0x297E},
  };
  for (const auto& c : cases) EXPECT_EQ(ProgramSees(c.name), c.program) << c.name;
  for (const char* wrong : {"Nope", "enter", "F13", "", "\t", "\xC3"})
    EXPECT_FALSE(frontend::KeyCodeForName(wrong)) << wrong;
}

TEST(KeyNames, AListIsCommaSeparatedAndNamesItsFirstBadEntry) {
  // Starts with a stale code, so an empty list has to clear the vector.
  std::vector<uint16_t> codes = {1};
  std::string error;
  EXPECT_TRUE(frontend::ParseKeyList("", codes, &error));
  EXPECT_TRUE(codes.empty());
  EXPECT_TRUE(frontend::ParseKeyList("Enter,Comma,y", codes, &error));
  EXPECT_EQ(codes, (std::vector<uint16_t>{0x1C0D, 0x332C, 0x1579}));
  // An empty entry is an error even though an empty list is not.
  for (const char* list : {"Enter,,Esc", "Enter,"}) {
    EXPECT_FALSE(frontend::ParseKeyList(list, codes, &error)) << list;
    EXPECT_EQ(error, "unknown key name \"\"") << list;
  }
  EXPECT_FALSE(frontend::ParseKeyList("Esc,Nope,Enter", codes, &error));
  EXPECT_EQ(error, "unknown key name \"Nope\"");
}

}  // namespace
