// The session log record appended at the hang-up of a connection that keeps a log, and the call's
// traffic beside it.
#include "program/engine/actions.h"
#include "program/engine/engine_state.h"
#include "program/store/lists.h"
#include "program/tariff/calendar.h"
#include "program/engine/traffic_watch.h"
#include "program/store/entry_traffic.h"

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
    if (!AppendLogRecord(index, &rec) || !TrafficCounted())
        return;
    const TrafficFigures* f = EntryTraffic(index);
    if (!f)
        return;
    SessionTraffic traffic = {rec.LogDate, rec.LogTime, f->Rx[TRAFFIC_SESSION], f->Tx[TRAFFIC_SESSION]};
    AppendLogTraffic(index, &traffic);
}
