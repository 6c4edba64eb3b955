// The date change of the program: found at start, at midnight and on a clock change, posted as
// MSG_DATE_CHANGED, and carried out on every connection (its timers and its counters).
#pragma once
#include <windows.h>

// Compares today's date with the kept one and posts MSG_DATE_CHANGED to the command window when
// today is later (TakeDateChange).
void CheckDateChange();
// The system's clock was changed (WM_TIMECHANGE): the local clock synchronised again, the date
// change looked for, and every connection's timers planned again.
void ClockChanged();
// MSG_DATE_CHANGED handler: every connection's timers planned for the new day and its counters
// rolled over, the new date stored, and NOTICE_YEAR_CHANGED at a new year.
void RollOverCounters(DWORD changeBits);

