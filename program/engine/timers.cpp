// The connection's stored timers turned into today's events of the event list: once, hourly,
// daily, weekly, monthly and periodic timers, and the removal of once-timers that are past.
#include "program/engine/scheduler.h"
#include "program/engine/engine_state.h"
#include "program/engine/view.h"
#include "program/store/lists.h"
#include "program/tariff/calendar.h"
#include "common/timesource.h"
#include <string.h>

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
    g_View.ListChanged(LIST_TIMERS_CHANGED);
}

// The stored timers of connection `index`: *count records in a block of the process heap the
// caller frees, or null with *count 0 when there are none or they cannot be read.
static TimerRecord* ReadStoredTimers(LONG index, DWORD* count)
{
    *count = 0;
    DWORD n = ReadTimerRecords(index, NULL) / sizeof(TimerRecord);
    if (n == 0)
        return NULL;
    DWORD bytes = n * sizeof(TimerRecord);
    TimerRecord* records = (TimerRecord*)HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, bytes);
    if (!records)
        return NULL;
    *(DWORD*)records = bytes;
    if (ReadTimerRecords(index, records) != 1) {
        HeapFree(GetProcessHeap(), 0, records);
        return NULL;
    }
    *count = n;
    return records;
}

// Plans `count` stored timers of connection `index` for today, removes once-timers that are
// past from the store, and frees the records.
static void PlanRecords(LONG index, BOOL newDay, TimerRecord* records, DWORD count)
{
    PlanningDay day;
    day.Now = CurrentTick();
    day.TimeOfDay = TimeOfDayAt(day.Now);
    // Timer times are whole minutes: in the first minute of a new day only 00:00 lies behind.
    day.From = newDay && day.TimeOfDay < MS_PER_MINUTE ? 0 : day.TimeOfDay;
    day.Midnight = day.Now - day.TimeOfDay;
    day.Weekday = g_Options.CurrentDayOfWeek == 0 ? 7 : g_Options.CurrentDayOfWeek;
    day.Date = g_Options.CurrentDay | g_Options.CurrentMonth << 8 | g_Options.CurrentYear << 16;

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

static void PlanTimers(LONG index, BOOL newDay)
{
    DWORD count;
    TimerRecord* records = EntryAt(index) ? ReadStoredTimers(index, &count) : NULL;
    if (records)
        PlanRecords(index, newDay, records, count);
}

// The timers of the start, read on the load threads with the rest of each connection (each
// thread fills only its connections' slots) and planned afterwards by PlanStartTimers.
static struct {
    LONG          Size;
    BOOL*         Read;
    DWORD*        Counts;
    TimerRecord** Records;
} s_start;

void BeginStartTimers(LONG count)
{
    EndStartTimers();
    HANDLE heap = GetProcessHeap();
    s_start.Read = (BOOL*)HeapAlloc(heap, HEAP_ZERO_MEMORY, sizeof(BOOL) * (count + 1));
    s_start.Counts = (DWORD*)HeapAlloc(heap, HEAP_ZERO_MEMORY, sizeof(DWORD) * (count + 1));
    s_start.Records = (TimerRecord**)HeapAlloc(heap, HEAP_ZERO_MEMORY, sizeof(TimerRecord*) * (count + 1));
    if (s_start.Read && s_start.Counts && s_start.Records)
        s_start.Size = count;
    else
        EndStartTimers();   // each connection reads its own when planned
}

void ReadStartTimers(LONG index)
{
    if (index < 0 || index >= s_start.Size)
        return;
    s_start.Records[index] = ReadStoredTimers(index, &s_start.Counts[index]);
    s_start.Read[index] = TRUE;
}

void PlanStartTimers()
{
    for (LONG i = 0; i < EntryCount(); i++) {
        if (i >= s_start.Size || !s_start.Read[i]) {
            PlanTimers(i, FALSE);
            continue;
        }
        TimerRecord* records = s_start.Records[i];
        s_start.Records[i] = NULL;
        if (records)
            PlanRecords(i, FALSE, records, s_start.Counts[i]);
    }
    EndStartTimers();
}

void EndStartTimers()
{
    HANDLE heap = GetProcessHeap();
    for (LONG i = 0; i < s_start.Size; i++)
        if (s_start.Records[i])
            HeapFree(heap, 0, s_start.Records[i]);
    if (s_start.Read)
        HeapFree(heap, 0, s_start.Read);
    if (s_start.Counts)
        HeapFree(heap, 0, s_start.Counts);
    if (s_start.Records)
        HeapFree(heap, 0, s_start.Records);
    memset(&s_start, 0, sizeof s_start);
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
