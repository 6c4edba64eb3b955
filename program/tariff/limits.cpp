// The decisions of a connection's month limits, from its counters, its month's cost and its
// limits; nothing here reads the clock or shows anything.
#include "program/tariff/limits.h"
#include "common/month_cost.h"

#define MS_PER_MINUTE 60000ull

DWORD MakeLimitState(DWORD bits, DWORD month, DWORD year)
{
    return (bits & LIMIT_STATE_BITS) | (month & 0xFF) << 8 | year << 16;
}

DWORD LimitStateBits(DWORD state, DWORD month, DWORD year)
{
    if ((state >> 8 & 0xFF) != month || state >> 16 != year)
        return 0;
    return state & LIMIT_STATE_BITS;
}

DWORD FreeTimeLeft(const ConnectionEntry* e)
{
    if (e->FreeHoursFromTo != 0 || e->HoursForMinimumRate != 0 || e->FreeHours == 0)
        return 0;
    ULONGLONG used = (ULONGLONG)e->DayCounter + e->NightCounter + e->WeekendCounter;
    return used >= e->FreeHours ? 0 : (DWORD)(e->FreeHours - used);
}

DWORD ReachedLimits(const ConnectionEntry* e, const EntryLimits* l)
{
    DWORD reached = 0;
    if (l->MonthBudget != 0) {
        // A month of 32-bit counters at 32-bit rates costs less than 2^56 and a budget is at
        // most MAX_MONTH_BUDGET: neither product wraps.
        ULONGLONG cost = EntryMonthCost(e);
        if (cost * 5 >= l->MonthBudget * 4)
            reached |= LIMIT_BUDGET_80;
        if (cost >= l->MonthBudget)
            reached |= LIMIT_BUDGET_FULL;
    }
    if (l->FreeHoursLead != 0) {
        DWORD left = FreeTimeLeft(e);
        if (left != 0 && left <= (ULONGLONG)l->FreeHoursLead * MS_PER_MINUTE)
            reached |= LIMIT_FREE_LEAD;
    }
    return reached;
}

BOOL BudgetBlocks(const ConnectionEntry* e, const EntryLimits* l, DWORD warned)
{
    return l->BudgetAction == BUDGET_HANG_UP && l->MonthBudget != 0 &&
           EntryMonthCost(e) >= l->MonthBudget && !(warned & LIMIT_DIAL_ANYWAY);
}

LimitStep DecideLimitStep(const ConnectionEntry* e, const EntryLimits* l, DWORD warned)
{
    LimitStep step;
    step.Warn = ReachedLimits(e, l) & ~warned & LIMIT_THRESHOLDS;
    step.HangUp = BudgetBlocks(e, l, warned);
    return step;
}

DWORD MostSevereLimit(DWORD thresholds)
{
    if (thresholds & LIMIT_BUDGET_FULL)
        return LIMIT_BUDGET_FULL;
    if (thresholds & LIMIT_BUDGET_80)
        return LIMIT_BUDGET_80;
    return thresholds & LIMIT_FREE_LEAD;
}
