// Planted faults, counted down call by call.
#include "machine/host/faults.h"

#include <array>

#include "machine/private/services.h"

namespace machine::faults {
namespace {

std::array<int, 6> Countdown{};  // 0 = not armed

}  // namespace

void Arm(Fault fault, int nth) {
  Countdown[static_cast<int>(fault)] = nth < 1 ? 1 : nth;
}

bool Strike(Fault fault) {
  int& left = Countdown[static_cast<int>(fault)];
  if (left == 0) return false;
  return --left == 0;
}

void Reset() {
  Countdown.fill(0);
}

}  // namespace machine::faults
