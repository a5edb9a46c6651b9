// The save-name check: a name from the data file never becomes a path or a device.
#include "reader/save_name.h"

#include <array>

#include "machine/ascii.h"

namespace reader {

namespace {

bool NameCharacter(unsigned char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  // Dot, space, slash, backslash, colon, * and ? are absent, as is every byte above 127; that is
  // what refuses paths, drives and wildcards.
  return std::string_view("!#$%&'()-@^_`{}~").find(static_cast<char>(c)) != std::string_view::npos;
}

// True for an empty part, which a name without an extension relies on; the caller tests for
// emptiness where it matters.
bool AllNameCharacters(std::string_view part) {
  for (unsigned char c : part) {
    if (!NameCharacter(c)) return false;
  }
  return true;
}

// DOS opens these devices whatever the extension.
bool DeviceName(std::string_view base) {
  static constexpr std::array<std::string_view, 6> Fixed = {"CON", "PRN",    "AUX",
                                                            "NUL", "CLOCK$", "EMMXXXX0"};
  for (std::string_view device : Fixed) {
    if (machine::AsciiCaseEqual(base, device)) return true;
  }
  // COM and LPT count only with exactly one digit after them: "lpt1" is a device, while "COM10"
  // has five characters and is not matched.
  if (base.size() == 4 && base[3] >= '0' && base[3] <= '9' &&
      (machine::AsciiCaseEqual(base.substr(0, 3), "COM") ||
       machine::AsciiCaseEqual(base.substr(0, 3), "LPT"))) {
    return true;
  }
  return false;
}

}  // namespace

bool SaveNameIsPlain(std::string_view name) {
  const size_t dot = name.find('.');
  // Without a dot, find gives npos and substr takes the whole name as the base.
  const std::string_view base = name.substr(0, dot);
  const std::string_view extension =
      dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
  if (base.empty() || base.size() > 8 || !AllNameCharacters(base)) return false;
  // A dot must be followed by something, so "NOTES." is refused although "NOTES" passes.
  if (dot != std::string_view::npos && (extension.empty() || extension.size() > 3)) return false;
  // "A.B.C" splits into "A" and "B.C", which is short enough but fails here on its dot.
  if (!AllNameCharacters(extension)) return false;  // also refuses a second dot
  // Only the base is passed, so "con.txt" is refused just like "CON".
  return !DeviceName(base);
}

bool SaveNameIsReserved(std::string_view name) {
  static constexpr std::array<std::string_view, 9> Reserved = {"QDR1.DAT", "QDR2.DAT", "QDR3.DAT",
                                                               "QDR4.DAT", "QDR5.DAT", "QDR6.DAT",
                                                               "QDR7.DAT", "TEMP.EXE", "SWAP.QDR"};
  for (std::string_view reserved : Reserved) {
    // The whole name is compared, extension included: "qdr7.dat" matches, "QDR7.TXT" does not.
    if (machine::AsciiCaseEqual(name, reserved)) return true;
  }
  return false;
}

}  // namespace reader
