// A connection's traffic: the bytes received and sent in the call under way, today, this week,
// this month and the previous month. The designed connection record has no room for them, so
// they are kept in a table of their own beside the connection array, found by entry name (at the
// connection's own index first), and stored in the connection's subkey beside its counters as
// REG_QWORDs "TrafficTodayRx", "TrafficTodayTx", "TrafficWeekRx" ... "TrafficPrevMonthTx".
// The call's own figures are not stored: they go with its session log record.
#pragma once
#include <windows.h>
#include "common/records.h"

enum {
    TRAFFIC_SESSION,
    TRAFFIC_TODAY,
    TRAFFIC_WEEK,
    TRAFFIC_MONTH,
    TRAFFIC_PREV_MONTH,
    TRAFFIC_PERIODS
};

struct TrafficFigures {
    ULONGLONG Rx[TRAFFIC_PERIODS];   // bytes received
    ULONGLONG Tx[TRAFFIC_PERIODS];   // bytes sent
};

// A call's traffic beside its session log record, which has no room for it: the record's date and
// time name the call (stored by lists.h in the subkey "LogTraffic" as "recNNN", as the log's own).
struct SessionTraffic {
    DWORD     LogDate, LogTime;
    ULONGLONG Rx, Tx;
};
static_assert(sizeof(SessionTraffic) == 24, "the stored record of a call's traffic");

// The last reading of the line's 32-bit counters, from which the next one is counted.
struct TrafficReading {
    BOOL  Valid;
    DWORD Rx, Tx;
};

// The figures of connection `index`, read from the store the first time they are needed (a
// damaged value is 0 and is written back, a missing one is 0 and is stored once it changes).
// NULL when there is no such connection.
const TrafficFigures* EntryTraffic(LONG index);
// The call's figures start from zero, counted from `start` (an invalid one: from the next
// reading).
void StartSessionTraffic(LONG index, const TrafficReading* start);
// A reading of the line's counters: what they moved since the last one (modulo 2^32, so a
// counter that wrapped counts on) is added to the call, today, the week and the month. A reading
// without a valid last one only becomes the base.
void AddTrafficReading(LONG index, DWORD rx, DWORD tx);
// The date change's part, as RollOverEntryCounters: today's figures start again, the week's at a
// new week, and at a new month the month's become the previous month's. Written at once.
void RollOverEntryTraffic(const ConnectionEntry* entry, DWORD changeBits);
// Stores the figures that changed since they were last stored: `queued` through the counter
// queue (the periodic store), else written now and the key flushed. Only figures already kept
// are stored; the record needs its SettingsKey.
void SaveEntryTraffic(const ConnectionEntry* entry, BOOL queued);
// Drops what is kept, so everything is read from the store again (store closed or reopened).
void ForgetTraffic();
// Drops what is kept of connection `name` (its key deleted with the connection).
void ForgetEntryTraffic(const char* name);
