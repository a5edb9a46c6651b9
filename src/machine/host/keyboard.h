// The keyboard hardware as hosts drive it. Thread-safe: keys go to an inbox that the
// keyboard interrupt drains into the BIOS ring at the program's next call into the machine.
#pragma once

#include <cstdint>

namespace machine::keyboard {

void Inject(uint16_t code);  // a BIOS code, as the keyboard handler would store it
void InjectCtrlBreak();
bool InboxEmpty();
// Wakes a real-time read that waits for the inbox, or a polling wait that sleeps (it then
// presents at the next display frame, where the host can end the run).
void Interrupt();
// For real-time hosts: waits up to timeoutMs for the inbox; false when interrupted.
bool WaitForInbox(int timeoutMs);

}  // namespace machine::keyboard
