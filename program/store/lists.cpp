// Reading, appending and clearing the lists under a connection's subkey (see lists.h).
#include "program/store/lists.h"
#include "program/store/registry.h"
#include "program/store/connections.h"
#include <string.h>

// One numbered list: its subkey, the prefix of its value names and its record size.
struct StoredList {
    const char* Subkey;
    const char* Prefix;
    DWORD       RecordSize;
};
static const StoredList s_log    = {"LogRecords",      "rec",    sizeof(LogRecord)};
static const StoredList s_apps   = {"RunApplications", "RunApp", sizeof(AppRecord)};
static const StoredList s_timers = {"Timers",          "Timer",  sizeof(TimerRecord)};
static const StoredList s_logTraffic = {"LogTraffic",  "rec",    sizeof(SessionTraffic)};

static HKEY EntryKey(LONG index)
{
    ConnectionEntry* e = EntryAt(index);
    return e ? e->SettingsKey : NULL;
}

// A record found in a list subkey: its index and where its bytes were read to.
struct FoundRecord {
    DWORD Index;
    DWORD Slot;
};

// The records of an open list subkey, in index order: *count of them in `found`, their bytes
// in `records` (slot i at i x record size). The caller frees both with HeapFree.
static void CollectRecords(HKEY subkey, const StoredList& list, FoundRecord** found,
                           BYTE** records, DWORD* count)
{
    HANDLE heap = GetProcessHeap();
    *found = NULL;
    *records = NULL;
    *count = 0;
    DWORD values;
    if (!CountValues(subkey, &values) || values == 0)
        return;
    *found = (FoundRecord*)HeapAlloc(heap, 0, sizeof(FoundRecord) * values);
    *records = (BYTE*)HeapAlloc(heap, HEAP_ZERO_MEMORY, list.RecordSize * values);
    if (!*found || !*records)
        return;
    char name[256];
    DWORD n = 0;
    for (DWORD i = 0; i < values && EnumValueName(subkey, i, name, sizeof name); i++) {
        DWORD index, size = 0;
        BYTE* slot = *records + n * list.RecordSize;
        if (!ParseIndexName(list.Prefix, name, &index) ||
            !ReadValue(subkey, name, slot, REG_BINARY, list.RecordSize, &size) ||
            size != list.RecordSize) {
            memset(slot, 0, list.RecordSize);
            continue;
        }
        // Insertion in index order; the registry's enumeration order is its own business.
        DWORD at = n;
        while (at > 0 && (*found)[at - 1].Index > index) {
            (*found)[at] = (*found)[at - 1];
            at--;
        }
        (*found)[at].Index = index;
        (*found)[at].Slot = n;
        n++;
    }
    *count = n;
}

static DWORD ReadList(const StoredList& list, LONG index, void* buffer)
{
    HKEY key = EntryKey(index);
    int created;
    HKEY subkey = CreateKey(key, list.Subkey, &created);
    if (!subkey)
        return 0;
    DWORD result = 0;
    if (!created) {
        FoundRecord* found;
        BYTE* records;
        DWORD count;
        CollectRecords(subkey, list, &found, &records, &count);
        DWORD needed = count * list.RecordSize;
        DWORD stated = 0;
        if (buffer)
            memcpy(&stated, buffer, sizeof stated);
        if (count == 0)
            result = 0;
        else if (!buffer || stated < needed)
            result = needed;
        else {
            for (DWORD i = 0; i < count; i++)
                memcpy((BYTE*)buffer + i * list.RecordSize,
                       records + found[i].Slot * list.RecordSize, list.RecordSize);
            result = 1;
        }
        if (found)
            HeapFree(GetProcessHeap(), 0, found);
        if (records)
            HeapFree(GetProcessHeap(), 0, records);
    }
    CloseKey(&subkey);
    return result;
}

static DWORD AppendToList(const StoredList& list, LONG index, const void* record)
{
    if (!record)
        return 0;
    HKEY subkey = CreateKey(EntryKey(index), list.Subkey, NULL);
    DWORD next;
    if (!subkey || !CountValues(subkey, &next)) {
        CloseKey(&subkey);
        return 0;
    }
    // The value count names the next record, as long as the list holds only its own records.
    // A stray value, or a record renamed by hand, must neither be overwritten nor hide the new
    // record behind a gap, so the new index also lies past every index in use.
    char name[256];
    for (DWORD i = 0; EnumValueName(subkey, i, name, sizeof name); i++) {
        DWORD used;
        if (ParseIndexName(list.Prefix, name, &used) && used >= next)
            next = used + 1;
    }
    DWORD ok = IndexName(list.Prefix, next, name, sizeof name) &&
               WriteBinary(subkey, name, REG_BINARY, record, list.RecordSize, 0);
    CloseKey(&subkey);
    return ok;
}

static DWORD ClearList(const StoredList& list, LONG index)
{
    ConnectionEntry* e = EntryAt(index);
    if (!e)
        return 0;
    // Without a key nothing is stored, so the list is already empty.
    return !e->SettingsKey || DeleteKeyTree(e->SettingsKey, list.Subkey);
}

DWORD ReadLogRecords(LONG index, void* buffer) { return ReadList(s_log, index, buffer); }
DWORD ReadAppRecords(LONG index, void* buffer) { return ReadList(s_apps, index, buffer); }
DWORD ReadTimerRecords(LONG index, void* buffer) { return ReadList(s_timers, index, buffer); }
DWORD ReadLogTraffic(LONG index, void* buffer) { return ReadList(s_logTraffic, index, buffer); }

DWORD AppendLogRecord(LONG index, const LogRecord* r) { return AppendToList(s_log, index, r); }
DWORD AppendAppRecord(LONG index, const AppRecord* r) { return AppendToList(s_apps, index, r); }
DWORD AppendTimerRecord(LONG index, const TimerRecord* r) { return AppendToList(s_timers, index, r); }
DWORD AppendLogTraffic(LONG index, const SessionTraffic* r) { return AppendToList(s_logTraffic, index, r); }

DWORD ClearLogRecords(LONG index)
{
    DWORD cleared = ClearList(s_log, index);
    if (cleared)
        ClearList(s_logTraffic, index);   // the calls' traffic goes with the log it belongs to
    return cleared;
}
DWORD ClearAppRecords(LONG index) { return ClearList(s_apps, index); }
DWORD ClearTimerRecords(LONG index) { return ClearList(s_timers, index); }

static const char* const s_soundNames[2] = {"OpenSound", "CloseSound"};

DWORD ReadSounds(LONG index, char* buffer)
{
    HKEY key = EntryKey(index);
    DWORD read = 0;
    for (int half = 0; half < 2 && key && buffer; half++) {
        if (ReadText(key, s_soundNames[half], buffer + half * SOUND_HALF, SOUND_HALF))
            read |= 1u << half;
    }
    return read;
}

DWORD WriteSounds(LONG index, const char* buffer)
{
    HKEY key = EntryKey(index);
    DWORD written = 0;
    for (int half = 0; half < 2 && key && buffer; half++) {
        const char* path = buffer + half * SOUND_HALF;
        if (path[0] && WriteText(key, s_soundNames[half], path, SOUND_HALF, 0))
            written |= 1u << half;
    }
    return written;
}

DWORD ClearSounds(LONG index)
{
    ConnectionEntry* e = EntryAt(index);
    if (!e)
        return 0;
    DeleteValue(e->SettingsKey, s_soundNames[0]);
    DeleteValue(e->SettingsKey, s_soundNames[1]);
    return 1;
}

DWORD ReadPrevMonth(LONG index, PrevMonthStat* stat)
{
    PrevMonthStat stored;
    DWORD size = 0;
    if (!stat || !ReadValue(EntryKey(index), "PrevMonthStat", &stored, REG_BINARY, sizeof stored,
                            &size) || size != sizeof stored)
        return 0;
    *stat = stored;
    return 1;
}

DWORD WritePrevMonth(LONG index, const PrevMonthStat* stat)
{
    return stat && WriteBinary(EntryKey(index), "PrevMonthStat", REG_BINARY, stat, sizeof *stat, 0);
}

static const char kPrevMonthCost[] = "PrevMonthCost64";

ULONGLONG ReadPrevMonthCost(LONG index, const PrevMonthStat* stat)
{
    ULONGLONG cost = stat->PrevMonthCost;
    ReadQwordOrDefault(EntryKey(index), kPrevMonthCost, &cost, 0);
    // The record's field is the cost narrowed; one that disagrees was written without the
    // 64-bit value beside it and is the cost.
    DWORD narrowed = cost > 0xFFFFFFFFull ? 0xFFFFFFFFu : (DWORD)cost;
    return narrowed == stat->PrevMonthCost ? cost : stat->PrevMonthCost;
}

DWORD WritePrevMonthCost(LONG index, ULONGLONG cost)
{
    return WriteQword(EntryKey(index), kPrevMonthCost, cost, 0);
}
