// Reading a line's byte counters through the service's statistics call.
#include "program/engine/traffic_watch.h"
#include "program/engine/ras_api.h"
#include "program/store/connections.h"
#include "program/store/entry_traffic.h"
#include <string.h>

int TrafficCounted()
{
    return g_Ras.GetConnectionStatistics != NULL;
}

static BOOL ReadCounters(LONG index, TrafficReading* reading)
{
    memset(reading, 0, sizeof *reading);
    const ConnectionEntry* e = EntryAt(index);
    if (!e || !e->RasConn || !g_Ras.GetConnectionStatistics)
        return FALSE;
    RAS_STATS stats;
    memset(&stats, 0, sizeof stats);
    stats.dwSize = sizeof stats;
    if (g_Ras.GetConnectionStatistics(e->RasConn, &stats) != 0)
        return FALSE;
    reading->Valid = TRUE;
    reading->Rx = stats.dwBytesRcved;
    reading->Tx = stats.dwBytesXmited;
    return TRUE;
}

void StartLineTraffic(LONG index)
{
    if (!TrafficCounted())
        return;
    TrafficReading start;
    ReadCounters(index, &start);   // failed: counted from the next reading
    StartSessionTraffic(index, &start);
}

void ReadLineTraffic(LONG index)
{
    TrafficReading r;
    if (ReadCounters(index, &r))
        AddTrafficReading(index, r.Rx, r.Tx);
}
