// The date change of the program: found at start, at midnight and on a clock change, posted as
// MSG_DATE_CHANGED, and carried out on every connection (its timers and its counters).
#pragma once
#include <windows.h>

// Compares today's date with the kept one and posts MSG_DATE_CHANGED to the command window when
// today is later (TakeDateChange).
void CheckDateChange();
// MSG_DATE_CHANGED handler: every connection's timers planned for the new day and its counters
// rolled over, the new date stored, and NOTICE_YEAR_CHANGED at a new year.
void RollOverCounters(DWORD changeBits);

