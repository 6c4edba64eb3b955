// The settings dialog's preview of the month's cost (ComputePeriodCosts) against the program's
// accounting: after every accounting step, in every cost mode, the preview for the record equals
// the cost the program keeps, so applying a tariff never makes the amount jump by itself.
#include "tariff_fixture.h"
#include "common/period_costs.h"

namespace {

struct RuleCase {
    const char* name;
    DWORD mode, fromTo, allowance, freeStart, freeEnd;
};

const DWORD kHour = 3600000;
const RuleCase kRuleCases[] = {
    {"Allowance", 0, 0, 2 * kHour + 30000, 0, 0},
    {"FreeInterval", 0, 1, 100 * kHour, 0, 7 * kHour},
    {"FreeIntervalAcrossMidnight", 0, 1, 0, 22 * kHour, 6 * kHour},
    {"WithinTheFee", 1, 0, 100 * kHour, 0, 0},
    {"OtherModeTwo", 2, 0, 100 * kHour, 0, 0},
    {"OtherModeWithInterval", 5, 1, 100 * kHour, 0, 7 * kHour},
};

class MonthCostRule : public TariffTest {};

TEST_F(MonthCostRule, PreviewEqualsTheProgramsCostAfterEveryStep)
{
    for (const RuleCase& c : kRuleCases) {
        SCOPED_TRACE(c.name);
        ConnectionEntry* e = AddConnection(c.name);
        LONG index = EntryCount() - 1;
        StartClock(2024, 3, 5, 12, 0, 0);
        e->HoursForMinimumRate = c.mode;
        e->FreeHoursFromTo = c.fromTo;
        e->FreeHours = c.allowance;
        e->StartFreeHours = c.freeStart;
        e->EndFreeHours = c.freeEnd;
        e->MinimumRate = 100;
        e->DayRate = 278;
        e->NightRate = 139;
        e->EnableNightRate = 1;
        e->StartDayRate = 8 * kHour;
        e->EndDayRate = 20 * kHour;
        e->DayCounter = 2 * kHour;   // charged earlier in the month
        // Steps of ten minutes through a whole day, in and out of the free and night intervals.
        for (DWORD t = 0; t < 24 * kHour; t += 600000) {
            AdvanceSimulatedClock(600000);
            e->AccountedTick = CurrentTick() - 600000;
            AccountElapsed(index, CurrentTick(), t);
            ConnectionEntry preview = *e;
            preview.MonthCost = 0;
            ComputePeriodCosts(e, &preview, NULL);
            ASSERT_EQ(e->MonthCost, preview.MonthCost) << "at " << t / 60000 << " min";
        }
        EXPECT_GT(e->MonthCost, 0u);
    }
}

}
