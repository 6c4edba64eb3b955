// Local clock kept from the tick count, midnight and date changes, counter roll-over.
#pragma once
#include <windows.h>

#define MS_PER_DAY 86400000u

// Re-reads the local time of day and aligns the clock on it; takes the local date only when no
// date is kept yet (at start). A clock change moves no event: those are tick delays.
void  SyncLocalClock();
// Local time of day (ms since midnight) at `tick`; *midnightPassed is set when the midnight mark
// was passed since the last call (may be null). `tick` is the current tick of the caller.
DWORD TickToTimeOfDay(DWORD tick, BOOL* midnightPassed);
// Time of day of a tick without touching the midnight mark.
DWORD TimeOfDayAt(DWORD tick);
// Compares today's date with the kept one and posts MSG_DATE_CHANGED when today is later; an
// earlier date (a clock set back) is left alone, so no day is rolled over twice.
void  CheckDateChange();
// Before the options are stored at shutdown: while a posted roll-over has not run, the kept date
// goes back to the day the counters still belong to, so that the store never holds the new date
// with the old day's counters and the next start rolls them over.
void  KeepCountersDate();
// MSG_DATE_CHANGED handler: today, week and month counters, previous month, year message.
void  RollOverCounters(DWORD changeBits);

// The message box of the new year; tests put a recorder here, since a message box blocks.
typedef int (WINAPI* MessageBoxFn)(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
extern MessageBoxFn g_YearMessageBox;
