// Local clock kept from the tick count, midnight and date changes, counter roll-over.
#pragma once
#include <windows.h>

#define MS_PER_DAY 86400000u

// Re-reads the local time; returns the shift in ms against the clock kept so far (a jump across
// midnight counts whole days, so moving 23:30 to 00:30 of the next day is +1 hour).
LONG  SyncLocalClock();
// Local time of day (ms since midnight) at `tick`; *midnightPassed is set when the midnight mark
// was passed since the last call (may be null). `tick` is the current tick of the caller.
DWORD TickToTimeOfDay(DWORD tick, BOOL* midnightPassed);
// Time of day of a tick without touching the midnight mark.
DWORD TimeOfDayAt(DWORD tick);
// Compares today's date with the stored one and posts MSG_DATE_CHANGED for a change.
void  CheckDateChange();
// MSG_DATE_CHANGED handler: today, week and month counters, previous month, year message.
void  RollOverCounters(DWORD changeBits);

// The message box of the new year; tests put a recorder here, since a message box blocks.
typedef int (WINAPI* MessageBoxFn)(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
extern MessageBoxFn g_YearMessageBox;
