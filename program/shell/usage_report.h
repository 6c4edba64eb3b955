// The figures of the usage report: a month's days from the session log, each session split at
// midnight, at the month's end and at the day interval of its connection's tariff (as the
// counters split online time), and the CSV forms of the sessions and of the days. Free
// functions of records, with no window and no store, so that they are tested as tables.
#pragma once
#include <windows.h>
#include "common/records.h"

#define REPORT_MAX_DAYS 31

struct DayUsage {
    DWORD Day, Night, Weekend;   // online time, ms
    DWORD Cost;                  // cost units, the sessions' costs shared out by time
    DWORD Sessions;              // sessions with time on this day
};

struct UsageMonth {
    DWORD    Year, Month, DayCount;
    DayUsage Days[REPORT_MAX_DAYS];   // day 1 at index 0
    DWORD    Sessions;                // logged sessions with time in the month
    DWORD    LoggedTime;              // their time in the month, ms
    DWORD    CounterTime;             // the month's counters of the same connections, ms
    DWORD    Budget;                  // sum of the connections' month budgets, 0 for none
    BOOL     LogOff;                  // a connection shown does not log its sessions
    char     Symbol[9];               // currency symbol of the first connection shown
};

// The rules by which a session's time falls into day, night or weekend time.
struct PeriodRules {
    DWORD EnableNightRate, StartDayRate, EndDayRate, EnableWeekendRate;
};
PeriodRules PeriodRulesOf(const ConnectionEntry* entry);

int   DaysInMonth(DWORD year, DWORD month);
// 0 = Sunday ... 6 = Saturday.
int   DayOfWeek(DWORD year, DWORD month, DWORD day);

void  StartUsageMonth(UsageMonth* month, DWORD year, DWORD monthNumber);
// Adds the part of one logged session that lies in the month. A record whose date is not a
// date is left out.
void  AddSessionToMonth(UsageMonth* month, const LogRecord* record, const PeriodRules* rules);
// Running sum of the days' costs up to and including `day` (1-based).
DWORD CumulativeCost(const UsageMonth* month, DWORD day);

// The start of a logged session as local date and time; 0 when its date is not a date.
int   SessionStart(const LogRecord* record, SYSTEMTIME* start);

// CSV texts. Each returns the bytes the text needs without its terminator, and writes it into
// `out` when `size` has room for it and the terminator (nothing otherwise).
// Sessions: "connection,start,end,seconds,cost", one row per record, ISO date and time.
DWORD SessionsCsv(const char* connection, const LogRecord* records, DWORD count, char* out, DWORD size);
// Days: "date,day_seconds,night_seconds,weekend_seconds,seconds,sessions,cost,cumulative_cost".
DWORD DaysCsv(const UsageMonth* month, char* out, DWORD size);
