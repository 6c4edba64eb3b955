// Stored month limits of a connection: read with the repairing readers of the registry layout,
// range-checked, and written beside the connection's other values.
#include "program/store/entry_limits.h"
#include "program/store/registry.h"
#include <string.h>

static const char kBudget[] = "MonthBudget";     // the budget as a DWORD, at most 0xFFFFFFFF
static const char kWideBudget[] = "MonthBudget64";  // the budget itself
static const char kAction[] = "BudgetAction";
static const char kLead[]   = "FreeHoursWarning";
static const char kState[]  = "LimitWarnings";
static const char kRxPrice[] = "TrafficPriceRx";
static const char kTxPrice[] = "TrafficPriceTx";
static const char kIncluded[] = "TrafficIncluded";
static const char kCap[] = "TrafficCap";
static const char kCapAction[] = "TrafficCapAction";

// A DWORD that the repairing reader took but that is outside its range goes back to the default
// and is written back, as a value of the wrong type would. A value not stored stays unwritten.
static void ReadRangedDword(HKEY key, const char* name, DWORD* field, DWORD largest)
{
    ReadDwordIfStored(key, name, field, 0);
    if (*field > largest) {
        *field = 0;
        WriteDword(key, name, 0, 0);
    }
}

static DWORD Narrowed(ULONGLONG amount)
{
    return amount > 0xFFFFFFFFull ? 0xFFFFFFFFu : (DWORD)amount;
}

void LoadEntryLimits(const ConnectionEntry* entry, EntryLimits* limits, DWORD* state)
{
    *limits = EntryLimits();
    *state = 0;
    HKEY key = entry ? entry->SettingsKey : NULL;
    if (!key)
        return;
    DWORD narrow = 0;
    ReadDwordIfStored(key, kBudget, &narrow, 0);
    // The 64-bit budget holds when the DWORD beside it is its narrowed form; otherwise the DWORD
    // was written without it (an older store, or a program that knows only the DWORD) and is
    // the budget.
    ULONGLONG wide = narrow;
    ReadQwordIfStored(key, kWideBudget, &wide, 0);
    if (wide > MAX_MONTH_BUDGET || Narrowed(wide) != narrow) {
        wide = narrow;
        WriteQword(key, kWideBudget, wide, 0);
    }
    limits->MonthBudget = wide;
    ReadRangedDword(key, kAction, &limits->BudgetAction, BUDGET_HANG_UP);
    ReadRangedDword(key, kLead, &limits->FreeHoursLead, MAX_FREE_HOURS_LEAD);
    ReadDwordIfStored(key, kState, state, 0);
    DWORD month = *state >> 8 & 0xFF;
    if (*state != 0 && (month < 1 || month > 12 || (*state & 0xC0) != 0)) {
        *state = 0;
        WriteDword(key, kState, 0, 0);
    }
}

BOOL SaveEntryLimits(const ConnectionEntry* entry, const EntryLimits* limits)
{
    HKEY key = entry ? entry->SettingsKey : NULL;
    if (!key)
        return FALSE;
    BOOL stored = WriteDword(key, kBudget, Narrowed(limits->MonthBudget), 0) &&
                  WriteQword(key, kWideBudget, limits->MonthBudget, 0) &&
                  WriteDword(key, kAction, limits->BudgetAction, 0) &&
                  WriteDword(key, kLead, limits->FreeHoursLead, 0);
    FlushKey(key);
    return stored;
}

void SaveLimitState(const ConnectionEntry* entry, DWORD state)
{
    HKEY key = entry ? entry->SettingsKey : NULL;
    if (key)
        WriteDword(key, kState, state, 1);
}

void LoadTrafficLimits(const ConnectionEntry* entry, TrafficLimits* limits)
{
    memset(limits, 0, sizeof *limits);
    limits->Size = sizeof *limits;
    HKEY key = entry ? entry->SettingsKey : NULL;
    if (!key)
        return;
    ReadRangedDword(key, kRxPrice, &limits->RxPrice, MAX_TRAFFIC_PRICE);
    ReadRangedDword(key, kTxPrice, &limits->TxPrice, MAX_TRAFFIC_PRICE);
    ReadRangedDword(key, kIncluded, &limits->IncludedMb, MAX_TRAFFIC_MB);
    ReadRangedDword(key, kCap, &limits->CapMb, MAX_TRAFFIC_MB);
    ReadRangedDword(key, kCapAction, &limits->CapAction, BUDGET_HANG_UP);
}

BOOL SaveTrafficLimits(const ConnectionEntry* entry, const TrafficLimits* limits)
{
    HKEY key = entry ? entry->SettingsKey : NULL;
    if (!key)
        return FALSE;
    BOOL stored = WriteDword(key, kRxPrice, limits->RxPrice, 0) &&
                  WriteDword(key, kTxPrice, limits->TxPrice, 0) &&
                  WriteDword(key, kIncluded, limits->IncludedMb, 0) &&
                  WriteDword(key, kCap, limits->CapMb, 0) &&
                  WriteDword(key, kCapAction, limits->CapAction, 0);
    FlushKey(key);
    return stored;
}
