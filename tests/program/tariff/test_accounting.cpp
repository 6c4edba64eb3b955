// Tariff accounting: period choice, counters, free time, the cost modes, the cost of a call, the
// rounding at hang-up, the limit of a 32-bit cost and the periodic store of the counters.
#include "tariff_fixture.h"
#include "program/shell/shell_view.h"
#include <algorithm>
#include <map>
#include <string>

namespace {

class Accounting : public TariffTest {
protected:
    ConnectionEntry* e = nullptr;
    void SetUp() override
    {
        TariffTest::SetUp();
        e = AddConnection("Line");
        StartClock(2024, 3, 5, 12, 0, 0);   // a Tuesday
    }
    // One step of `ms` ending at time of day t.
    void Step(DWORD t, DWORD ms = 1000)
    {
        AdvanceSimulatedClock(ms);
        e->AccountedTick = CurrentTick() - ms;
        AccountElapsed(0, CurrentTick(), t);
    }
};

struct PeriodCase {
    const char* name;
    DWORD nightOn, weekendOn, start, end, weekday, t;
    int period;   // 0 day, 1 night, 2 weekend
};

#define H(h, m, s, ms) (((h) * 3600u + (m) * 60u + (s)) * 1000u + (ms))
const PeriodCase kPeriodCases[] = {
    {"BeforeDayStart", 1, 0, H(8, 0, 0, 0), H(20, 0, 0, 0), 2, H(7, 59, 59, 0), 1},
    {"Noon", 1, 0, H(8, 0, 0, 0), H(20, 0, 0, 0), 2, H(12, 0, 0, 0), 0},
    {"ExactDayStartIsNight", 1, 0, H(8, 0, 0, 0), H(20, 0, 0, 0), 2, H(8, 0, 0, 0), 1},
    {"JustAfterDayStart", 1, 0, H(8, 0, 0, 0), H(20, 0, 0, 0), 2, H(8, 0, 0, 1), 0},
    {"ExactDayEndIsNight", 1, 0, H(8, 0, 0, 0), H(20, 0, 0, 0), 2, H(20, 0, 0, 0), 1},
    {"JustBeforeDayEnd", 1, 0, H(8, 0, 0, 0), H(20, 0, 0, 0), 2, H(19, 59, 59, 999), 0},
    {"AcrossMidnightLate", 1, 0, H(22, 0, 0, 0), H(6, 0, 0, 0), 2, H(23, 0, 0, 0), 0},
    {"AcrossMidnightEarly", 1, 0, H(22, 0, 0, 0), H(6, 0, 0, 0), 2, H(5, 0, 0, 0), 0},
    {"AcrossMidnightNoon", 1, 0, H(22, 0, 0, 0), H(6, 0, 0, 0), 2, H(12, 0, 0, 0), 1},
    {"AcrossMidnightStart", 1, 0, H(22, 0, 0, 0), H(6, 0, 0, 0), 2, H(22, 0, 0, 0), 1},
    {"EqualEndsAnyHour", 1, 0, H(9, 0, 0, 0), H(9, 0, 0, 0), 2, H(3, 0, 0, 0), 0},
    {"EqualEndsExactStart", 1, 0, H(9, 0, 0, 0), H(9, 0, 0, 0), 2, H(9, 0, 0, 0), 1},
    {"NightOff", 0, 0, H(8, 0, 0, 0), H(20, 0, 0, 0), 2, H(3, 0, 0, 0), 0},
    {"SaturdayWeekend", 1, 1, H(8, 0, 0, 0), H(20, 0, 0, 0), 6, H(12, 0, 0, 0), 2},
    {"SundayNightWeekend", 1, 1, H(8, 0, 0, 0), H(20, 0, 0, 0), 0, H(3, 0, 0, 0), 2},
    {"SaturdayWeekendOffDay", 1, 0, H(8, 0, 0, 0), H(20, 0, 0, 0), 6, H(12, 0, 0, 0), 0},
    {"SaturdayWeekendOffNight", 1, 0, H(8, 0, 0, 0), H(20, 0, 0, 0), 6, H(21, 0, 0, 0), 1},
    {"FridayWithWeekendOn", 1, 1, H(8, 0, 0, 0), H(20, 0, 0, 0), 5, H(21, 0, 0, 0), 1},
    {"WeekendFlagNotOne", 1, 2, H(8, 0, 0, 0), H(20, 0, 0, 0), 6, H(12, 0, 0, 0), 0},
};

TEST_F(Accounting, EveryStepGoesWhollyIntoItsPeriod)
{
    for (const PeriodCase& c : kPeriodCases) {
        SCOPED_TRACE(c.name);
        DWORD* month[] = {&e->DayCounter, &e->NightCounter, &e->WeekendCounter};
        DWORD* today[] = {&e->TodayDayCounter, &e->TodayNightCounter, &e->TodayWeekendCounter};
        DWORD* week[] = {&e->WeekDayCounter, &e->WeekNightCounter, &e->WeekWeekendCounter};
        for (int p = 0; p < 3; p++)
            *month[p] = *today[p] = *week[p] = 0;
        e->EnableNightRate = c.nightOn;
        e->EnableWeekendRate = c.weekendOn;
        e->StartDayRate = c.start;
        e->EndDayRate = c.end;
        g_Options.CurrentDayOfWeek = c.weekday;
        Step(c.t, 1234);
        for (int p = 0; p < 3; p++) {
            DWORD expected = p == c.period ? 1234u : 0u;
            EXPECT_EQ(expected, *month[p]) << "period " << p;
            EXPECT_EQ(expected, *today[p]) << "period " << p;
            EXPECT_EQ(expected, *week[p]) << "period " << p;
        }
        EXPECT_EQ(CurrentTick(), e->AccountedTick);
    }
}

TEST_F(Accounting, RowShowsTheCallLengthWithHoursModuloHundred)
{
    InstallShellView();   // the row's text is the shell's
    struct {
        DWORD elapsed;
        const char* text;
    } cases[] = {
        {0, "00:00:00"},
        {999, "00:00:00"},
        {Ms(1, 2, 3), "01:02:03"},
        {Ms(99, 59, 59, 999), "99:59:59"},
        {Ms(100, 0, 5), "00:00:05"},
        {Ms(1000, 0, 0) + 7000, "00:00:07"},
    };
    for (const auto& c : cases) {
        e->ConnectTick = CurrentTick() - c.elapsed;
        e->AccountedTick = CurrentTick();
        AccountElapsed(0, CurrentTick(), Ms(12, 0));
        g_View.ConnectionChanged(0, CHANGE_ELAPSED);
        EXPECT_STREQ(c.text, RowAt(0)->Value);
        EXPECT_EQ(8u, RowAt(0)->ValueLength);
    }
}

TEST_F(Accounting, MonthlyAllowanceIsFreeUpToItsLastMillisecond)
{
    e->FreeHours = Ms(10, 0);
    e->DayRate = 278;
    e->MinimumRate = 1000;   // fee 3.60
    e->DayCounter = Ms(9, 59, 59);
    e->DayFreeHours = Ms(9, 59, 59);

    Step(Ms(12, 0));   // the month total reaches 10:00:00 exactly
    EXPECT_EQ(Ms(10, 0), e->DayCounter);
    EXPECT_EQ(Ms(10, 0), e->DayFreeHours);
    EXPECT_EQ(3600000u, e->MonthCost);

    Step(Ms(12, 0, 1));   // charged: the fee and this second alone
    EXPECT_EQ(Ms(10, 0), e->DayFreeHours);
    EXPECT_EQ(3600000u + 278u, e->MonthCost);

    Step(Ms(12, 0, 2));
    EXPECT_EQ(3600000u + 2 * 278u, e->MonthCost);
}

TEST_F(Accounting, FreeIntervalKeepsWhatWasChargedEarlier)
{
    e->FreeHoursFromTo = 1;
    e->StartFreeHours = 0;
    e->EndFreeHours = Ms(7, 0);
    e->EnableNightRate = 1;
    e->StartDayRate = Ms(8, 0);
    e->EndDayRate = Ms(20, 0);
    e->DayRate = 278;
    e->NightRate = 139;
    e->MinimumRate = 1000;
    e->DayCounter = Ms(2, 0);   // two hours charged earlier in the month
    const DWORD before = 3600000u + 7200u * 278u;

    for (DWORD s = 1; s <= 30; s++) {
        Step(Ms(3, 0, s));
        EXPECT_EQ(before, e->MonthCost);
    }
    EXPECT_EQ(30000u, e->NightCounter);
    EXPECT_EQ(30000u, e->NightFreeHours);

    Step(Ms(7, 0, 1));   // outside the free interval: charged at the night rate
    EXPECT_EQ(before + 139u, e->MonthCost);
    EXPECT_EQ(30000u, e->NightFreeHours);
}

TEST_F(Accounting, CostModeOneChargesOnlyWhatExceedsTheFee)
{
    e->HoursForMinimumRate = 1;
    e->MinimumRate = 27778;   // fee 100.0008
    e->DayRate = 3600;        // 3600 millionths a second: the charge in rate units is seconds
    e->FreeHours = Ms(100, 0);   // no free time in this mode
    struct {
        DWORD seconds;
        DWORD cost;
    } cases[] = {
        {16667, 100000800u},   // 60.00 charged: the fee
        {27778, 100000800u},   // equal in whole rate units: still the fee
        {27779, 100004400u},   // above the fee: the charged amount
        {30000, 108000000u},
    };
    for (const auto& c : cases) {
        e->DayCounter = c.seconds * 1000 - 1000;
        Step(Ms(12, 0));
        EXPECT_EQ(c.cost, e->MonthCost) << c.seconds;
        EXPECT_EQ(0u, e->DayFreeHours);
    }
}

TEST_F(Accounting, OtherCostModesChargeEverySecondOnTopOfTheFee)
{
    e->HoursForMinimumRate = 2;
    e->FreeHours = Ms(100, 0);
    e->MinimumRate = 1000;
    e->DayRate = 278;
    Step(Ms(12, 0));
    Step(Ms(12, 0, 1));
    EXPECT_EQ(3600000u + 2 * 278u, e->MonthCost);
    EXPECT_EQ(0u, e->DayFreeHours);
}

TEST_F(Accounting, MonthCostIsRecomputedFromTheCounters)
{
    e->DayRate = 278;
    e->DayCounter = Ms(1, 0);
    e->MonthCost = 123456789;   // stale: never carried forward
    Step(Ms(12, 0));
    EXPECT_EQ(3601u * 278u, e->MonthCost);
    EXPECT_EQ(3601u * 278u, ChargedUsage(e));
}

TEST_F(Accounting, CostsBeyondThirtyTwoBitsSaturate)
{
    e->DayRate = 2000000;   // 7200.00 an hour
    e->DayCounter = Ms(0, 35, 46);
    Step(Ms(12, 0));   // 2147 s: 4294.00, still fits
    EXPECT_EQ(2147u * 2000000u, e->MonthCost);
    Step(Ms(12, 0, 1));   // 4296.00 would wrap to 1.03 in 32 bits
    EXPECT_EQ(0xFFFFFFFFu, e->MonthCost);
    EXPECT_EQ(0xFFFFFFFFu, ChargedUsage(e));
    Step(Ms(12, 0, 2), 3600000);   // an hour more: still the largest amount, not a wrapped one
    EXPECT_EQ(0xFFFFFFFFu, e->MonthCost);

    e->MinimumRate = 0xFFFFFFFF;
    EXPECT_EQ(0xFFFFFFFFu, MinimumFee(e));
    EXPECT_EQ(0xFFFFFFFFu, PeriodCost(0xFFFFFFFF, 0, 0xFFFFFFFF));
    // Free time above its counter (an edited store) charges nothing.
    EXPECT_EQ(0u, PeriodCost(1000, 5000, 278));
}

TEST_F(Accounting, LateStepAddsItsWholeGapAndAnOldTickAddsNothing)
{
    e->ConnectTick = CurrentTick();
    Step(Ms(12, 0, 7), 7000);
    EXPECT_EQ(7000u, e->DayCounter);
    AccountElapsed(0, CurrentTick() - 500, Ms(12, 0, 7));
    EXPECT_EQ(7000u, e->DayCounter);
}

TEST_F(Accounting, CallOfSixtyOneSecondsIsRoundedAndLoggedAsTwoMinutes)
{
    InstallShellView();   // the row's text is the shell's
    e->RoundSeconds = 1;
    e->LogRecords = 1;
    e->DayRate = 278;
    Connect(0);
    RunSeconds(61);
    HangUp(0);
    EXPECT_EQ(120000u, e->DayCounter);   // 59 s more in the period of the hang-up
    EXPECT_EQ(120000u, e->TodayDayCounter);
    EXPECT_EQ(120000u, e->AccountedTick - e->ConnectTick);
    EXPECT_EQ(CurrentTick(), e->AccountedTick);
    EXPECT_STREQ("00:02:00", RowAt(0)->Value);
    ASSERT_EQ(1u, g_Fake.Logs[0].size());
    const LogRecord& rec = g_Fake.Logs[0][0];
    EXPECT_EQ(120000u, rec.LogDuration);
    EXPECT_EQ(Ms(12, 1, 1), rec.LogTime);
    EXPECT_EQ(5u | 3u << 8 | 2024u << 16, rec.LogDate);
    EXPECT_EQ(120u * 278u, rec.LogCost);
    EXPECT_EQ(e->SessionCost, rec.LogCost);
}

TEST_F(Accounting, RoundingLeavesWholeMinutesAndUnroundedCallsAlone)
{
    struct {
        DWORD round, seconds, logged;
    } cases[] = {
        {1, 60, 60000}, {1, 119, 120000}, {1, 121, 180000}, {0, 61, 61000}, {2, 61, 61000},
    };
    for (const auto& c : cases) {
        ResetFakes();
        e->RoundSeconds = c.round;
        e->LogRecords = 1;
        Connect(0);
        RunSeconds(c.seconds);
        HangUp(0);
        ASSERT_EQ(1u, g_Fake.Logs[0].size());
        EXPECT_EQ(c.logged, g_Fake.Logs[0][0].LogDuration) << c.round << "/" << c.seconds;
    }
}

TEST_F(Accounting, NoLogRecordWithoutLogging)
{
    e->LogRecords = 0;
    Connect(0);
    RunSeconds(5);
    HangUp(0);
    EXPECT_TRUE(g_Fake.Logs[0].empty());
}

TEST_F(Accounting, MinimumFeeIsNeverChargedToOneCall)
{
    e->MinimumRate = 27778;   // fee 100.0008
    e->DayRate = 278;
    e->LogRecords = 1;
    ASSERT_EQ(0u, e->MonthCost);
    Connect(0);
    EXPECT_EQ(100000800u, e->SessionStartCost);
    EXPECT_EQ(0u, e->SessionCost);
    RunSeconds(600);
    HangUp(0);
    EXPECT_EQ(600u * 278u, e->SessionCost);
    EXPECT_EQ(100000800u + 600u * 278u, e->MonthCost);

    Connect(0);   // the second call starts from the month's cost so far
    EXPECT_EQ(e->MonthCost, e->SessionStartCost);
    RunSeconds(60);
    HangUp(0);
    EXPECT_EQ(60u * 278u, e->SessionCost);
    ASSERT_EQ(2u, g_Fake.Logs[0].size());
    EXPECT_EQ(600u * 278u, g_Fake.Logs[0][0].LogCost);
    EXPECT_EQ(60u * 278u, g_Fake.Logs[0][1].LogCost);
}

TEST_F(Accounting, CallAcrossTheMonthChangeKeepsItsWholeCost)
{
    StartClock(2024, 3, 31, 23, 50, 0);
    e->MinimumRate = 1000;
    e->DayRate = 278;
    e->NightRate = 278;
    e->DayCounter = Ms(40, 0);
    e->MonthCost = 3600000u + 144000u * 278u;   // the month's cost so far
    e->LogRecords = 1;
    Connect(0);
    RunSeconds(20 * 60);   // ten minutes in March, ten in April
    HangUp(0);
    ASSERT_EQ(1u, dateMessages.size());
    EXPECT_TRUE(dateMessages[0] & DATE_NEW_MONTH);
    EXPECT_EQ(1200u * 278u, e->SessionCost);
    EXPECT_EQ(1200u * 278u, g_Fake.Logs[0][0].LogCost);
    EXPECT_EQ(3600000u + 600u * 278u, e->MonthCost);
    EXPECT_EQ(Ms(40, 0) + 600000, g_Fake.PrevMonth[0].PrevDayCounter);
}

struct TariffEditCase {
    const char* name;
    void (*Apply)(ConnectionEntry* e);   // what Apply on the rates page does to the live record
    DWORD logged;                        // the call's cost
};

// The tariff edited while a line is up, ten hours into the month at 1.00 an hour: the call keeps
// what it cost so far, goes on at the new tariff, pays no fee raised meanwhile, and its cost
// never wraps round when the month's cost drops.
TEST_F(Accounting, TariffEditDuringACallKeepsTheCallsCost)
{
    const TariffEditCase cases[] = {
        {"RateLowered", [](ConnectionEntry* e) { e->DayRate = 139; e->MonthCost = ChargedUsage(e); },
         60 * 278 + 60 * 139},
        {"RateLoweredMonthCostLeft", [](ConnectionEntry* e) { e->DayRate = 139; }, 60 * 278 + 59 * 139},
        {"FreeHoursRaised", [](ConnectionEntry* e) { e->FreeHours = Ms(100, 0); e->MonthCost = 0; }, 60 * 278},
        {"WithinTheFee", [](ConnectionEntry* e) {
             e->HoursForMinimumRate = 1;
             e->MinimumRate = 27778;
             e->MonthCost = MinimumFee(e);
         }, 60 * 278},
        {"FeeRaised", [](ConnectionEntry* e) {
             e->MinimumRate = 27778;
             e->MonthCost = MinimumFee(e) + ChargedUsage(e);
         }, 120 * 278},
    };
    for (const TariffEditCase& c : cases) {
        SCOPED_TRACE(c.name);
        g_Fake.Logs.clear();
        e->DayRate = 278;
        e->MinimumRate = 0;
        e->HoursForMinimumRate = 0;
        e->FreeHours = 0;
        e->DayCounter = Ms(10, 0);
        e->DayFreeHours = 0;
        e->MonthCost = 36000u * 278u;
        e->LogRecords = 1;
        Connect(0);
        RunSeconds(60);
        c.Apply(e);
        RunSeconds(60);
        HangUp(0);
        EXPECT_EQ(c.logged, e->SessionCost);
        ASSERT_EQ(1u, g_Fake.Logs[0].size());
        EXPECT_EQ(c.logged, g_Fake.Logs[0][0].LogCost);
    }
}

TEST_F(Accounting, CountersOfConnectedLinesAreStoredAtLeastOnceAMinute)
{
    AddConnection("Idle");
    e->DayRate = 278;
    Connect(0);
    DWORD start = CurrentTick();
    DWORD lastSavedTotal = 0, worstLoss = 0;
    size_t seen = 0;
    for (int s = 0; s < 10 * 60; s++) {
        // Late ticks now and then, as a busy message queue makes them.
        RunSeconds(1, s % 17 == 0 ? 2500 : 1000);
        for (; seen < g_Fake.Saves.size(); seen++) {
            const SavedCounters& saved = g_Fake.Saves[seen];
            EXPECT_EQ(e, saved.Entry) << "only the connected line is stored";
            EXPECT_EQ(saved.Tick - start, saved.DayCounter) << "stored after the step";
            lastSavedTotal = saved.DayCounter;
        }
        DWORD loss = e->DayCounter - lastSavedTotal;
        if (loss > worstLoss)
            worstLoss = loss;
    }
    EXPECT_GE(g_Fake.Saves.size(), 10u);
    EXPECT_LE(worstLoss, 60000u) << "a kill at the worst moment loses this much";
    HangUp(0);
    size_t saves = g_Fake.Saves.size();
    RunSeconds(120);
    EXPECT_EQ(saves, g_Fake.Saves.size()) << "nothing stored while no line is up";
}

}  // namespace

// Many connections that came up in the same second: each is stored within every minute, yet
// the stores are spread, a few per pass, never all at once. Table: connections up; most stores
// one pass may make.
TEST_F(Accounting, StoresOfManyConnectedLinesAreSpreadOverThePasses)
{
    struct Case { int Lines; size_t MostPerPass; } cases[] = {{50, 1}, {120, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Lines);
        DynClear(&g_Connections);
        DynClear(&g_Rows);
        g_Fake.Saves.clear();
        RestartCounterSaves();
        std::map<const ConnectionEntry*, DWORD> lastStore;
        for (int i = 0; i < c.Lines; i++)
            AddConnection(("Line " + std::to_string(i)).c_str())->DayRate = 278;
        DWORD start = CurrentTick();
        for (int i = 0; i < c.Lines; i++) {
            Connect(i);
            lastStore[EntryAt(i)] = start;
        }
        size_t seen = 0, mostPerPass = 0;
        DWORD worstGap = 0;
        for (int s = 0; s < 5 * 60; s++) {
            RunSeconds(1);
            mostPerPass = std::max(mostPerPass, g_Fake.Saves.size() - seen);
            for (; seen < g_Fake.Saves.size(); seen++) {
                const SavedCounters& saved = g_Fake.Saves[seen];
                worstGap = std::max(worstGap, saved.Tick - lastStore[saved.Entry]);
                lastStore[saved.Entry] = saved.Tick;
            }
            for (auto& [entry, tick] : lastStore)
                worstGap = std::max(worstGap, CurrentTick() - tick);
        }
        EXPECT_LE(worstGap, 60000u) << "each line stored within every minute";
        EXPECT_LE(mostPerPass, c.MostPerPass);
        EXPECT_GE(g_Fake.Saves.size(), (size_t)c.Lines * 5) << "five minutes, every line";
    }
}
