// The session log record appended at the hang-up of a connection that keeps a log.
#include "program/engine/actions.h"
#include "program/engine/engine_state.h"
#include "program/store/lists.h"
#include "program/tariff/calendar.h"

void WriteSessionLog(LONG index)
{
    ConnectionEntry* e = EntryAt(index);
    if (!e || e->LogRecords != 1)
        return;
    LogRecord rec = {};
    rec.LogDate = g_Options.CurrentDay | g_Options.CurrentMonth << 8 | g_Options.CurrentYear << 16;
    rec.LogTime = TimeOfDayAt(e->AccountedTick);
    rec.LogDuration = e->AccountedTick - e->ConnectTick;
    rec.LogCost = e->SessionCost;
    AppendLogRecord(index, &rec);
}
