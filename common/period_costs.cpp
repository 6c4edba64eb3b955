// Cost figures of the settings dialog; see period_costs.h.
#include "common/period_costs.h"

static DWORD Saturate(ULONGLONG value)
{
    return value > 0xFFFFFFFFull ? 0xFFFFFFFFu : (DWORD)value;
}

static ULONGLONG Cost(DWORD counter, DWORD rate)
{
    return (ULONGLONG)(counter / 1000) * rate;
}

static PeriodFigures Figures(DWORD day, DWORD night, DWORD weekend, const ConnectionEntry* t)
{
    ULONGLONG d = Cost(day, t->DayRate), n = Cost(night, t->NightRate), w = Cost(weekend, t->WeekendRate);
    PeriodFigures f = {Saturate(d), Saturate(n), Saturate(w), Saturate(d + n + w)};
    return f;
}

static ULONGLONG Charged(DWORD counter, DWORD freeUsed, DWORD rate)
{
    return counter > freeUsed ? Cost(counter - freeUsed, rate) : 0;
}

void ComputePeriodCosts(const ConnectionEntry* c, ConnectionEntry* t, PeriodCosts* costs)
{
    PeriodCosts p;
    p.Today = Figures(c->TodayDayCounter, c->TodayNightCounter, c->TodayWeekendCounter, t);
    p.Week = Figures(c->WeekDayCounter, c->WeekNightCounter, c->WeekWeekendCounter, t);
    p.Month = Figures(c->DayCounter, c->NightCounter, c->WeekendCounter, t);
    ULONGLONG fee = (ULONGLONG)t->MinimumRate * 3600;
    ULONGLONG monthTotal = Cost(c->DayCounter, t->DayRate) + Cost(c->NightCounter, t->NightRate) +
                           Cost(c->WeekendCounter, t->WeekendRate);
    ULONGLONG used = (ULONGLONG)c->DayCounter + c->NightCounter + c->WeekendCounter;
    ULONGLONG payable;
    if (t->HoursForMinimumRate)
        payable = monthTotal / 3600 > t->MinimumRate ? monthTotal : fee;
    else if (t->FreeHours >= used)
        payable = fee;
    else
        payable = fee + Charged(c->DayCounter, t->DayFreeHours, t->DayRate) +
                  Charged(c->NightCounter, t->NightFreeHours, t->NightRate) +
                  Charged(c->WeekendCounter, t->WeekendFreeHours, t->WeekendRate);
    t->MonthCost = Saturate(payable);
    if (costs)
        *costs = p;
}
