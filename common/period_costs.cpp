// Cost figures of the settings dialog; see period_costs.h.
#include "common/period_costs.h"
#include "common/month_cost.h"

// Turns the day, night and weekend counters of three periods into costs, then stores the month's
// amount payable in the tariff record. Figures adds the 64-bit costs before limiting them, so a
// total does not inherit the cut of its parts.
static DWORD Saturate(ULONGLONG value)
{
    return value > 0xFFFFFFFFull ? 0xFFFFFFFFu : (DWORD)value;
}

static ULONGLONG Cost(DWORD counter, DWORD rate)
{
    // Dividing first drops the unfinished thousand: a counter of 1999 at rate 5 costs 5.
    return (ULONGLONG)(counter / 1000) * rate;
}

static PeriodFigures Figures(DWORD day, DWORD night, DWORD weekend, const ConnectionEntry* t)
{
    ULONGLONG d = Cost(day, t->DayRate), n = Cost(night, t->NightRate), w = Cost(weekend, t->WeekendRate);
    PeriodFigures f = {Saturate(d), Saturate(n), Saturate(w), Saturate(d + n + w)};
    return f;
}

void ComputePeriodCosts(const ConnectionEntry* c, ConnectionEntry* t, PeriodCosts* costs)
{
    PeriodCosts p;
    p.Today = Figures(c->TodayDayCounter, c->TodayNightCounter, c->TodayWeekendCounter, t);
    p.Week = Figures(c->WeekDayCounter, c->WeekNightCounter, c->WeekWeekendCounter, t);
    p.Month = Figures(c->DayCounter, c->NightCounter, c->WeekendCounter, t);
    // Runs even when costs is null, so a caller can ask for the payable amount alone.
    t->MonthCost = MonthCostOf(c, t);
    if (costs)
        *costs = p;
}
