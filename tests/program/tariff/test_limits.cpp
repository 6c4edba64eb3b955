// The limit decisions as a table: which thresholds a month's cost and online time reach, when
// the budget hangs up or refuses, and the month scope of the warned state.
#include <gtest/gtest.h>
#include "program/tariff/limits.h"

namespace {

const DWORD kMin = 60000;

// MonthCost and Budget share one unit. FreeHours and Used are milliseconds, while Lead is in
// minutes: a lead of 15 on 600 minutes is reached at 585 minutes used.
struct ReachCase {
    const char* Name;
    DWORD MonthCost, Budget, FreeHours, Used, Lead, FromTo, Mode;
    DWORD Reached;
};

// The pairs sit one unit apart on each side of a threshold, 79,999,999 and 80,000,000 for 80 % of
// 100,000,000. Reaching the budget keeps the 80 % bit as well. The free-hours warning holds only
// from the lead up to the last free millisecond, and a budget or allowance of 0 means no limit.
const ReachCase kReach[] = {
    {"no limits", 999000000, 0, 600 * kMin, 590 * kMin, 0, 0, 0, 0},
    {"just under 80 %", 79999999, 100000000, 0, 0, 0, 0, 0, 0},
    {"80 %", 80000000, 100000000, 0, 0, 0, 0, 0, LIMIT_BUDGET_80},
    {"just under the budget", 99999999, 100000000, 0, 0, 0, 0, 0, LIMIT_BUDGET_80},
    {"the budget", 100000000, 100000000, 0, 0, 0, 0, 0, LIMIT_BUDGET_80 | LIMIT_BUDGET_FULL},
    {"past the budget, no overflow of 5 x cost", 0xFFFFFFFF, 0xF0000000, 0, 0, 0, 0, 0,
     LIMIT_BUDGET_80 | LIMIT_BUDGET_FULL},
    {"lead not yet", 0, 0, 600 * kMin, 585 * kMin - 1, 15, 0, 0, 0},
    {"lead reached", 0, 0, 600 * kMin, 585 * kMin, 15, 0, 0, LIMIT_FREE_LEAD},
    {"last free millisecond", 0, 0, 600 * kMin, 600 * kMin - 1, 15, 0, 0, LIMIT_FREE_LEAD},
    {"free hours used up: too late to warn", 0, 0, 600 * kMin, 600 * kMin, 15, 0, 0, 0},
    {"lead longer than the allowance", 0, 0, 10 * kMin, 1000, 15, 0, 0, LIMIT_FREE_LEAD},
    {"free interval: no allowance to run out", 0, 0, 600 * kMin, 590 * kMin, 15, 1, 0, 0},
    {"minimum-fee mode: no allowance", 0, 0, 600 * kMin, 590 * kMin, 15, 0, 1, 0},
    {"no free hours", 0, 0, 0, 0, 15, 0, 0, 0},
};

ConnectionEntry Record(const ReachCase& c)
{
    ConnectionEntry e = {};
    e.MonthCost = c.MonthCost;
    e.FreeHours = c.FreeHours;
    // The used time spread over the periods, as the counters hold it.
    e.DayCounter = c.Used / 2;
    e.NightCounter = c.Used / 4;
    // Takes the remainder so that rounding loses nothing: 35,099,999 splits into 17,549,999,
    // 8,774,999 and 8,775,001. A lost millisecond would blur the cases right at the lead.
    e.WeekendCounter = c.Used - e.DayCounter - e.NightCounter;
    e.FreeHoursFromTo = c.FromTo;
    e.HoursForMinimumRate = c.Mode;
    return e;
}

TEST(LimitDecisions, ThresholdsReached)
{
    for (const ReachCase& c : kReach) {
        SCOPED_TRACE(c.Name);
        ConnectionEntry e = Record(c);
        EntryLimits l = {c.Budget, BUDGET_WARN_ONLY, c.Lead, 0};
        EXPECT_EQ(c.Reached, ReachedLimits(&e, &l));
        // Only what was not warned yet is warned; warn-only never hangs up.
        LimitStep step = DecideLimitStep(&e, &l, LIMIT_BUDGET_80);
        // The 80 % bit was passed in as already warned, so it must be missing here even when the
        // threshold is reached.
        EXPECT_EQ(c.Reached & ~(DWORD)LIMIT_BUDGET_80, step.Warn);
        EXPECT_FALSE(step.HangUp);
    }
}

TEST(LimitDecisions, HangUpAndRefusalAtTheBudgetUnlessDialingAnyway)
{
    // Having been warned about the full budget does not lift the block; only LIMIT_DIAL_ANYWAY
    // does. A budget of 0 never blocks, whatever the cost.
    struct Case {
        DWORD MonthCost, Budget, Action, Warned;
        BOOL Blocks;
    } cases[] = {
        {99999999, 100000000, BUDGET_HANG_UP, 0, FALSE},
        {100000000, 100000000, BUDGET_HANG_UP, 0, TRUE},
        {100000000, 100000000, BUDGET_HANG_UP, LIMIT_BUDGET_FULL, TRUE},
        {100000000, 100000000, BUDGET_HANG_UP, LIMIT_DIAL_ANYWAY, FALSE},
        {100000000, 100000000, BUDGET_WARN_ONLY, 0, FALSE},
        {100000000, 0, BUDGET_HANG_UP, 0, FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.MonthCost << " " << c.Action << " " << c.Warned);
        ConnectionEntry e = {};
        e.MonthCost = c.MonthCost;
        EntryLimits l = {c.Budget, c.Action, 0, 0};
        EXPECT_EQ(c.Blocks, BudgetBlocks(&e, &l, c.Warned));
        // The running call and the refusal to dial must agree; otherwise a call could be allowed
        // and then cut at the next step.
        EXPECT_EQ(c.Blocks, DecideLimitStep(&e, &l, c.Warned).HangUp);
    }
}

TEST(LimitDecisions, WarnedStateBelongsToItsMonth)
{
    // The low byte holds the warned bits, the next byte the month and the upper half the year. The
    // extra 0x100 lies in the month's byte and must not survive as a warned bit.
    DWORD state = MakeLimitState(LIMIT_BUDGET_80 | LIMIT_DIAL_ANYWAY | 0x100, 3, 2024);
    EXPECT_EQ(0x0003 << 8 | 2024u << 16 | LIMIT_BUDGET_80 | LIMIT_DIAL_ANYWAY, state);
    EXPECT_EQ((DWORD)(LIMIT_BUDGET_80 | LIMIT_DIAL_ANYWAY), LimitStateBits(state, 3, 2024));
    // In another month or year the state reads as empty, so warnings come again and the permission
    // to dial anyway lapses without anyone clearing it.
    EXPECT_EQ(0u, LimitStateBits(state, 4, 2024));
    EXPECT_EQ(0u, LimitStateBits(state, 3, 2025));
    EXPECT_EQ((DWORD)LIMIT_BUDGET_FULL, MostSevereLimit(LIMIT_THRESHOLDS));
    EXPECT_EQ((DWORD)LIMIT_BUDGET_80, MostSevereLimit(LIMIT_BUDGET_80 | LIMIT_FREE_LEAD));
    EXPECT_EQ((DWORD)LIMIT_FREE_LEAD, MostSevereLimit(LIMIT_FREE_LEAD));
}

}  // namespace
