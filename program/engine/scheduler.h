// Scheduled events: stored timers and the engine's internal events.
#pragma once
#include <windows.h>

void ExpandTimers(LONG entry);
void DropTimerEvents(LONG entry);
void ShiftEvents(LONG entry, LONG shift);
