// The settings dialog's cost figures and the shared month-cost rule: per-period figures of today,
// the week and the month, the amount payable in every cost mode, and no wrap-around for counters
// and rates at the top of their range.
#include <gtest/gtest.h>
#include <string.h>
#include "common/month_cost.h"
#include "common/period_costs.h"

namespace {

const DWORD kHour = 3600000;
const DWORD kFee = 1000 * 3600;   // MinimumRate 1000

TEST(PeriodCosts, FiguresAreWholeSecondsTimesTheRateWithoutFreeTimeOrFee)
{
    ConnectionEntry e = {};
    e.DayRate = 278;
    e.NightRate = 139;
    e.WeekendRate = 100;
    e.MinimumRate = 1000;
    e.FreeHours = 10 * kHour;
    e.DayFreeHours = kHour;   // free time used does not lower the figures
    e.TodayDayCounter = kHour;
    e.TodayNightCounter = 1999;   // one whole second
    e.TodayWeekendCounter = 999;  // none
    e.WeekDayCounter = 2 * kHour;
    e.WeekNightCounter = 3000;
    e.WeekWeekendCounter = 4000;
    e.DayCounter = 3 * kHour;
    e.NightCounter = 5000;
    e.WeekendCounter = 6000;
    PeriodCosts p;
    memset(&p, 0xAB, sizeof p);
    ComputePeriodCosts(&e, &e, &p);
    EXPECT_EQ(3600u * 278, p.Today.Day);
    EXPECT_EQ(139u, p.Today.Night);
    EXPECT_EQ(0u, p.Today.Weekend);
    EXPECT_EQ(3600u * 278 + 139, p.Today.Total);
    EXPECT_EQ(7200u * 278, p.Week.Day);
    EXPECT_EQ(3u * 139, p.Week.Night);
    EXPECT_EQ(400u, p.Week.Weekend);
    EXPECT_EQ(7200u * 278 + 417 + 400, p.Week.Total);
    EXPECT_EQ(10800u * 278, p.Month.Day);
    EXPECT_EQ(5u * 139, p.Month.Night);
    EXPECT_EQ(600u, p.Month.Weekend);
    EXPECT_EQ(10800u * 278 + 695 + 600, p.Month.Total);
    EXPECT_EQ(kFee, e.MonthCost);   // within the allowance: the fee

    ComputePeriodCosts(&e, &e, NULL);   // the table is optional
    EXPECT_EQ(kFee, e.MonthCost);
}

TEST(PeriodCosts, NothingWrapsAtTheTopOfTheRange)
{
    ConnectionEntry e = {};
    e.DayRate = e.NightRate = e.WeekendRate = 0xFFFFFFFF;
    e.TodayDayCounter = e.WeekNightCounter = e.DayCounter = 0xFFFFFFFF;
    e.MinimumRate = 0xFFFFFFFF;
    PeriodCosts p;
    ComputePeriodCosts(&e, &e, &p);
    EXPECT_EQ(0xFFFFFFFFu, p.Today.Day);
    EXPECT_EQ(0xFFFFFFFFu, p.Today.Total);
    EXPECT_EQ(0xFFFFFFFFu, p.Week.Night);
    EXPECT_EQ(0xFFFFFFFFu, p.Month.Total);
    EXPECT_EQ(0xFFFFFFFFu, e.MonthCost);

    // Three periods that each fit but whose sum does not: 32 bits would show 1.70.
    ConnectionEntry f = {};
    f.DayRate = f.NightRate = f.WeekendRate = 2000000;
    f.DayCounter = f.NightCounter = f.WeekendCounter = 1000000;   // 1000 s, 2000.00 each
    ComputePeriodCosts(&f, &f, &p);
    EXPECT_EQ(2000000000u, p.Month.Day);
    EXPECT_EQ(0xFFFFFFFFu, p.Month.Total);
    EXPECT_EQ(0xFFFFFFFFu, f.MonthCost);
    f.HoursForMinimumRate = 1;
    ComputePeriodCosts(&f, &f, &p);
    EXPECT_EQ(0xFFFFFFFFu, f.MonthCost);
}

// One tariff and its counters, and the amount payable the program keeps for them.
struct MonthCase {
    const char* name;
    DWORD mode, fromTo, allowance;
    DWORD day, night, weekend;            // month counters
    DWORD dayFree, nightFree, weekendFree; // free time used
    DWORD expected;
};

const DWORD kDayCost = 278, kNightCost = 139, kWeekendCost = 100;   // the rates, per second
const MonthCase kMonthCases[] = {
    {"AllowanceNotUsedUp", 0, 0, 10 * kHour, 6 * kHour, 4 * kHour, 0, 6 * kHour, 4 * kHour, 0, kFee},
    {"AllowanceUsedUpChargesTimeAboveTheFreeTime", 0, 0, 5 * kHour, 4 * kHour, 2 * kHour, 10000,
     4 * kHour, kHour, 0, kFee + 3600 * kNightCost + 10 * kWeekendCost},
    // The free interval: what was counted as free stays free, whatever the allowance says.
    {"FreeIntervalChargesTheTimeOutsideIt", 0, 1, 100 * kHour, 2 * kHour, 3 * kHour, 0, 0,
     3 * kHour, 0, kFee + 7200 * kDayCost},
    {"FreeIntervalAllFree", 0, 1, 0, 0, kHour, 0, 0, kHour, 0, kFee},
    // Cost mode 1: the charged usage (free time used earlier in the month stays free) against
    // the fee in whole rate units.
    {"WithinTheFeeBelow", 1, 0, 0, kHour, 0, 0, 0, 0, 0, kFee},
    {"WithinTheFeeFreeTimeStaysFree", 1, 0, 0, 20 * kHour, 0, 0, 10 * kHour, 0, 0,
     36000 * kDayCost},
    {"WithinTheFeeFreeTimeSubtracted", 1, 0, 0, 4 * kHour, 0, 0, 1 * kHour, 0, 0, kFee},
    // Any other mode: no time is free, the fee plus everything not yet counted free.
    {"OtherModeChargesDespiteTheAllowance", 2, 0, 100 * kHour, kHour, 0, 0, 0, 0, 0,
     kFee + 3600 * kDayCost},
    {"OtherModeFromToSet", 7, 1, 100 * kHour, 0, kHour, 0, 0, 0, 0, kFee + 3600 * kNightCost},
    {"FreeTimeAboveItsCounterChargesNothing", 0, 0, 0, 1000, 0, 0, 5000, 0, 0, kFee},
};

TEST(PeriodCosts, AmountPayableFollowsTheCostMode)
{
    for (const MonthCase& c : kMonthCases) {
        SCOPED_TRACE(c.name);
        ConnectionEntry e = {};
        e.MinimumRate = 1000;
        e.DayRate = kDayCost;
        e.NightRate = kNightCost;
        e.WeekendRate = kWeekendCost;
        e.HoursForMinimumRate = c.mode;
        e.FreeHoursFromTo = c.fromTo;
        e.FreeHours = c.allowance;
        e.DayCounter = c.day;
        e.NightCounter = c.night;
        e.WeekendCounter = c.weekend;
        e.DayFreeHours = c.dayFree;
        e.NightFreeHours = c.nightFree;
        e.WeekendFreeHours = c.weekendFree;
        e.MonthCost = 12345;   // never carried forward
        EXPECT_EQ(c.expected, MonthCostOf(&e, &e));
        ComputePeriodCosts(&e, &e, NULL);
        EXPECT_EQ(c.expected, e.MonthCost);
    }
}

TEST(PeriodCosts, CountersComeFromOneRecordAndTheTariffWithItsFreeTimeFromTheOther)
{
    ConnectionEntry live = {}, tariff = {};
    live.DayCounter = 3 * kHour;
    live.DayFreeHours = 3 * kHour;   // the live record's free time is not the tariff's
    live.DayRate = 1;
    live.MinimumRate = 1;
    tariff.DayRate = 278;
    tariff.MinimumRate = 1000;
    tariff.FreeHours = 2 * kHour;
    tariff.DayFreeHours = 2 * kHour;
    tariff.DayCounter = 0;           // the tariff record's own counters are not used
    ComputePeriodCosts(&live, &tariff, NULL);
    EXPECT_EQ(kFee + 3600u * 278, tariff.MonthCost);
    EXPECT_EQ(0u, live.MonthCost);
}


// A month's cost with its traffic: the time's cost as it is without prices, else the two added,
// stopping at the largest 64-bit amount rather than wrapping to a small one.
TEST(PeriodCosts, TrafficJoinsTheMonthsCostWithoutAWrap)
{
    const ULONGLONG kMb = 1000000;
    const TrafficLimits prices = {sizeof prices, 1000000, 500000, 1, 0, 0};   // 2 MB received past 1 included: 2.00
    const struct { ULONGLONG Cost, Rx, Tx; const TrafficLimits* Prices; ULONGLONG With; } cases[] = {
        {7000000, 3 * kMb, 0, NULL, 7000000},
        {7000000, 3 * kMb, 0, &prices, 9000000},
        {7000000, 3 * kMb, 1, &prices, 9500000},
        {0, 0, 0, &prices, 0},
        {~0ull - 2000000, 3 * kMb, 0, &prices, ~0ull},   // exactly the largest
        {~0ull - 10, 3 * kMb, 0, &prices, ~0ull},
        {5, ~0ull, ~0ull, &prices, ~0ull},
        {~0ull, ~0ull, ~0ull, NULL, ~0ull},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.With, WithTrafficCost(c.Cost, c.Rx, c.Tx, c.Prices)) << c.Cost << " " << c.Rx << " " << c.Tx;
}

}
