// The machine's virtual clock kept in step with the page's real one. The program runs on
// the page's only thread: each wait here hands the page its turn (events, painting).
#pragma once

namespace frontend::pacing {

// The run's time starts now.
void Start();
// At a present, `drawn` when it showed a new picture: a program ahead of the real clock waits
// for it (a key cuts the last two frames of the wait short, so that a polling program answers
// at once); one that has fallen more than a frame behind (busy, or a slow machine) has the
// machine's clock taken forward to it. True when the page asked the run to stop meanwhile.
bool Pace(bool drawn);
// For a key wait: up to `ms` milliseconds or until a key or a stop comes, with the machine's
// clock following the real one, as a PC's clock runs on while it waits. True on a stop.
bool WaitForInput(double ms);

}  // namespace frontend::pacing
