// Tariff accounting: the day, night and weekend counters of a call, the free time, the month's cost recomputed from the counters at every step, the cost of a call,
// and the periodic store of the counters of connections that are online.
#include "program/tariff/accounting.h"
#include "program/tariff/calendar.h"
#include "program/store/connections.h"
#include "program/store/options.h"
#include "program/store/entry_settings.h"
#include "common/month_cost.h"
#include "common/heap_table.h"

#define SECONDS_PER_HOUR       3600u
#define MS_PER_MINUTE          60000u
// Below a minute with a margin for late timer ticks.
#define COUNTER_SAVE_INTERVAL  55000u

// The counters of one accounting period.
struct PeriodFields {
    DWORD ConnectionEntry::*Month;
    DWORD ConnectionEntry::*Today;
    DWORD ConnectionEntry::*Week;
    DWORD ConnectionEntry::*FreeUsed;
};

enum { PERIOD_DAY, PERIOD_NIGHT, PERIOD_WEEKEND };

static const PeriodFields kPeriods[] = {
    {&ConnectionEntry::DayCounter, &ConnectionEntry::TodayDayCounter,
     &ConnectionEntry::WeekDayCounter, &ConnectionEntry::DayFreeHours},
    {&ConnectionEntry::NightCounter, &ConnectionEntry::TodayNightCounter,
     &ConnectionEntry::WeekNightCounter, &ConnectionEntry::NightFreeHours},
    {&ConnectionEntry::WeekendCounter, &ConnectionEntry::TodayWeekendCounter,
     &ConnectionEntry::WeekWeekendCounter, &ConnectionEntry::WeekendFreeHours},
};

static DWORD Saturate(ULONGLONG value)
{
    return value > 0xFFFFFFFFull ? 0xFFFFFFFFu : (DWORD)value;
}

static void AddSaturated(DWORD* counter, DWORD ms)
{
    *counter = Saturate((ULONGLONG)*counter + ms);
}

static ULONGLONG WidePeriodCost(DWORD counter, DWORD freeUsed, DWORD rate)
{
    // Free time never exceeds its counter; a stored pair that says otherwise charges nothing
    // rather than an unsigned wrap-around.
    if (freeUsed >= counter)
        return 0;
    return (ULONGLONG)((counter - freeUsed) / 1000) * rate;
}

static ULONGLONG WideChargedUsage(const ConnectionEntry* e)
{
    return WidePeriodCost(e->DayCounter, e->DayFreeHours, e->DayRate) +
           WidePeriodCost(e->NightCounter, e->NightFreeHours, e->NightRate) +
           WidePeriodCost(e->WeekendCounter, e->WeekendFreeHours, e->WeekendRate);
}

static ULONGLONG WideMinimumFee(const ConnectionEntry* e)
{
    return (ULONGLONG)e->MinimumRate * SECONDS_PER_HOUR;
}

DWORD PeriodCost(DWORD counter, DWORD freeUsed, DWORD rate)
{
    return Saturate(WidePeriodCost(counter, freeUsed, rate));
}

DWORD ChargedUsage(const ConnectionEntry* entry)
{
    return Saturate(WideChargedUsage(entry));
}

DWORD MinimumFee(const ConnectionEntry* entry)
{
    return Saturate(WideMinimumFee(entry));
}

// Inside a daily interval from start to end, both ends excluded; start >= end runs across
// midnight.
static BOOL InsideInterval(DWORD t, DWORD start, DWORD end)
{
    if (start < end)
        return start < t && t < end;
    return t > start || t < end;
}

static int ChoosePeriod(const ConnectionEntry* e, DWORD t)
{
    DWORD weekday = g_Options.CurrentDayOfWeek;
    if (e->EnableWeekendRate == 1 && (weekday == 0 || weekday == 6))
        return PERIOD_WEEKEND;
    if (e->EnableNightRate && !InsideInterval(t, e->StartDayRate, e->EndDayRate))
        return PERIOD_NIGHT;
    return PERIOD_DAY;
}

void AccountElapsed(LONG index, DWORD now, DWORD t)
{
    ConnectionEntry* e = EntryAt(index);
    if (!e)
        return;
    DWORD d = now - e->AccountedTick;
    // A tick older than the last step adds nothing instead of 49 days.
    if ((LONG)d < 0)
        d = 0;
    const PeriodFields& p = kPeriods[ChoosePeriod(e, t)];
    AddSaturated(&(e->*p.Month), d);
    AddSaturated(&(e->*p.Today), d);
    AddSaturated(&(e->*p.Week), d);
    e->AccountedTick = now;

    BOOL free;
    if (e->FreeHoursFromTo)
        free = InsideInterval(t, e->StartFreeHours, e->EndFreeHours);
    else
        free = (ULONGLONG)e->FreeHours >=
               (ULONGLONG)e->DayCounter + e->NightCounter + e->WeekendCounter;

    ULONGLONG fee = WideMinimumFee(e);
    // The month's cost before this step, and at least the fee: the first step of a month
    // charges the fee, which no single call pays.
    DWORD before = e->MonthCost;
    if (before < fee)
        before = Saturate(fee);
    // In the free interval the second itself is free, and what was charged earlier in the month
    // stays charged; the settings dialog previews the cost with the same rule.
    if (e->HoursForMinimumRate == 0 && free)
        AddSaturated(&(e->*p.FreeUsed), d);
    e->MonthCost = MonthCostOf(e, e);
    // The call's cost is what its steps added to the month. Without tariff edits this is
    // MonthCost - SessionStartCost; a month change, or rates lowered, free time raised or the
    // cost mode changed while the line is up (MonthCost rewritten or dropping) neither wraps it
    // nor takes back what the call already cost.
    if (e->MonthCost > before)
        AddSaturated(&e->SessionCost, e->MonthCost - before);
}

void StartSessionCost(ConnectionEntry* entry)
{
    entry->SessionStartCost = entry->MonthCost ? entry->MonthCost : MinimumFee(entry);
    entry->SessionCost = 0;
}

void FinishSessionAccounting(LONG index, DWORD now)
{
    ConnectionEntry* e = EntryAt(index);
    if (!e)
        return;
    if (e->RoundSeconds == 1) {
        DWORD r = (now - e->ConnectTick) % MS_PER_MINUTE;
        if (r > 0) {
            // The call becomes whole minutes; the added time goes to the period of the hang-up.
            e->ConnectTick -= MS_PER_MINUTE - r;
            e->AccountedTick -= MS_PER_MINUTE - r;
        }
    }
    AccountElapsed(index, now, TimeOfDayAt(now));   // its last step completes SessionCost
    e->AccountedTick = now;
}

void ClearMonthCounters(ConnectionEntry* e)
{
    // A call under way goes on adding its steps to SessionCost: the new month starts from the
    // fee, which the call does not pay.
    e->DayCounter = e->NightCounter = e->WeekendCounter = 0;
    e->DayFreeHours = e->NightFreeHours = e->WeekendFreeHours = 0;
    e->MonthCost = 0;
}

// The periodic store is spread over the ticks: each once-a-second pass stores at most a few
// connections, the one whose last store is oldest first, as soon as it falls due within as many
// seconds as there are connections to store. So even when all came up in the same second each is
// stored once within the interval, and no tick stores them all at once. A connection is counted
// as stored when it is first seen connected; one whose record moved is due at once. Only the
// counters are stored, and of them only what changed since the last store: the settings have
// their own saves, and the password's protection is far too costly for every minute.
struct CounterSave {
    const ConnectionEntry* Record;   // the record seen at this index; another one starts afresh
    DWORD SavedAt;
    StoredCounters Stored;           // what the last store wrote
};

static BOOL         s_counterSaveArmed;
static CounterSave* s_counterSaves;
static LONG         s_counterSaveRoom;

void RestartCounterSaves()
{
    s_counterSaveArmed = FALSE;
    for (LONG i = 0; i < s_counterSaveRoom; i++)
        s_counterSaves[i].Record = NULL;
}

// The counter values that the accounting step at `now` changes.
static DWORD StepCounters(const ConnectionEntry* e, DWORD now)
{
    DWORD p = (DWORD)ChoosePeriod(e, TimeOfDayAt(now));
    return 1u << COUNTER_FREE_USED(p) | 1u << COUNTER_MONTH(p) | 1u << COUNTER_TODAY(p) |
           1u << COUNTER_WEEK(p) | 1u << COUNTER_MONTH_COST;
}

static BOOL RoomForCounterSaves(LONG count)
{
    if (count <= s_counterSaveRoom)
        return TRUE;
    void* table = s_counterSaves;
    if (!GrowHeapTable(&table, (DWORD)count * sizeof(CounterSave)))
        return FALSE;
    s_counterSaves = (CounterSave*)table;
    s_counterSaveRoom = count;
    return TRUE;
}

void SaveCountersPeriodically(DWORD now)
{
    LONG count = EntryCount();
    if (!RoomForCounterSaves(count))
        return;
    DWORD connected = 0;
    for (LONG i = 0; i < count; i++) {
        const ConnectionEntry* e = EntryAt(i);
        CounterSave& s = s_counterSaves[i];
        if (!e || !(e->DialState & DS_CONNECTED)) {
            s.Record = NULL;
            continue;
        }
        if (!s.Record || !s_counterSaveArmed)
            s.SavedAt = now;
        else if (s.Record != e)
            s.SavedAt = now - COUNTER_SAVE_INTERVAL;   // moved or replaced: due at once
        // A connection first seen holds what was stored before it came up, but for the values
        // of the accounting step that has just run; a moved record may hold anything new.
        if (s.Record != e)
            TakeStoredCounters(e, s.Record ? (1u << ENTRY_COUNTER_VALUES) - 1 : StepCounters(e, now), &s.Stored);
        s.Record = e;
        connected++;
    }
    s_counterSaveArmed = TRUE;
    if (connected == 0)
        return;
    // Stores due within `lead` are made now; one a second keeps up with up to 50 connections.
    DWORD lead = connected * 1000;
    DWORD perPass = (connected + 49) / 50;
    for (DWORD k = 0; k < perPass; k++) {
        LONG oldest = -1;
        for (LONG i = 0; i < count; i++) {
            const CounterSave& s = s_counterSaves[i];
            if (s.Record && (oldest < 0 || (LONG)(s.SavedAt - s_counterSaves[oldest].SavedAt) < 0))
                oldest = i;
        }
        if (oldest < 0 || now - s_counterSaves[oldest].SavedAt + lead < COUNTER_SAVE_INTERVAL)
            return;
        SaveEntryCounters(EntryAt(oldest), &s_counterSaves[oldest].Stored);
        s_counterSaves[oldest].SavedAt = now;
    }
}
