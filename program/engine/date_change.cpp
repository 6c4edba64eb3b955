// The date change: posted when found (also after a change of the clock), and carried out over
// the connections, timers first.
#include "program/engine/date_change.h"
#include "program/engine/engine_state.h"
#include "program/engine/limit_watch.h"
#include "program/engine/scheduler.h"
#include "program/engine/texts.h"
#include "program/engine/view.h"
#include "program/tariff/calendar.h"
#include "program/store/registry.h"

void CheckDateChange()
{
    DWORD bits = TakeDateChange();
    if (bits)
        PostMessageA(g_Engine.CommandWindow, MSG_DATE_CHANGED, bits, 0);
}

void ClockChanged()
{
    SyncLocalClock();
    CheckDateChange();
    for (LONG i = 0; i < EntryCount(); i++)
        RePlanTimers(i);
}

void RollOverCounters(DWORD bits)
{
    StartCountersRollOver();
    for (LONG i = 0; i < EntryCount(); i++) {
        if (!EntryAt(i))
            continue;
        RePlanTimersForNewDay(i);
        // The month's cost with its traffic, priced before the roll-over moves the traffic on.
        RollOverEntryCounters(i, bits, EntryCostWithTraffic(i));
    }
    SaveGlobalOptions();
    if (bits & DATE_NEW_YEAR) {
        EngineNotice n = {NOTICE_YEAR_CHANGED, -1, 0, TEXT_NEW_YEAR, 0, {}};
        g_View.Notice(&n);
    }
}
