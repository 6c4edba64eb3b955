// The month-cost rule shared by the program and the settings dialog; see month_cost.h.
#include "common/month_cost.h"

static DWORD Saturate(ULONGLONG value)
{
    return value > 0xFFFFFFFFull ? 0xFFFFFFFFu : (DWORD)value;
}

static ULONGLONG Charged(DWORD counter, DWORD freeUsed, DWORD rate)
{
    // Free time never exceeds its counter; a pair that says otherwise charges nothing rather
    // than an unsigned wrap-around.
    return counter > freeUsed ? (ULONGLONG)((counter - freeUsed) / 1000) * rate : 0;
}

ULONGLONG WideMonthCostOf(const ConnectionEntry* c, const ConnectionEntry* t)
{
    ULONGLONG fee = (ULONGLONG)t->MinimumRate * 3600;
    ULONGLONG charged = Charged(c->DayCounter, t->DayFreeHours, t->DayRate) +
                        Charged(c->NightCounter, t->NightFreeHours, t->NightRate) +
                        Charged(c->WeekendCounter, t->WeekendFreeHours, t->WeekendRate);
    if (t->HoursForMinimumRate == 1)
        // Compared in whole rate units: usage above the fee by less than 3600 is still the fee.
        return charged / 3600 > t->MinimumRate ? charged : fee;
    ULONGLONG used = (ULONGLONG)c->DayCounter + c->NightCounter + c->WeekendCounter;
    if (t->HoursForMinimumRate == 0 && !t->FreeHoursFromTo && t->FreeHours >= used)
        return fee;
    return fee + charged;
}

DWORD MonthCostOf(const ConnectionEntry* c, const ConnectionEntry* t)
{
    return Saturate(WideMonthCostOf(c, t));
}

ULONGLONG EntryMonthCost(const ConnectionEntry* e)
{
    // Below the ceiling the kept field is exact (it is what the accounting last set, which at
    // the month's start, before the first step, is 0 rather than the fee); at the ceiling the
    // counters give the amount the field could not hold, and never less than the field.
    if (e->MonthCost < 0xFFFFFFFFu)
        return e->MonthCost;
    ULONGLONG wide = WideMonthCostOf(e, e);
    return wide > e->MonthCost ? wide : e->MonthCost;
}

ULONGLONG SaturatingSum(ULONGLONG a, ULONGLONG b)
{
    return a > ~0ull - b ? ~0ull : a + b;
}

static ULONGLONG StartedMegabytes(ULONGLONG bytes)
{
    return bytes / TRAFFIC_BYTES_PER_MB + (bytes % TRAFFIC_BYTES_PER_MB != 0);
}

static ULONGLONG Priced(ULONGLONG megabytes, DWORD price)
{
    return price && megabytes > ~0ull / price ? ~0ull : megabytes * price;
}

ULONGLONG TrafficCostOf(ULONGLONG rx, ULONGLONG tx, const TrafficLimits* p)
{
    ULONGLONG included = (ULONGLONG)p->IncludedMb * TRAFFIC_BYTES_PER_MB;
    ULONGLONG fromRx = rx < included ? rx : included;
    included -= fromRx;
    ULONGLONG fromTx = tx < included ? tx : included;
    ULONGLONG rxCost = Priced(StartedMegabytes(rx - fromRx), p->RxPrice);
    ULONGLONG txCost = Priced(StartedMegabytes(tx - fromTx), p->TxPrice);
    return SaturatingSum(rxCost, txCost);
}

ULONGLONG WithTrafficCost(ULONGLONG cost, ULONGLONG rx, ULONGLONG tx, const TrafficLimits* prices)
{
    if (!prices)
        return cost;
    return SaturatingSum(cost, TrafficCostOf(rx, tx, prices));
}
