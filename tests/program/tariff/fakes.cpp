// Event list core and store routines used by the tariff tests in place of the program's.
#include "fakes.h"
#include "program/shell/app.h"
#include "program/engine/scheduler.h"
#include "program/store/entry_settings.h"
#include "program/store/lists.h"
#include "program/store/registry.h"
#include "common/timesource.h"
#include <string.h>

// Keeps events in the real g_Events array but turns store calls into plain memory in g_Fake.
// Timer, log and previous month records go into maps keyed by connection index, and saves of
// settings or counters become snapshots in call order, which tests inspect afterwards. ResetFakes
// empties g_Fake only; g_Events has to be cleared separately.
FakeStore g_Fake;

void ResetFakes()
{
    g_Fake = FakeStore();
}

// Returns copies, so a result stays valid when events are later added or dropped.
std::vector<ScheduledEvent> EventsOf(LONG entry)
{
    std::vector<ScheduledEvent> out;
    for (LONG i = 0; i < g_Events.Count; i++) {
        ScheduledEvent* ev = (ScheduledEvent*)DynGet(&g_Events, i);
        if (ev && (LONG)ev->EventEntry == entry)
            out.push_back(*ev);
    }
    return out;
}

ScheduledEvent* AddEvent(LONG entry, DWORD flags, DWORD dueTick, DWORD word2, DWORD word3)
{
    if (!EntryAt(entry))
        return NULL;
    ScheduledEvent* ev = (ScheduledEvent*)DynAppend(&g_Events, sizeof(ScheduledEvent));
    if (!ev)
        return NULL;
    ev->Period = 0;
    ev->DueTick = dueTick;
    ev->DisconnectAfter = word2;
    ev->TryToConnect = word3;
    ev->EventFlags = flags;
    ev->EventEntry = (DWORD)entry;
    return ev;
}

// Events marked EV_INTERNAL survive. The result is 1 if anything was removed, not a count.
int DropTimerEvents(LONG entry)
{
    int removed = 0;
    for (LONG i = 0; i < g_Events.Count;) {
        ScheduledEvent* ev = (ScheduledEvent*)DynGet(&g_Events, i);
        if ((LONG)ev->EventEntry == entry && !(ev->EventFlags & EV_INTERNAL)) {
            // The next event moves into position i, so i advances only when an event is kept.
            DynRemove(&g_Events, i);
            removed = 1;
        } else {
            i++;
        }
    }
    return removed;
}

// The buffer's first DWORD gives its size on entry and is then overwritten by the records. An
// empty list gives 0, a NULL or short buffer gives the bytes needed, and a copy gives 1.
DWORD ReadTimerRecords(LONG index, void* buffer)
{
    std::vector<TimerRecord>& list = g_Fake.Timers[index];
    DWORD needed = (DWORD)(list.size() * sizeof(TimerRecord));
    if (needed == 0)
        return 0;
    if (!buffer || *(DWORD*)buffer < needed)
        return needed;
    memcpy(buffer, list.data(), needed);
    return 1;
}

DWORD ClearTimerRecords(LONG index)
{
    g_Fake.Timers[index].clear();
    g_Fake.TimerClears++;
    return 1;
}

DWORD AppendTimerRecord(LONG index, const TimerRecord* record)
{
    g_Fake.Timers[index].push_back(*record);
    return 1;
}

DWORD AppendLogRecord(LONG index, const LogRecord* record)
{
    g_Fake.Logs[index].push_back(*record);
    return 1;
}

DWORD WritePrevMonth(LONG index, const PrevMonthStat* stat)
{
    g_Fake.PrevMonth[index] = *stat;
    return 1;
}

void SaveEntrySettings(ConnectionEntry* e)
{
    // The figures are copied because the record goes on changing; the pointer only tells which
    // connection was saved.
    g_Fake.Saves.push_back({e, CurrentTick(), e->DayCounter, e->NightCounter, e->WeekendCounter,
                            e->TodayDayCounter, e->MonthCost});
}

void SaveChangedEntrySettings(ConnectionEntry* e)
{
    SaveEntrySettings(e);
}

// Lands in the same Saves list as a full save, and the StoredCounters argument is left untouched.
void SaveEntryCounters(ConnectionEntry* e, StoredCounters*)
{
    SaveEntrySettings(e);
}

void SaveGlobalOptions()
{
    g_Fake.GlobalSaves++;
    g_Fake.GlobalSavedDate.wDay = (WORD)g_Options.CurrentDay;
    g_Fake.GlobalSavedDate.wMonth = (WORD)g_Options.CurrentMonth;
    g_Fake.GlobalSavedDate.wYear = (WORD)g_Options.CurrentYear;
}
