// The engine's side of a connection's month limits: it keeps each connection's limits and the
// month's warned state, checks them after every accounting step of a connected connection, hangs
// up at the budget, and refuses dials past it. What the user is told or asked goes through the
// engine's view (view.h: NOTICE_LIMIT_WARNING, NOTICE_DIAL_REFUSED, QUESTION_DIAL_ANYWAY).
#pragma once
#include <windows.h>
#include "common/records.h"
#include "common/limits.h"

// The limits of connection `index` (read from the store the first time they are needed).
// 0 when there is no such connection.
int  GetEntryLimits(LONG index, EntryLimits* limits);
// Stores and then applies them. A changed budget warns afresh for the month (and clears the
// choice to dial past the old one), and a changed lead for the free hours. 0, with the limits
// as they were, when there is no such connection, a value is out of range or the store refused
// them (no settings key, a failed write).
int  SetEntryLimits(LONG index, const EntryLimits* limits);
// The traffic's price and cap of connection `index`; the record's Size must be set. 0 when
// there is no such connection or the Size is another.
int  GetTrafficLimits(LONG index, TrafficLimits* limits);
// Stores and then applies them; a changed price warns afresh of the budget, a changed cap of the
// cap (and clears the choice to dial past it). 0, with them as they were, when there is no such
// connection, the Size is another, a value is past its largest or the store refused them.
int  SetTrafficLimits(LONG index, const TrafficLimits* limits);
// The month's cost of connection `index` with its traffic cost: what is shown, printed and
// compared with the budget.
ULONGLONG EntryCostWithTraffic(LONG index);
// The month's warned state bits of connection `index` (LIMIT_... of tariff/limits.h).
DWORD LimitWarnings(LONG index);
// Drops what is kept, so everything is read from the store again (store closed or reopened).
void ForgetLimits();
// Drops what is kept of the connection `name` (its key deleted with the connection), so that a
// new connection of that name starts from its own store.
void ForgetEntryLimits(const char* name);

// After the accounting step of a connected connection: warns of each threshold reached for the
// first time in the month the counters belong to, and hangs up at the budget when its action
// says so, before the warning, so that the status text after the hang-up is its reason.
void CheckLimits(LONG index);
// Before a dial command dials: 0 when the budget refuses it (NOTICE_DIAL_REFUSED says why).
int  AllowDial(LONG index);
// What refuses a dial of connection `index` now: 0 nothing, 1 the month's budget, 2 the traffic
// cap (the budget first when both do).
int  DialBlocking(LONG index);
// A user's click on an idle row: 0 when the budget refuses it. The first refused click only
// says why; the next one asks whether to dial anyway, and a yes lets the connection dial and
// stay up past the budget for the rest of the month.
int  AllowUserDial(LONG index);
