// The kept traffic of the connections (entry_traffic.h): a table beside the connection array,
// read lazily from each connection's subkey, counted from the line's readings, rolled over with
// the date and stored with the counters.
#include "program/store/entry_traffic.h"
#include "program/store/connections.h"
#include "program/store/counter_writer.h"
#include "program/store/registry.h"
#include "common/heap_table.h"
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

static KeptTraffic* s_kept;
static LONG         s_keptCount, s_keptRoom;

void ForgetTraffic()
{
    s_keptCount = 0;
}

void ForgetEntryTraffic(const char* name)
{
    for (LONG k = 0; k < s_keptCount;) {
        if (SameKeyName(s_kept[k].EntryName, name)) {
            memmove(&s_kept[k], &s_kept[k + 1], (size_t)(s_keptCount - k - 1) * sizeof *s_kept);
            s_keptCount--;
        } else {
            k++;
        }
    }
}

// The kept figures of the record, or NULL. The exact name is looked for at the record's own
// index first; the folded comparison finds a connection renamed in case only (same subkey).
static KeptTraffic* Find(const ConnectionEntry* e, LONG index)
{
    if (index >= 0 && index < s_keptCount && strcmp(s_kept[index].EntryName, e->EntryName) == 0)
        return &s_kept[index];
    for (LONG k = 0; k < s_keptCount; k++)
        if (strcmp(s_kept[k].EntryName, e->EntryName) == 0)
            return &s_kept[k];
    for (LONG k = 0; k < s_keptCount; k++)
        if (SameKeyName(s_kept[k].EntryName, e->EntryName)) {
            lstrcpynA(s_kept[k].EntryName, e->EntryName, sizeof s_kept[k].EntryName);
            return &s_kept[k];
        }
    return NULL;
}

static void Load(const ConnectionEntry* e, KeptTraffic* k)
{
    if (k->Loaded || !e->SettingsKey)
        return;
    for (int p = 0; p < STORED_PERIODS; p++) {
        ReadQwordOrDefault(e->SettingsKey, kNames[p][0], &k->Figures.Rx[TRAFFIC_TODAY + p], 0);
        ReadQwordOrDefault(e->SettingsKey, kNames[p][1], &k->Figures.Tx[TRAFFIC_TODAY + p], 0);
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
    KeptTraffic* k = Find(e, index);
    if (!k) {
        if (s_keptCount == s_keptRoom) {
            LONG room = s_keptRoom ? s_keptRoom * 2 : 8;
            void* table = s_kept;
            if (!GrowHeapTable(&table, (DWORD)room * sizeof(KeptTraffic)))
                return NULL;
            s_kept = (KeptTraffic*)table;
            s_keptRoom = room;
        }
        k = &s_kept[s_keptCount++];
        memset(k, 0, sizeof *k);
        lstrcpynA(k->EntryName, e->EntryName, sizeof k->EntryName);
    }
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
    KeptTraffic* k = Find(e, -1);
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
