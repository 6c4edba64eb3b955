// The kept traffic of the connections (entry_traffic.h): a table beside the connection array,
// read lazily from each connection's subkey, counted from the line's readings, rolled over with
// the date and stored with the counters.
#include "program/store/entry_traffic.h"
#include "program/store/connections.h"
#include "program/store/counter_writer.h"
#include "program/store/registry.h"
#include "program/store/named_table.h"
#include "common/messages.h"
#include <string.h>

// The stored periods, received then sent: names[period - TRAFFIC_TODAY][direction].
#define STORED_PERIODS (TRAFFIC_PERIODS - TRAFFIC_TODAY)
static const char* const kNames[STORED_PERIODS][2] = {
    {"TrafficTodayRx", "TrafficTodayTx"},
    {"TrafficWeekRx", "TrafficWeekTx"},
    {"TrafficMonthRx", "TrafficMonthTx"},
    {"TrafficPrevMonthRx", "TrafficPrevMonthTx"},
};

struct KeptTraffic {
    char           EntryName[RAS_MaxEntryName + 1];
    BOOL           Loaded;    // read from the subkey (a record without one: not yet)
    TrafficFigures Figures;
    TrafficFigures Stored;    // what the subkey holds, as far as known
    TrafficReading Last;
};

static NamedTable s_kept = {NULL, 0, 0, sizeof(KeptTraffic)};

void ForgetTraffic()
{
    s_kept.Count = 0;
}

void ForgetEntryTraffic(const char* name)
{
    ForgetNamed(&s_kept, name);
}

static void Load(const ConnectionEntry* e, KeptTraffic* k)
{
    if (k->Loaded || !e->SettingsKey)
        return;
    for (int p = 0; p < STORED_PERIODS; p++) {
        ReadQwordIfStored(e->SettingsKey, kNames[p][0], &k->Figures.Rx[TRAFFIC_TODAY + p], 0);
        ReadQwordIfStored(e->SettingsKey, kNames[p][1], &k->Figures.Tx[TRAFFIC_TODAY + p], 0);
    }
    k->Stored = k->Figures;
    k->Loaded = TRUE;
}

// The kept figures of connection `index`, added and loaded when first asked for.
static KeptTraffic* Kept(LONG index)
{
    const ConnectionEntry* e = EntryAt(index);
    if (!e)
        return NULL;
    // The folded match takes the new name: a connection renamed in case only keeps its figures.
    KeptTraffic* k = (KeptTraffic*)FindNamed(&s_kept, e->EntryName, index, TRUE);
    if (!k)
        k = (KeptTraffic*)AddNamed(&s_kept, e->EntryName);
    if (!k)
        return NULL;
    Load(e, k);
    return k;
}

static LONG IndexOf(const ConnectionEntry* e)
{
    for (LONG i = 0; i < EntryCount(); i++)
        if (EntryAt(i) == e)
            return i;
    return -1;
}

const TrafficFigures* EntryTraffic(LONG index)
{
    KeptTraffic* k = Kept(index);
    return k ? &k->Figures : NULL;
}

void StartSessionTraffic(LONG index, const TrafficReading* start)
{
    KeptTraffic* k = Kept(index);
    if (!k)
        return;
    k->Figures.Rx[TRAFFIC_SESSION] = k->Figures.Tx[TRAFFIC_SESSION] = 0;
    k->Last = *start;
}

void AddTrafficReading(LONG index, DWORD rx, DWORD tx)
{
    KeptTraffic* k = Kept(index);
    if (!k)
        return;
    if (k->Last.Valid) {
        DWORD drx = rx - k->Last.Rx;   // modulo 2^32: a wrapped counter counts on
        DWORD dtx = tx - k->Last.Tx;
        for (int p = TRAFFIC_SESSION; p <= TRAFFIC_MONTH; p++) {
            k->Figures.Rx[p] += drx;
            k->Figures.Tx[p] += dtx;
        }
    }
    k->Last.Valid = TRUE;
    k->Last.Rx = rx;
    k->Last.Tx = tx;
}

void RollOverEntryTraffic(const ConnectionEntry* e, DWORD bits)
{
    KeptTraffic* k = Kept(IndexOf(e));
    if (!k)
        return;
    TrafficFigures& f = k->Figures;
    f.Rx[TRAFFIC_TODAY] = f.Tx[TRAFFIC_TODAY] = 0;
    if (bits & DATE_NEW_WEEK)
        f.Rx[TRAFFIC_WEEK] = f.Tx[TRAFFIC_WEEK] = 0;
    if (bits & DATE_NEW_MONTH) {
        f.Rx[TRAFFIC_PREV_MONTH] = f.Rx[TRAFFIC_MONTH];
        f.Tx[TRAFFIC_PREV_MONTH] = f.Tx[TRAFFIC_MONTH];
        f.Rx[TRAFFIC_MONTH] = f.Tx[TRAFFIC_MONTH] = 0;
    }
    SaveEntryTraffic(e, FALSE);
}

static int Store(HKEY key, const char* name, ULONGLONG value, BOOL queued)
{
    if (queued && QueueCounterWriteQword(key, name, value))
        return 1;
    return WriteQword(key, name, value, 0);
}

void SaveEntryTraffic(const ConnectionEntry* e, BOOL queued)
{
    if (!e || !e->SettingsKey)
        return;
    KeptTraffic* k = (KeptTraffic*)FindNamed(&s_kept, e->EntryName, -1, TRUE);
    if (!k || !k->Loaded)
        return;
    BOOL wrote = FALSE;
    for (int p = 0; p < STORED_PERIODS; p++) {
        int at = TRAFFIC_TODAY + p;
        if (k->Figures.Rx[at] != k->Stored.Rx[at] && Store(e->SettingsKey, kNames[p][0], k->Figures.Rx[at], queued)) {
            k->Stored.Rx[at] = k->Figures.Rx[at];
            wrote = TRUE;
        }
        if (k->Figures.Tx[at] != k->Stored.Tx[at] && Store(e->SettingsKey, kNames[p][1], k->Figures.Tx[at], queued)) {
            k->Stored.Tx[at] = k->Figures.Tx[at];
            wrote = TRUE;
        }
    }
    if (wrote && !queued)
        FlushKey(e->SettingsKey);
}
