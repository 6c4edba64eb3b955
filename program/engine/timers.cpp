// The connection's stored timers turned into today's events of the event list: once, hourly,
// daily, weekly, monthly and periodic timers, and the removal of once-timers that are past.
#include "program/engine/scheduler.h"
#include "program/shell/app.h"
#include "program/store/lists.h"
#include "program/tariff/calendar.h"
#include "program/tariff/timesource.h"

#define MS_PER_MINUTE   60000u
#define MS_PER_HOUR     3600000u
// Marks a record of the read buffer as removed; a stored record never carries it.
#define TIMER_REMOVED   0x80000000u

// What the planning of one timer found for today.
enum { PLAN_NONE, PLAN_EVENT, PLAN_REMOVE };

struct PlanningDay {
    DWORD Now;        // current tick
    DWORD TimeOfDay;  // local time of day at Now
    DWORD From;       // a timer at this time of day or later is still ahead today
    DWORD Midnight;   // tick of today's midnight
    DWORD Weekday;    // 1 = Monday ... 7 = Sunday
    DWORD Date;       // today as day | month << 8 | year << 16
};

#define TIMER_DAY(date)      ((date) & 0xFF)
#define TIMER_YMD(date)      ((date) & 0x0FFFFFFF)
#define TIMER_WEEKDAY(date)  ((date) >> 28)

// A timer at a time of day fires today when that time is still ahead.
static int AtTimeToday(const TimerRecord* r, const PlanningDay& day, DWORD* due)
{
    if (r->TimerTime < day.From)
        return PLAN_NONE;
    *due = DueAfter(day.Midnight, r->TimerTime);
    return PLAN_EVENT;
}

static int PlanOnce(const TimerRecord* r, const PlanningDay& day, DWORD* due)
{
    DWORD date = TIMER_YMD(r->TimerDate);
    if (date > day.Date)
        return PLAN_NONE;
    if (date < day.Date)
        return PLAN_REMOVE;
    return AtTimeToday(r, day, due) == PLAN_EVENT ? PLAN_EVENT : PLAN_REMOVE;
}

static int PlanHourly(const TimerRecord* r, const PlanningDay& day, DWORD* due)
{
    DWORD m = day.TimeOfDay % MS_PER_HOUR;
    *due = DueAfter(day.Now, r->TimerTime - m + (r->TimerTime >= m ? 0 : MS_PER_HOUR));
    return PLAN_EVENT;
}

static int PlanDaily(const TimerRecord* r, const PlanningDay& day, DWORD* due)
{
    if (r->WeekdayMask && !(r->WeekdayMask & (1u << (day.Weekday - 1))))
        return PLAN_NONE;
    return AtTimeToday(r, day, due);
}

static int PlanWeekly(const TimerRecord* r, const PlanningDay& day, DWORD* due)
{
    if (TIMER_WEEKDAY(r->TimerDate) != day.Weekday)
        return PLAN_NONE;
    return AtTimeToday(r, day, due);
}

static int PlanMonthly(const TimerRecord* r, const PlanningDay& day, DWORD* due)
{
    if (TIMER_DAY(r->TimerDate) != TIMER_DAY(day.Date))
        return PLAN_NONE;
    return AtTimeToday(r, day, due);
}

static int PlanPeriodic(const TimerRecord* r, const PlanningDay& day, DWORD* due)
{
    *due = DueAfter(day.Now, r->TimerTime);
    return PLAN_EVENT;
}

typedef int (*TimerPlanner)(const TimerRecord* r, const PlanningDay& day, DWORD* due);

// In this order: the first kind bit of a record decides.
static const struct {
    DWORD        Kind;
    TimerPlanner Plan;
} kPlanners[] = {
    {TF_ONCE, PlanOnce},     {TF_HOURLY, PlanHourly},     {TF_DAILY, PlanDaily},
    {TF_WEEKLY, PlanWeekly}, {TF_MONTHLY, PlanMonthly},   {TF_PERIODIC, PlanPeriodic},
};

DWORD TimerKind(DWORD flags)
{
    for (const auto& planner : kPlanners) {
        if (flags & planner.Kind)
            return planner.Kind;
    }
    return 0;
}

static void AddTimerEvent(LONG index, const TimerRecord* r, DWORD kind, DWORD due)
{
    ScheduledEvent* ev = AddEvent(index, r->TimerFlags, due, r->DisconnectAfter, r->TryToConnect);
    if (!ev)
        return;
    ev->Period = kind == TF_PERIODIC ? r->TimerTime : r->TimerDate;
    ev->WeekdayMask = r->WeekdayMask;
    ev->Reserved = r->Reserved2;
}

// Replaces the stored list by the records not marked removed and tells an open settings
// dialog, whose timer page shows the stored list.
static void RewriteTimers(LONG index, const TimerRecord* records, DWORD count)
{
    ClearTimerRecords(index);
    for (DWORD i = 0; i < count; i++) {
        if (!(records[i].TimerFlags & TIMER_REMOVED))
            AppendTimerRecord(index, &records[i]);
    }
    if (g_App.SettingsDialog)
        SendNotifyMessageA(g_App.SettingsDialog, MSG_LIST_CHANGED, LIST_TIMERS_CHANGED, 0);
}

static void PlanTimers(LONG index, BOOL newDay)
{
    if (!EntryAt(index))
        return;
    PlanningDay day;
    day.Now = CurrentTick();
    day.TimeOfDay = TimeOfDayAt(day.Now);
    // Timer times are whole minutes: in the first minute of a new day only 00:00 lies behind.
    day.From = newDay && day.TimeOfDay < MS_PER_MINUTE ? 0 : day.TimeOfDay;
    day.Midnight = day.Now - day.TimeOfDay;
    day.Weekday = g_Options.CurrentDayOfWeek == 0 ? 7 : g_Options.CurrentDayOfWeek;
    day.Date = g_Options.CurrentDay | g_Options.CurrentMonth << 8 | g_Options.CurrentYear << 16;

    DWORD bytes = ReadTimerRecords(index, NULL);
    DWORD count = bytes / sizeof(TimerRecord);
    if (count == 0)
        return;
    bytes = count * sizeof(TimerRecord);
    TimerRecord* records = (TimerRecord*)HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, bytes);
    if (!records)
        return;
    *(DWORD*)records = bytes;
    if (ReadTimerRecords(index, records) != 1) {
        HeapFree(GetProcessHeap(), 0, records);
        return;
    }

    BOOL removed = FALSE;
    for (DWORD i = 0; i < count; i++) {
        TimerRecord* r = &records[i];
        // Bit 31 would make the event look like one of the engine's own; such a record was
        // not written by the timer dialog and plans nothing.
        if (r->TimerFlags & TIMER_REMOVED)
            continue;
        DWORD kind = TimerKind(r->TimerFlags);
        for (const auto& planner : kPlanners) {
            if (planner.Kind != kind)
                continue;
            DWORD due = 0;
            int plan = planner.Plan(r, day, &due);
            if (plan == PLAN_EVENT) {
                AddTimerEvent(index, r, planner.Kind, due);
            } else if (plan == PLAN_REMOVE) {
                r->TimerFlags |= TIMER_REMOVED;
                removed = TRUE;
            }
            break;
        }
    }
    if (removed)
        RewriteTimers(index, records, count);
    HeapFree(GetProcessHeap(), 0, records);
}

void ExpandTimers(LONG index)
{
    PlanTimers(index, FALSE);
}

void RePlanTimers(LONG index)
{
    DropTimerEvents(index);
    PlanTimers(index, FALSE);
}

void RePlanTimersForNewDay(LONG index)
{
    DropTimerEvents(index);
    PlanTimers(index, TRUE);
}
