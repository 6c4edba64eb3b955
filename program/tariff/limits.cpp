// The decisions of a connection's month limits, from its counters, its month's cost and its
// limits; nothing here reads the clock or shows anything.
#include "program/tariff/limits.h"
#include "common/month_cost.h"

// Turns a connection's counters, cost and traffic into threshold bits and a hang-up decision.
// DecideLimitStep reports just the thresholds not yet in `warned`, while the hang-up holds at each
// step until LIMIT_DIAL_ANYWAY is set there. Those bits are kept packed with their month and year,
// so they lapse when the month changes.
#define MS_PER_MINUTE 60000ull

DWORD MakeLimitState(DWORD bits, DWORD month, DWORD year)
{
    // March 2025 gives 0x07E90300 plus the bits.
    return (bits & LIMIT_ALL_STATE_BITS) | (month & 0xFF) << 8 | year << 16;
}

DWORD LimitStateBits(DWORD state, DWORD month, DWORD year)
{
    if ((state >> 8 & 0xFF) != month || state >> 16 != year)
        return 0;
    return state & LIMIT_ALL_STATE_BITS;
}

// 0 means either that the free time is used up or that no such allowance applies. With FreeHours
// 3600000 and 3000000 ms counted, 600000 ms are left.
DWORD FreeTimeLeft(const ConnectionEntry* e)
{
    if (e->FreeHoursFromTo != 0 || e->HoursForMinimumRate != 0 || e->FreeHours == 0)
        return 0;
    // Widened, since three 32-bit counters together can pass 2^32.
    ULONGLONG used = (ULONGLONG)e->DayCounter + e->NightCounter + e->WeekendCounter;
    return used >= e->FreeHours ? 0 : (DWORD)(e->FreeHours - used);
}

ULONGLONG MonthCostWithTraffic(const ConnectionEntry* e, const MonthTraffic* t)
{
    ULONGLONG cost = EntryMonthCost(e);
    return t ? WithTrafficCost(cost, t->Rx, t->Tx, t->Limits) : cost;
}

// `t` must not be null; callers test it first.
static ULONGLONG MonthBytes(const MonthTraffic* t)
{
    return t->Rx + t->Tx;
}

// Without traffic data or with a cap of 0 nothing is blocked.
BOOL CapBlocks(const MonthTraffic* t, DWORD warned)
{
    return t && t->Limits && t->Limits->CapAction == BUDGET_HANG_UP && t->Limits->CapMb != 0 &&
           MonthBytes(t) >= t->Limits->CapMb * TRAFFIC_BYTES_PER_MB && !(warned & LIMIT_DIAL_ANYWAY);
}

DWORD ReachedLimits(const ConnectionEntry* e, const EntryLimits* l, const MonthTraffic* t)
{
    DWORD reached = 0;
    if (l->MonthBudget != 0) {
        // A budget is at most MAX_MONTH_BUDGET, so 4 x budget does not wrap; a cost past a fifth
        // of the 64-bit range is past every budget.
        ULONGLONG cost = MonthCostWithTraffic(e, t);
        // Tests 80% without division: a budget of 1000 is reached at 800, as 800 * 5 = 1000 * 4.
        // The first test keeps cost * 5 from wrapping.
        if (cost >= ~0ull / 5 || cost * 5 >= l->MonthBudget * 4)
            reached |= LIMIT_BUDGET_80;
        if (cost >= l->MonthBudget)
            reached |= LIMIT_BUDGET_FULL;
    }
    if (l->FreeHoursLead != 0) {
        DWORD left = FreeTimeLeft(e);
        // A remainder of 0 gives no lead warning, as it also stands for no allowance.
        if (left != 0 && left <= (ULONGLONG)l->FreeHoursLead * MS_PER_MINUTE)
            reached |= LIMIT_FREE_LEAD;
    }
    if (t && t->Limits && t->Limits->CapMb != 0) {
        // A cap of at most MAX_TRAFFIC_MB megabytes: 4 x its bytes stays far below 2^64.
        ULONGLONG cap = t->Limits->CapMb * TRAFFIC_BYTES_PER_MB, bytes = MonthBytes(t);
        if (bytes >= ~0ull / 5 || bytes * 5 >= cap * 4)
            reached |= LIMIT_TRAFFIC_80;
        if (bytes >= cap)
            reached |= LIMIT_TRAFFIC_FULL;
    }
    return reached;
}

BOOL BudgetBlocks(const ConnectionEntry* e, const EntryLimits* l, DWORD warned, const MonthTraffic* t)
{
    return l->BudgetAction == BUDGET_HANG_UP && l->MonthBudget != 0 &&
           MonthCostWithTraffic(e, t) >= l->MonthBudget && !(warned & LIMIT_DIAL_ANYWAY);
}

LimitStep DecideLimitStep(const ConnectionEntry* e, const EntryLimits* l, DWORD warned,
                          const MonthTraffic* t)
{
    LimitStep step;
    // With both budget bits reached and the 80% one already warned, just LIMIT_BUDGET_FULL
    // remains.
    step.Warn = ReachedLimits(e, l, t) & ~warned & LIMIT_ALL_THRESHOLDS;
    step.HangUp = BudgetBlocks(e, l, warned, t) || CapBlocks(t, warned);
    return step;
}

// A full limit also sets its 80% bit, so full is tested first. Budget outranks traffic:
// LIMIT_BUDGET_80 wins over LIMIT_TRAFFIC_FULL.
DWORD MostSevereLimit(DWORD thresholds)
{
    if (thresholds & LIMIT_BUDGET_FULL)
        return LIMIT_BUDGET_FULL;
    if (thresholds & LIMIT_BUDGET_80)
        return LIMIT_BUDGET_80;
    if (thresholds & LIMIT_TRAFFIC_FULL)
        return LIMIT_TRAFFIC_FULL;
    if (thresholds & LIMIT_TRAFFIC_80)
        return LIMIT_TRAFFIC_80;
    return thresholds & LIMIT_FREE_LEAD;
}
