// The traffic's price and cap as tables: included megabytes taken from the bytes received first,
// each direction charged per megabyte started, the traffic cost joining the budget, and the
// cap's thresholds, hang-up and month scope.
#include <gtest/gtest.h>
#include "program/tariff/limits.h"
#include "common/month_cost.h"

namespace {

// A megabyte is a decimal million bytes here, not 2^20; the 64-bit type keeps the products in the
// tables from overflowing.
const ULONGLONG kMb = 1000000;

// Costs are whole millionths of the currency unit. Rounding up comes after the included megabytes
// are taken off: with 3 MB received, 2 MB and one byte sent and 4 included, the received bytes are
// covered, one included megabyte is left for the sent ones, and the remaining 1000001 bytes count
// as two, 2 * 10000 = 20000. The last row expects the largest 64-bit value, a ceiling in place of
// a wrapped product.
TEST(TrafficPrice, IncludedMegabytesAndRounding)
{
    struct Case {
        const char* Name;
        ULONGLONG Rx, Tx;
        DWORD RxPrice, TxPrice, Included;
        ULONGLONG Cost;
    } cases[] = {
        {"free", 50 * kMb, 50 * kMb, 0, 0, 0, 0},
        {"one byte starts a megabyte", 1, 0, 250000, 0, 0, 250000},
        {"a whole megabyte", kMb, 0, 250000, 0, 0, 250000},
        {"one byte past it starts the next", kMb + 1, 0, 250000, 0, 0, 500000},
        {"each direction at its price", 3 * kMb, 2 * kMb, 100000, 10000, 0, 320000},
        {"sent only", 3 * kMb, 2 * kMb, 0, 10000, 0, 20000},
        {"included covers everything", 3 * kMb, 2 * kMb, 100000, 100000, 5, 0},
        {"included taken from received first", 3 * kMb, 2 * kMb, 100000, 10000, 4, 10000},
        {"included past received, then sent", 3 * kMb, 2 * kMb + 1, 100000, 10000, 4, 20000},
        {"one byte past the included", 5 * kMb + 1, 0, 100000, 0, 5, 100000},
        {"no wrap at the largest price", ~0ull / 2, ~0ull / 2, MAX_TRAFFIC_PRICE, MAX_TRAFFIC_PRICE, 0, ~0ull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // The last two fields, the cap and its action, stay zero because only the price is tested
        // here.
        TrafficLimits p = {sizeof p, c.RxPrice, c.TxPrice, c.Included, 0, 0};
        EXPECT_EQ(c.Cost, TrafficCostOf(c.Rx, c.Tx, &p));
    }
}

TEST(TrafficPrice, JoinsTheMonthsCostAndTheBudget)
{
    ConnectionEntry e = {};
    e.MonthCost = 60000000;   // 60.000000 of time
    TrafficLimits p = {sizeof p, 1000000, 1000000, 10, 0, 0};
    // 15 MB received less the 10 included leaves 5, and the 4 sent make 9.
    MonthTraffic t = {15 * kMb, 4 * kMb, &p};   // 9 MB past the included at 1.000000
    EXPECT_EQ(69000000ull, MonthCostWithTraffic(&e, &t));
    EXPECT_EQ(60000000ull, MonthCostWithTraffic(&e, NULL)) << "no traffic reported";
    // 80 % of 86250000 is exactly 69000000, so the warning is reached with the traffic and missed
    // with the 60000000 of time alone.
    EntryLimits l = {86250000, BUDGET_HANG_UP, 0, 0};
    EXPECT_EQ(0u, ReachedLimits(&e, &l));
    EXPECT_EQ((DWORD)LIMIT_BUDGET_80, ReachedLimits(&e, &l, &t));
    // Now the budget equals the combined cost: reaching it is enough to block, it need not be
    // exceeded.
    l.MonthBudget = 69000000;
    EXPECT_FALSE(BudgetBlocks(&e, &l, 0));
    EXPECT_TRUE(BudgetBlocks(&e, &l, 0, &t));
    EXPECT_TRUE(DecideLimitStep(&e, &l, 0, &t).HangUp);
    // A traffic cost at its ceiling with the time's cost beside it stays at the ceiling, past every
    // budget, rather than wrapping round to a small amount.
    TrafficLimits dearest = {sizeof dearest, MAX_TRAFFIC_PRICE, MAX_TRAFFIC_PRICE, 0, 0, 0};
    MonthTraffic most = {~0ull / 2, ~0ull / 2, &dearest};
    EXPECT_EQ(~0ull, MonthCostWithTraffic(&e, &most));
    l.MonthBudget = MAX_MONTH_BUDGET;
    EXPECT_TRUE(BudgetBlocks(&e, &l, 0, &most));
}

TEST(TrafficCap, ThresholdsOncePerMonthAndTheHangUp)
{
    // The cap compares the bytes of both directions together, so 50 MB and 30 MB reach 80 % of
    // 100. Warned holds the bits already reported; they silence a repeated warning but not the
    // hang-up, which only LIMIT_DIAL_ANYWAY or the warn-only action prevents. In the last row five
    // times the bytes is 2^64 + 4, which wraps to 4 and would look like almost no traffic.
    struct Case {
        const char* Name;
        ULONGLONG Rx, Tx;
        DWORD Cap, Action, Warned;
        DWORD Warn;
        BOOL HangUp;
    } cases[] = {
        {"no cap", 900 * kMb, 900 * kMb, 0, BUDGET_HANG_UP, 0, 0, FALSE},
        {"just under 80 %", 80 * kMb - 1, 0, 100, BUDGET_HANG_UP, 0, 0, FALSE},
        {"80 % of both directions", 50 * kMb, 30 * kMb, 100, BUDGET_HANG_UP, 0, LIMIT_TRAFFIC_80, FALSE},
        {"80 % warned already", 90 * kMb, 0, 100, BUDGET_HANG_UP, LIMIT_TRAFFIC_80, 0, FALSE},
        {"just under the cap", 100 * kMb - 1, 0, 100, BUDGET_HANG_UP, LIMIT_TRAFFIC_80, 0, FALSE},
        {"the cap hangs up", 60 * kMb, 40 * kMb, 100, BUDGET_HANG_UP, LIMIT_TRAFFIC_80, LIMIT_TRAFFIC_FULL, TRUE},
        {"both at once", 100 * kMb, 0, 100, BUDGET_HANG_UP, 0, LIMIT_TRAFFIC_80 | LIMIT_TRAFFIC_FULL, TRUE},
        {"warned of the cap, still hangs up", 100 * kMb, 0, 100, BUDGET_HANG_UP,
         LIMIT_TRAFFIC_80 | LIMIT_TRAFFIC_FULL, 0, TRUE},
        {"warn only", 100 * kMb, 0, 100, BUDGET_WARN_ONLY, 0, LIMIT_TRAFFIC_80 | LIMIT_TRAFFIC_FULL, FALSE},
        {"dialing anyway", 100 * kMb, 0, 100, BUDGET_HANG_UP, LIMIT_DIAL_ANYWAY,
         LIMIT_TRAFFIC_80 | LIMIT_TRAFFIC_FULL, FALSE},
        {"the largest cap", ~0ull / 4, 0, MAX_TRAFFIC_MB, BUDGET_HANG_UP, 0, LIMIT_TRAFFIC_80 | LIMIT_TRAFFIC_FULL, TRUE},
        {"five times the bytes past 2^64", 0x3333333333333334ull, 0, MAX_TRAFFIC_MB, BUDGET_HANG_UP, 0,
         LIMIT_TRAFFIC_80 | LIMIT_TRAFFIC_FULL, TRUE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ConnectionEntry e = {};
        // No money budget is set, so every bit in the step comes from the traffic cap.
        EntryLimits l = {};
        TrafficLimits p = {sizeof p, 0, 0, 0, c.Cap, c.Action};
        MonthTraffic t = {c.Rx, c.Tx, &p};
        LimitStep step = DecideLimitStep(&e, &l, c.Warned, &t);
        EXPECT_EQ(c.Warn, step.Warn);
        EXPECT_EQ(c.HangUp, step.HangUp);
        // The check before dialing must agree with the hang-up decision in each row, or a line
        // could be dialed only to be dropped again.
        EXPECT_EQ(c.HangUp, CapBlocks(&t, c.Warned));
    }
    // The cap's bits are kept with the month's state like the budget's: a new month warns afresh.
    DWORD state = MakeLimitState(LIMIT_TRAFFIC_80 | LIMIT_TRAFFIC_FULL, 5, 2026);
    EXPECT_EQ((DWORD)(LIMIT_TRAFFIC_80 | LIMIT_TRAFFIC_FULL), LimitStateBits(state, 5, 2026));
    // The state carries its month, so asking for June finds none of May's bits.
    EXPECT_EQ(0u, LimitStateBits(state, 6, 2026));
    EXPECT_EQ((DWORD)LIMIT_TRAFFIC_FULL, MostSevereLimit(LIMIT_TRAFFIC_BITS | LIMIT_FREE_LEAD));
    // With both limits full, the budget is the one reported.
    EXPECT_EQ((DWORD)LIMIT_BUDGET_FULL, MostSevereLimit(LIMIT_BUDGET_FULL | LIMIT_TRAFFIC_FULL));
}

}  // namespace
