// Faults a test can plant in the machine's services: each strikes once, at a chosen call.
#pragma once

namespace machine::faults {

enum class Fault {
  EmsMap,         // an expanded-memory page mapping fails
  ShortWrite,     // a file write stores only half of its bytes
  ShortRead,      // a file read returns only half of its bytes
  RefusedShrink,  // DOS refuses to make a memory block smaller
  RefusedGrowth,  // DOS refuses to make a memory block larger
  RefusedCreate,  // DOS refuses to create a file (a read-only directory): access denied
};

// The fault strikes at the `nth` call of its kind from now on (1 = the next one).
void Arm(Fault fault, int nth = 1);

}  // namespace machine::faults
