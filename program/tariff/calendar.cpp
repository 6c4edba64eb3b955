// Placeholder until the calendar lands.
#include "program/tariff/calendar.h"
#include "program/tariff/timesource.h"

LONG SyncLocalClock() { return 0; }
DWORD TimeOfDayAt(DWORD)
{
    SYSTEMTIME st;
    CurrentLocalTime(&st);
    return ((st.wHour * 60 + st.wMinute) * 60 + st.wSecond) * 1000 + st.wMilliseconds;
}
DWORD TickToTimeOfDay(DWORD tick, BOOL* midnightPassed)
{
    if (midnightPassed)
        *midnightPassed = FALSE;
    return TimeOfDayAt(tick);
}
void CheckDateChange() {}
void RollOverCounters(DWORD) {}
