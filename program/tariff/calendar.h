// Local clock kept from the tick count, midnight and date changes, counter roll-over.
#pragma once
#include <windows.h>

// Re-reads the local time; returns the shift in ms against the clock kept so far.
LONG  SyncLocalClock();
// Local time of day (ms since midnight) at `tick`; *midnightPassed is set when the midnight mark
// was passed since the last call (may be null).
DWORD TickToTimeOfDay(DWORD tick, BOOL* midnightPassed);
// Time of day of a tick without touching the midnight mark.
DWORD TimeOfDayAt(DWORD tick);
// Compares today's date with the stored one and posts MSG_DATE_CHANGED for a change.
void  CheckDateChange();
// MSG_DATE_CHANGED handler: today, week and month counters, previous month, year message.
void  RollOverCounters(DWORD changeBits);
