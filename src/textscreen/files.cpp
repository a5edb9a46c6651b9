// The file-presence test, through DOS's get-attributes call.
#include "textscreen/files.h"

#include "machine/dos.h"
#include "machine/machine.h"
#include "textscreen/strings.h"

namespace textscreen {

bool FilePresent(std::string_view name) {
  if (name.empty()) return false;
  uint8_t attributes = 0;
  const uint16_t error = machine::dos::GetAttributes(name.substr(0, MaxStringLength), &attributes);
  if (error != machine::dos::Ok) return false;
  // Reached only after a successful lookup: an empty name or a DOS error returns earlier, without
  // taking a pending I/O result. Taking it clears the way for later calls.
  if (machine::TakeIoResult() != 0) return false;
  return (attributes & (machine::dos::Directory | machine::dos::VolumeLabel)) == 0;
}

}  // namespace textscreen
