// The program's local clock and calendar: the time of day derived from the tick count, the
// midnight mark, the date change found at start and at midnight, and the roll-over of one
// connection's today's, this week's and this month's counters.
#include "program/tariff/calendar.h"
#include "program/tariff/accounting.h"
#include "common/timesource.h"
#include "program/store/connections.h"
#include "program/store/options.h"
#include "common/messages.h"
#include "program/store/entry_settings.h"
#include "program/store/entry_traffic.h"
#include "program/store/lists.h"
#include "program/store/registry.h"
#include <string.h>

// tick + s_localAheadMs - s_localBehindMs (unsigned) is the local time in ms since the midnight
// of the day the clock was last aligned on; one of the two offsets is always 0. The clock is
// aligned by SyncLocalClock and again at every midnight mark, so this sum stays below two days
// and the 32-bit wrap of the tick count (every 49.7 days) never shows in it.
static DWORD s_localAheadMs;
static DWORD s_localBehindMs;

static DWORD TimeOfDayOf(const SYSTEMTIME* st)
{
    return ((st->wHour * 60u + st->wMinute) * 60u + st->wSecond) * 1000u + st->wMilliseconds;
}

// Local ms since the aligned midnight; negative for a tick taken before the alignment.
static LONG LocalSinceMidnight(DWORD tick)
{
    return (LONG)(tick + s_localAheadMs - s_localBehindMs);
}

static void AlignClock(DWORD tick, DWORD timeOfDay)
{
    if (timeOfDay > tick) {
        s_localAheadMs = timeOfDay - tick;
        s_localBehindMs = 0;
    } else {
        s_localAheadMs = 0;
        s_localBehindMs = tick - timeOfDay;
    }
}

// The date the counters belong to while a roll-over is posted and has not run. The kept date
// moves on at once (the timers, the weekend rate and the log records take the new day); the
// counters move on only when the roll-over runs, and a store closed before it must keep the
// day they belong to, so that the next start rolls them over.
static struct {
    BOOL  Pending;
    DWORD Day, DayOfWeek, Month, Year;
} s_countersDate;

static void TakeDate(const SYSTEMTIME* st)
{
    g_Options.CurrentDay = st->wDay;
    g_Options.CurrentDayOfWeek = st->wDayOfWeek;
    g_Options.CurrentMonth = st->wMonth;
    g_Options.CurrentYear = st->wYear;
}

// The kept date is the day the counters belong to. It only ever moves forward: a local date
// later than it rolls the counters over, one earlier (a clock set back) leaves it as it is, so
// no day is rolled over twice.
static DWORD PackedDate(DWORD year, DWORD month, DWORD day)
{
    return year << 16 | month << 8 | day;
}

static BOOL IsValidDate(DWORD year, DWORD month, DWORD day);

// A kept date that is no date at all (a damaged store) lies before every date: the next check
// replaces it and closes the counters of the unknown day.
static BOOL IsAfterKeptDate(const SYSTEMTIME* st)
{
    if (!IsValidDate(g_Options.CurrentYear, g_Options.CurrentMonth, g_Options.CurrentDay))
        return TRUE;
    return PackedDate(st->wYear, st->wMonth, st->wDay) >
           PackedDate(g_Options.CurrentYear, g_Options.CurrentMonth, g_Options.CurrentDay);
}

static BOOL IsValidDate(DWORD year, DWORD month, DWORD day)
{
    static const BYTE kDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return year >= 1601 && year <= 30827 && month >= 1 && month <= 12 && day >= 1 &&
           day <= kDays[month - 1];
}

// Days since 1 January 1970 of a date of the proleptic Gregorian calendar.
static LONG DayNumber(DWORD year, DWORD month, DWORD day)
{
    LONG y = (LONG)year - (month <= 2);
    LONG era = y / 400;
    LONG yoe = y - era * 400;
    LONG mp = ((LONG)month + 9) % 12;
    LONG doy = (153 * mp + 2) / 5 + (LONG)day - 1;
    LONG doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// Day number of the first day of the week that holds `days` (1 January 1970 was a Thursday).
static LONG WeekStart(LONG days, DWORD firstWeekDay)
{
    LONG weekday = (days % 7 + 7 + 4) % 7;
    return days - (weekday - (LONG)firstWeekDay + 7) % 7;
}

void SyncLocalClock()
{
    SYSTEMTIME st;
    CurrentLocalTime(&st);
    AlignClock(CurrentTick(), TimeOfDayOf(&st));
    // At start nothing is kept yet. Later the date is left to CheckDateChange: a new date rolls
    // over, an earlier one changes nothing.
    if (!IsValidDate(g_Options.CurrentYear, g_Options.CurrentMonth, g_Options.CurrentDay))
        TakeDate(&st);
}

DWORD TimeOfDayAt(DWORD tick)
{
    LONG t = LocalSinceMidnight(tick) % (LONG)MS_PER_DAY;
    return (DWORD)(t < 0 ? t + (LONG)MS_PER_DAY : t);
}

DWORD TickToTimeOfDay(DWORD tick, BOOL* midnightPassed)
{
    BOOL passed = FALSE;
    if ((DWORD)LocalSinceMidnight(tick) >= MS_PER_DAY) {
        // By the tick count the aligned day is over. The local clock decides whether the date
        // has really turned: the tick count drifts against it by seconds a day, and a mark
        // taken at 23:59:57 would find no date change and lose the roll-over of the day.
        // Aligning again here also keeps the sum far from the wrap of the tick count.
        SYSTEMTIME st;
        CurrentLocalTime(&st);
        AlignClock(tick, TimeOfDayOf(&st));
        passed = IsAfterKeptDate(&st);
    }
    if (midnightPassed)
        *midnightPassed = passed;
    return TimeOfDayAt(tick);
}

// Change bits from the kept date to `now`. The whole date is compared, not only the day of the
// month: a program last run on 5 March and started on 5 April, or in January of two years,
// must still close the old month. The week counters restart when a first day of the week lies
// between the two dates, not only when the new day is one.
static DWORD DateChangeBits(const SYSTEMTIME* now)
{
    if (!IsAfterKeptDate(now))
        return 0;
    DWORD bits = DATE_NEW_DAY;
    if (now->wMonth != g_Options.CurrentMonth || now->wYear != g_Options.CurrentYear)
        bits |= DATE_NEW_MONTH;
    if (now->wYear != g_Options.CurrentYear)
        bits |= DATE_NEW_YEAR;
    DWORD first = g_Options.FirstWeekDay;
    if (IsValidDate(g_Options.CurrentYear, g_Options.CurrentMonth, g_Options.CurrentDay) && first <= 6) {
        LONG oldDay = DayNumber(g_Options.CurrentYear, g_Options.CurrentMonth, g_Options.CurrentDay);
        LONG newDay = DayNumber(now->wYear, now->wMonth, now->wDay);
        if (WeekStart(oldDay, first) != WeekStart(newDay, first))
            bits |= DATE_NEW_WEEK;
    } else if (now->wDayOfWeek == first) {
        bits |= DATE_NEW_WEEK;
    }
    return bits;
}

DWORD TakeDateChange()
{
    SYSTEMTIME st;
    CurrentLocalTime(&st);
    DWORD bits = DateChangeBits(&st);
    if (!bits) {
        // The day of the week belongs to the date: a stored one that disagrees (damaged, or
        // edited by hand) would plan every weekday timer on the wrong day.
        g_Options.CurrentDayOfWeek = st.wDayOfWeek;
        return 0;
    }
    if (!s_countersDate.Pending) {
        s_countersDate.Pending = TRUE;
        s_countersDate.Day = g_Options.CurrentDay;
        s_countersDate.DayOfWeek = g_Options.CurrentDayOfWeek;
        s_countersDate.Month = g_Options.CurrentMonth;
        s_countersDate.Year = g_Options.CurrentYear;
    }
    TakeDate(&st);
    return bits;
}

void CountersMonth(DWORD* month, DWORD* year)
{
    *month = s_countersDate.Pending ? s_countersDate.Month : g_Options.CurrentMonth;
    *year = s_countersDate.Pending ? s_countersDate.Year : g_Options.CurrentYear;
}

void StartCountersRollOver()
{
    s_countersDate.Pending = FALSE;
}

void KeepCountersDate()
{
    if (!s_countersDate.Pending)
        return;
    s_countersDate.Pending = FALSE;
    g_Options.CurrentDay = s_countersDate.Day;
    g_Options.CurrentDayOfWeek = s_countersDate.DayOfWeek;
    g_Options.CurrentMonth = s_countersDate.Month;
    g_Options.CurrentYear = s_countersDate.Year;
}

static void FillPrevMonth(const ConnectionEntry* e, ULONGLONG payable, PrevMonthStat* stat)
{
    memset(stat, 0, sizeof *stat);
    stat->PrevDayCounter = e->DayCounter;
    stat->PrevNightCounter = e->NightCounter;
    stat->PrevWeekendCounter = e->WeekendCounter;
    ULONGLONG freeUsed = (ULONGLONG)e->DayFreeHours + e->NightFreeHours + e->WeekendFreeHours;
    stat->PrevFreeTimeUsed = freeUsed > 0xFFFFFFFF ? 0xFFFFFFFF : (DWORD)freeUsed;
    stat->PrevMonthCost = payable > 0xFFFFFFFFull ? 0xFFFFFFFFu : (DWORD)payable;
    stat->PrevDayCost = PeriodCost(e->DayCounter, e->DayFreeHours, e->DayRate);
    stat->PrevNightCost = PeriodCost(e->NightCounter, e->NightFreeHours, e->NightRate);
    stat->PrevWeekendCost = PeriodCost(e->WeekendCounter, e->WeekendFreeHours, e->WeekendRate);
    for (int i = 0; i < 8 && e->CurrencySymbol[i]; i++)
        stat->PrevCurrencySymbol[i] = e->CurrencySymbol[i];
}

void RollOverEntryCounters(LONG index, DWORD bits, ULONGLONG monthPayable)
{
    ConnectionEntry* e = EntryAt(index);
    if (!e)
        return;
    e->TodayDayCounter = e->TodayNightCounter = e->TodayWeekendCounter = 0;
    if (bits & DATE_NEW_WEEK)
        e->WeekDayCounter = e->WeekNightCounter = e->WeekWeekendCounter = 0;
    if (bits & DATE_NEW_MONTH) {
        PrevMonthStat stat;
        FillPrevMonth(e, monthPayable, &stat);
        WritePrevMonth(index, &stat);
        WritePrevMonthCost(index, monthPayable);
        ClearMonthCounters(e);
    }
    RollOverEntryTraffic(e, bits);
    // The cleared counters and the new date are stored together at once: a program that is
    // killed later must neither roll the same day over again at its next start nor keep the
    // old month's counters under the new date. Only what changed is written, so a value that
    // another program wrote meanwhile survives midnight.
    SaveChangedEntrySettings(e);
}
