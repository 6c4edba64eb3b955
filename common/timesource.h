// The program's only reads of the tick count and the local date and time, below every layer that
// needs them (store, tariff, engine). Production reads the platform; tests switch to a simulated
// clock and step it, so hours run in milliseconds.
#pragma once
#include <windows.h>

DWORD CurrentTick();                      // GetTickCount
void  CurrentLocalTime(SYSTEMTIME* now);  // GetLocalTime

// Test control: from the first call on, the clock is simulated. `now` is the local time at `tick`.
void  SimulateClock(DWORD tick, const SYSTEMTIME* now);
// Moves the simulated clock forward; the local time follows the tick.
void  AdvanceSimulatedClock(DWORD ms);
// Sets the simulated local time without moving the tick (a user changing the clock).
void  SetSimulatedLocalTime(const SYSTEMTIME* now);
void  UseRealClock();
