// Local clock kept from the tick count, midnight and date changes, one connection's counter
// roll-over.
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
// Compares today's date with the kept one; when today is later, keeps today's date and returns
// the DATE_... bits of the change, otherwise 0. An earlier date (a clock set back) is left alone,
// so no day is rolled over twice. The engine's CheckDateChange posts the bits.
DWORD TakeDateChange();
// One connection's part of the roll-over: today's, this week's and this month's counters and
// traffic, the previous month's record, stored at once. `monthPayable` is the month's amount
// payable, time and traffic (EntryMonthCost, plus the traffic's cost where the service counts
// it), priced before the month's traffic becomes the previous month's: the record keeps it
// saturated at 0xFFFFFFFF, "PrevMonthCost64" in full.
void  RollOverEntryCounters(LONG index, DWORD changeBits, ULONGLONG monthPayable);
// Before the options are stored at shutdown: while a posted roll-over has not run, the kept date
// goes back to the day the counters still belong to, so that the store never holds the new date
// with the old day's counters and the next start rolls them over.
void  KeepCountersDate();
// The month and year the month counters (and the month's cost) belong to: the kept date's, or,
// while a posted roll-over has not run, the month it is to close.
void  CountersMonth(DWORD* month, DWORD* year);
// The posted roll-over runs: from now on the counters belong to the kept date.
void  StartCountersRollOver();
