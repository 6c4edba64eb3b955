// Once-a-second accounting of online time and cost under the connection's tariff.
//
// Costs are unsigned 32-bit millionths of a currency unit, so a month above 4294.967295 units
// does not fit its stored field. Every cost is worked out in 64 bits and stored saturated at
// 0xFFFFFFFF: a month beyond the limit shows the largest amount, never a small wrapped one.
#pragma once
#include <windows.h>
#include "common/records.h"

// One accounting step of a connected connection up to `now`; afterwards AccountedTick is `now`,
// so AccountedTick - ConnectTick is the call's length so far (the engine reports it).
void  AccountElapsed(LONG index, DWORD now, DWORD timeOfDay);
void  StartSessionCost(ConnectionEntry* entry);
void  FinishSessionAccounting(LONG index, DWORD now);
// Sum over the three periods of PeriodCost, saturated.
DWORD ChargedUsage(const ConnectionEntry* entry);
// (counter - free time used) / 1000 * rate: the charged part of one period, saturated.
DWORD PeriodCost(DWORD counter, DWORD freeUsed, DWORD rate);
// MinimumRate * 3600, saturated.
DWORD MinimumFee(const ConnectionEntry* entry);
// Month change: clears the month's counters, free time and cost. A call that is under way
// keeps the cost it has run up so far in its SessionCost.
void  ClearMonthCounters(ConnectionEntry* entry);
// Stores the settings and counters of every connected connection once within a minute, so a
// killed program loses at most a minute of accounted time; the stores are spread over the calls,
// a few at a time. Called by the tick once a second, after the accounting step.
void  SaveCountersPeriodically(DWORD now);
// Starts the saving interval anew from the next SaveCountersPeriodically call.
void  RestartCounterSaves();
