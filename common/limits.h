// The limits of a connection's month, shared by orvanta and orvanta0: a budget with what to do
// when it is reached, and a warning ahead of the end of the month's free hours. The program
// keeps and applies them; the settings library's limits dialog reads and replaces them through
// the two request messages below.
#pragma once
#include <windows.h>
#include "common/amount_text.h"

#pragma pack(push, 1)
struct EntryLimits {
    ULONGLONG MonthBudget; // millionths of the currency unit, up to MAX_MONTH_BUDGET; 0 = no budget
    DWORD BudgetAction;    // BUDGET_WARN_ONLY or BUDGET_HANG_UP
    DWORD FreeHoursLead;   // minutes before the free hours are used up; 0 = no warning
    DWORD Reserved;        // zero
};
#pragma pack(pop)
static_assert(sizeof(EntryLimits) == 20, "limits record");

#define BUDGET_WARN_ONLY  0
#define BUDGET_HANG_UP    1   // and no dial while the month's cost is at or past the budget
// The longest warning lead the store keeps: 9999 minutes (a week is 10080).
#define MAX_FREE_HOURS_LEAD 9999

// The traffic price and cap of a connection's month, in a record of its own so that the budget's
// record and its requests stay as they were. A megabyte is 1 000 000 bytes.
#pragma pack(push, 1)
struct TrafficLimits {
    DWORD Size;          // sizeof(TrafficLimits); a request with another size is refused
    DWORD RxPrice;       // millionths of the currency unit per megabyte received; 0 = free
    DWORD TxPrice;       // the same, sent
    DWORD IncludedMb;    // megabytes a month included in the fee (received first, then sent)
    DWORD CapMb;         // the month's traffic cap in megabytes; 0 = no cap
    DWORD CapAction;     // BUDGET_WARN_ONLY or BUDGET_HANG_UP
};
#pragma pack(pop)
static_assert(sizeof(TrafficLimits) == 24, "traffic limits record");
#define TRAFFIC_BYTES_PER_MB 1000000ull
// The largest price (millionths per megabyte: 1 000.000000) and the largest megabyte counts the
// store keeps (a cap or allowance of up to 99 999 999 MB, about 100 TB).
#define MAX_TRAFFIC_PRICE 1000000000u
#define MAX_TRAFFIC_MB    99999999u

// Requests to the program's main window, past the designed range of private messages.
// wParam: connection index; lParam: an EntryLimits. Result 1 on success, else 0.
#define MSG_READ_LIMITS   (WM_APP + 0x40)
#define MSG_WRITE_LIMITS  (WM_APP + 0x41)
// Opens the usage report window; wParam: connection index, or -1 for all connections.
#define MSG_SHOW_REPORT   (WM_APP + 0x42)
// wParam: connection index; lParam: a TrafficLimits with its Size set. Result 1 on success, else 0.
#define MSG_READ_TRAFFIC_LIMITS   (WM_APP + 0x45)
#define MSG_WRITE_TRAFFIC_LIMITS  (WM_APP + 0x46)
