// The figures of the usage report: a month's days from the session log, each session split at
// midnight, at the month's end and at the day interval of its connection's tariff (as the
// counters split online time), and the CSV forms of the sessions and of the days. Free
// functions of records, with no window and no store, so that they are tested as tables.
//
// Rounding: every time is whole seconds of the clock. A session counts from the second of its
// start to the second of its hang-up, as the sessions CSV prints both (its seconds are their
// difference), and the days split those seconds; so a day's seconds are the sum of the seconds
// its sessions have on it, and the month's are the sum of the days'. Costs are summed in cost
// units and rounded to the cent only when printed: the days CSV's cumulative column is the
// month's running cost rounded, and each day's cost what that rounded figure grew by, so the
// days add up to the cumulative column and to the title. Sums of times, costs and budgets are
// 64-bit.
//
// Traffic: a connection with traffic prices adds its traffic's cost to the days' costs. The month
// prices a connection's traffic as a whole (included megabytes first, then per megabyte started),
// so a day's traffic cost is what the month's traffic cost of its calls so far grew by that day;
// the days of a connection add up to the traffic cost of all its calls in the month. A call's
// logged cost is of its time only and stays so in the sessions CSV.
#pragma once
#include <windows.h>
#include "common/records.h"
#include "program/store/entry_traffic.h"
#include "common/limits.h"

#define REPORT_MAX_DAYS 31

struct DayUsage {
    DWORD     Day, Night, Weekend;   // online time, ms (whole seconds)
    ULONGLONG Cost;                  // cost units, the sessions' costs shared out by time, and the
                                     // traffic's cost
    ULONGLONG TrafficCost;           // the traffic's part of Cost
    DWORD     Sessions;              // sessions with time on this day
    ULONGLONG Rx, Tx;                // bytes of the calls that started on this day
};

struct UsageMonth {
    DWORD     Year, Month, DayCount;
    DayUsage  Days[REPORT_MAX_DAYS];   // day 1 at index 0
    DWORD     Sessions;                // logged sessions with time in the month
    ULONGLONG LoggedTime;              // their time in the month, ms
    ULONGLONG CounterTime;             // the month's counters of the same connections, ms
    ULONGLONG Budget;                  // sum of the connections' month budgets, 0 for none
    BOOL      LogOff;                  // a connection shown does not log its sessions
    char      Symbol[9];               // currency symbol of the first connection shown
    // Records of the month left out by AddLogToMonth: hung up after the present, or starting
    // before an earlier record of the same log ended; and the first of each (LogDate, LogTime).
    DWORD     Future, Overlapping;
    DWORD     FutureDate, FutureTime, OverlapDate, OverlapTime;
    BOOL      Traffic;                 // the service counts traffic: the CSVs show its columns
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
// Adds one connection's log: AddSessionToMonth for each record that is neither dated after `now`
// (local time) nor overlapping an earlier record of the log; those are counted instead.
void  AddLogToMonth(UsageMonth* month, const LogRecord* records, DWORD count, const PeriodRules* rules,
                    const SYSTEMTIME* now);
// Keeps, in their order, the records of a log that AddLogToMonth adds to `month` (the sessions
// of its export); returns how many.
DWORD KeepSessionsOfMonth(const UsageMonth* month, LogRecord* records, DWORD count, const SYSTEMTIME* now);
// Adds the traffic of one connection's calls `kept` (as KeepSessionsOfMonth keeps them) to the
// day each started on: a call's bytes are not split at midnight, its record holds no finer figure.
// A call is found in `traffic` by its log record's date and time; one without is no traffic. With
// the connection's `prices`, each day's cost also gains what TrafficCostOf of the connection's
// bytes up to that day grew by since the day before (called once per connection: the included
// megabytes are each connection's own). The traffic adds no more than brings the month's cost
// to REPORT_MAX_COST.
void  AddTrafficToMonth(UsageMonth* month, const LogRecord* kept, DWORD keptCount, const SessionTraffic* traffic,
                        DWORD trafficCount, const TrafficLimits* prices = NULL);
// The ceiling of a month's cost in the report, 1 000 000 000.00: a hundred times the largest
// budget, and low enough that the chart's scale and lines are computed without a wrap however
// large the stored bytes of a damaged log are.
#define REPORT_MAX_COST 1000000000000000ull
// Running sum of the days' costs up to and including `day` (1-based).
ULONGLONG CumulativeCost(const UsageMonth* month, DWORD day);

// The report's texts of an amount of cost units ("6000.00": units and cents, the cents rounded
// as the program's cost texts round them) and of a time ("1487:58:58"), for any 64-bit figure.
void  PrintReportCost(ULONGLONG amount, char* text32);
void  PrintReportTime(ULONGLONG ms, char* text32);

// The start of a logged session as local date and time; 0 when its date is not a date.
int   SessionStart(const LogRecord* record, SYSTEMTIME* start);

// CSV texts. Each returns the bytes the text needs without its terminator, and writes it into
// `out` when `size` has room for it and the terminator (nothing otherwise).
// Sessions: "connection,start,end,seconds,cost", one row per record, ISO date and time; with
// `withTraffic`, then "rx_bytes,tx_bytes" of each call as found in `traffic` (0 for none). "cost"
// is the call's logged cost, of its time only: traffic is priced by the month, not by the call
// (the days CSV has its cost).
DWORD SessionsCsv(const char* connection, const LogRecord* records, DWORD count, char* out, DWORD size,
                  BOOL withTraffic = FALSE, const SessionTraffic* traffic = NULL, DWORD trafficCount = 0);
// Days: "date,day_seconds,night_seconds,weekend_seconds,seconds,sessions,cost,cumulative_cost",
// then "rx_bytes,tx_bytes,traffic_cost" when the month's Traffic is set. "cost" and
// "cumulative_cost" are time and traffic together, as the title's total; "traffic_cost" is the
// traffic's part, what the month's traffic cost rounded grew by that day (it adds up to the
// month's traffic cost, and may differ from the day's cost less its time's by a cent of rounding).
DWORD DaysCsv(const UsageMonth* month, char* out, DWORD size);
