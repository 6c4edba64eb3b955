// A connection's month limits and the month's warned state, stored in the connection's subkey
// beside its settings under value names of their own: "MonthBudget" (a DWORD, saturated) with
// "MonthBudget64" (REG_QWORD, the budget itself), "BudgetAction", "FreeHoursWarning" and
// "LimitWarnings"; the traffic's price and cap as DWORDs "TrafficPriceRx", "TrafficPriceTx",
// "TrafficIncluded", "TrafficCap" and "TrafficCapAction".
#pragma once
#include <windows.h>
#include "common/records.h"
#include "common/limits.h"

// Reads the limits and the warned state (0 for none). A damaged value (wrong type or size, an
// action other than 0 and 1, a lead past the longest one, a 64-bit budget past MAX_MONTH_BUDGET
// or at odds with the DWORD, a state of no month) is the default (for the 64-bit budget: the
// DWORD's) and is written back; a missing one is the default and stays unwritten until set.
// Without the record's SettingsKey, both are the defaults and nothing is written.
void LoadEntryLimits(const ConnectionEntry* entry, EntryLimits* limits, DWORD* state);
// Writes the three limits and flushes the key; FALSE when the record has no SettingsKey or a
// write failed.
BOOL SaveEntryLimits(const ConnectionEntry* entry, const EntryLimits* limits);
// Writes the warned state and flushes the key.
void SaveLimitState(const ConnectionEntry* entry, DWORD state);
// Reads the traffic's price and cap (Size set); a damaged value, or one past its largest
// (MAX_TRAFFIC_PRICE, MAX_TRAFFIC_MB, an action other than 0 and 1), is 0 and is written back;
// a missing one is 0 and stays unwritten. Without the record's SettingsKey, all are 0 and
// nothing is written.
void LoadTrafficLimits(const ConnectionEntry* entry, TrafficLimits* limits);
// Writes them and flushes the key; FALSE when the record has no SettingsKey or a write failed.
BOOL SaveTrafficLimits(const ConnectionEntry* entry, const TrafficLimits* limits);
