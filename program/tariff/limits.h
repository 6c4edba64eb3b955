// The decisions of a connection's month limits: which warning thresholds the month's counters
// and cost have reached, whether a call is to be hung up at the budget and whether a dial is to
// be refused. Plain functions of the record's counters and tariff and of the limits; the engine
// acts on what they return (limit_watch.h).
#pragma once
#include <windows.h>
#include "common/records.h"
#include "common/limits.h"

// The warning thresholds, and the bits of a month's warned state.
#define LIMIT_BUDGET_80    1   // 80 % of the month budget
#define LIMIT_BUDGET_FULL  2   // the budget itself
#define LIMIT_FREE_LEAD    4   // the lead before the month's free hours are used up
#define LIMIT_THRESHOLDS   (LIMIT_BUDGET_80 | LIMIT_BUDGET_FULL | LIMIT_FREE_LEAD)
// State only: the user chose to dial past the budget or the cap; no refusal or hang-up for the
// month.
#define LIMIT_DIAL_ANYWAY  8
#define LIMIT_STATE_BITS   (LIMIT_THRESHOLDS | LIMIT_DIAL_ANYWAY)
// The traffic cap's thresholds, kept in the same state beside the budget's.
#define LIMIT_TRAFFIC_80   16  // 80 % of the month's traffic cap
#define LIMIT_TRAFFIC_FULL 32  // the cap itself
#define LIMIT_TRAFFIC_BITS (LIMIT_TRAFFIC_80 | LIMIT_TRAFFIC_FULL)
#define LIMIT_ALL_THRESHOLDS (LIMIT_THRESHOLDS | LIMIT_TRAFFIC_BITS)
#define LIMIT_ALL_STATE_BITS (LIMIT_STATE_BITS | LIMIT_TRAFFIC_BITS)

// The stored form of a month's warned state: the bits, month << 8, year << 16 (as LogDate).
DWORD MakeLimitState(DWORD bits, DWORD month, DWORD year);
// The bits of a stored state when it belongs to that month, else 0: a new month warns afresh.
DWORD LimitStateBits(DWORD state, DWORD month, DWORD year);

// A month's traffic beside the record: its bytes and its price and cap. The decisions below take
// NULL for a connection without traffic (the service does not report it).
struct MonthTraffic {
    ULONGLONG Rx, Tx;               // bytes of the month
    const TrafficLimits* Limits;
};
// The month's cost with its traffic: EntryMonthCost plus TrafficCostOf, saturated. What is shown,
// printed and compared with a budget takes this one wherever the traffic is known.
ULONGLONG MonthCostWithTraffic(const ConnectionEntry* entry, const MonthTraffic* traffic);
// 1 when the cap's action is to hang up and refuse, the month's bytes (both directions) are at or
// past the cap and the user has not chosen to dial anyway this month.
BOOL  CapBlocks(const MonthTraffic* traffic, DWORD warned);

// Milliseconds left of the monthly free allowance, or 0 when there is none in force (no free
// hours, the free interval or the minimum-fee mode) or it is used up.
DWORD FreeTimeLeft(const ConnectionEntry* entry);
// Thresholds that the record's month has reached. The free-hours lead counts as reached only
// while some free time is left, so a warning never comes after the fact.
DWORD ReachedLimits(const ConnectionEntry* entry, const EntryLimits* limits,
                    const MonthTraffic* traffic = NULL);
// 1 when the budget's action is to hang up and refuse, the month's cost is at or past it and the
// user has not chosen to dial anyway this month.
BOOL  BudgetBlocks(const ConnectionEntry* entry, const EntryLimits* limits, DWORD warned,
                   const MonthTraffic* traffic = NULL);

// What to do after an accounting step of a connected connection.
struct LimitStep {
    DWORD Warn;     // thresholds newly reached (not in `warned`)
    BOOL  HangUp;   // the budget or the cap ends the call
};
LimitStep DecideLimitStep(const ConnectionEntry* entry, const EntryLimits* limits, DWORD warned,
                          const MonthTraffic* traffic = NULL);
// The threshold whose text is shown when several are reached at once.
DWORD MostSevereLimit(DWORD thresholds);
