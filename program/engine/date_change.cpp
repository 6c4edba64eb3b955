// The date change: posted when found, and carried out over the connections, timers first.
#include "program/engine/date_change.h"
#include "program/engine/engine_state.h"
#include "program/engine/scheduler.h"
#include "program/tariff/calendar.h"
#include "program/store/registry.h"

// Finding a date change and acting on it are separated by a posted message, whose wParam carries
// the change bits from CheckDateChange to RollOverCounters.
MessageBoxFn g_YearMessageBox = MessageBoxA;

void CheckDateChange()
{
    DWORD bits = TakeDateChange();
    if (bits)
        PostMessageA(g_Engine.CommandWindow, MSG_DATE_CHANGED, bits, 0);
}

void RollOverCounters(DWORD bits)
{
    StartCountersRollOver();
    for (LONG i = 0; i < EntryCount(); i++) {
        if (!EntryAt(i))
            continue;
        RePlanTimersForNewDay(i);
        RollOverEntryCounters(i, bits);
    }
    SaveGlobalOptions();
    // Comes last because the box blocks until answered; the loop and the save are done by then.
    if (bits & DATE_NEW_YEAR)
        g_YearMessageBox(NULL, Text(44), Text(2), MB_OK);
}
