// The month's amount payable of a connection: the one rule that the program's accounting applies
// at every step and that the settings dialog uses for its previews, so a previewed amount is the
// amount the program keeps after Apply.
#pragma once
#include <windows.h>
#include "common/records.h"
#include "common/limits.h"

// The month's cost from the month counters of `counters` and the rates, cost mode, free-time
// settings and free time used of `tariff` (the two may be the same record):
//  - cost mode 1 ("within the limits of the minimum fee"): the charged usage when it exceeds the
//    fee in whole rate units, else the fee;
//  - cost mode 0 with the monthly allowance not yet used up: the fee;
//  - otherwise the fee plus the charged usage.
// The charged usage is, per period, (month counter - free time used) / 1000 x rate; free time
// that already counts in the free-time counters (the free interval, an allowance used earlier)
// stays free. Computed in 64 bits; MonthCostOf saturates it at 0xFFFFFFFF for the designed field.
ULONGLONG WideMonthCostOf(const ConnectionEntry* counters, const ConnectionEntry* tariff);
DWORD     MonthCostOf(const ConnectionEntry* counters, const ConnectionEntry* tariff);
// The month's cost of a connection in 64 bits: its MonthCost, or, once that field is at its
// ceiling (4 294.967295), the amount its month counters give (at least the ceiling). What is shown, printed and
// compared with a budget takes this one.
ULONGLONG EntryMonthCost(const ConnectionEntry* entry);

// a + b, or the largest 64-bit amount where the sum would wrap.
ULONGLONG SaturatingSum(ULONGLONG a, ULONGLONG b);

// The month's traffic cost: the included megabytes are taken from the bytes received first, then
// from those sent; what is left of each direction is charged per megabyte started at its price.
// Saturates at the largest 64-bit amount instead of wrapping.
ULONGLONG TrafficCostOf(ULONGLONG rxBytes, ULONGLONG txBytes, const TrafficLimits* prices);
// A month's cost with its traffic: `cost` plus TrafficCostOf, saturated at the largest 64-bit
// amount. No prices (NULL): `cost` as it is. The program's month cost and the settings pages'
// amounts payable add the traffic so.
ULONGLONG WithTrafficCost(ULONGLONG cost, ULONGLONG rxBytes, ULONGLONG txBytes, const TrafficLimits* prices);
