#pragma once
// Yielding to the message loop from inside long work, and the loops that forms run.

#include <windows.h>

#include <functional>

namespace forms {

// The longest a run of DoEvents calls goes without pumping the queue.
constexpr DWORD kPumpIntervalMs = 15;

// Handles every waiting message, at most once per kPumpIntervalMs: cheap enough to call at
// every step of a scan. Re-entrant: a handler may call it again or open a modal form.
void DoEvents();
// Handles every waiting message now.
void PumpPendingMessages();
// Runs the message loop until `done` is true or the quit message arrives (which is posted again
// so outer loops end too). Returns false on quit.
bool RunMessageLoop(const std::function<bool()>& done);

// The clock DoEvents throttles by (GetTickCount unless a test sets one; nullptr restores it).
void SetPumpClock(DWORD (*clock)());
// That clock's reading now.
DWORD PumpTick();

}  // namespace forms
