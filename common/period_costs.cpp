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

static WidePeriodFigures Figures(DWORD day, DWORD night, DWORD weekend, const ConnectionEntry* t)
{
    ULONGLONG d = Cost(day, t->DayRate), n = Cost(night, t->NightRate), w = Cost(weekend, t->WeekendRate);
    WidePeriodFigures f = {d, n, w, d + n + w};
    return f;
}

static PeriodFigures Narrowed(const WidePeriodFigures& f)
{
    PeriodFigures n = {Saturate(f.Day), Saturate(f.Night), Saturate(f.Weekend), Saturate(f.Total)};
    return n;
}

void WidePeriodCostsOf(const ConnectionEntry* c, const ConnectionEntry* t, WidePeriodCosts* costs)
{
    costs->Today = Figures(c->TodayDayCounter, c->TodayNightCounter, c->TodayWeekendCounter, t);
    costs->Week = Figures(c->WeekDayCounter, c->WeekNightCounter, c->WeekWeekendCounter, t);
    costs->Month = Figures(c->DayCounter, c->NightCounter, c->WeekendCounter, t);
}

void ComputePeriodCosts(const ConnectionEntry* c, ConnectionEntry* t, PeriodCosts* costs)
{
    WidePeriodCosts wide;
    WidePeriodCostsOf(c, t, &wide);
    PeriodCosts p = {Narrowed(wide.Today), Narrowed(wide.Week), Narrowed(wide.Month)};
    t->MonthCost = MonthCostOf(c, t);
    if (costs)
        *costs = p;
}
