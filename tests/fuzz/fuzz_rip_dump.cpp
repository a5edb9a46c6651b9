// libFuzzer target: the input is a scene listed by qdr-rip dump from memory. The run ends
// normally, the listing has a line for each command read and then the count, and nothing in
// it could reach a terminal as a control: only printable ASCII and line ends.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_machine.h"
#include "qdr-rip/dump.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const uint16_t detail = size > 0 ? static_cast<uint16_t>(data[0] * 3) : 100;
  const qdrrip::Dump dump = qdrrip::DumpScene(text, detail);
  FUZZ_EXPECT(dump.exitCode == 0 && dump.notHandled <= dump.read);
  int lines = 0;
  for (const char c : dump.listing) {
    FUZZ_EXPECT(c == '\n' || (c >= 0x20 && c < 0x7F));
    lines += c == '\n';
  }
  FUZZ_EXPECT(lines == dump.read + 1);
  const std::string count = std::to_string(dump.read) +
                            (dump.read == 1 ? " command" : " commands") + " read, " +
                            std::to_string(dump.notHandled) + " not handled\n";
  FUZZ_EXPECT(dump.listing.size() >= count.size() &&
              dump.listing.compare(dump.listing.size() - count.size(), count.size(), count) == 0);
  return 0;
}
