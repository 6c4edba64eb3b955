// Phonebook entries model. Every call that fills a buffer of records sets the record size,
// tries a first buffer and, on ERROR_BUFFER_TOO_SMALL, retries once with the size reported.
#include "program/engine/phonebook.h"
#include "program/store/password.h"
#include "program/engine/ras_api.h"
#include "program/engine/dialer.h"
#include "program/engine/scheduler.h"
#include "program/engine/engine_state.h"
#include "program/engine/view.h"
#include "program/engine/refused_entries.h"
#include "program/engine/limit_watch.h"
#include "program/engine/traffic_watch.h"
#include "program/store/entry_traffic.h"
#include "program/store/registry.h"
#include "program/store/entry_settings.h"
#include "program/store/entry_phones.h"
#include "common/timesource.h"
#include "common/entry_rules.h"
#include "formats/orvanta1.h"
#include <string.h>

static void* AllocZeroed(DWORD bytes)
{
    return HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, bytes);
}

static void FreeBuffer(void* p)
{
    if (p)
        HeapFree(GetProcessHeap(), 0, p);
}

// A retry size the service reported: it must hold at least one record, or the record size
// written into the buffer and the service's answer would lie past its end.
static bool HoldsRecord(DWORD bytes, DWORD record)
{
    return bytes >= record;
}

// Records a filled buffer of `allocated` bytes can hold at most: a larger count than that from
// the service is cut to it, so nothing is read past the buffer.
static DWORD CountInBuffer(DWORD count, DWORD allocated, DWORD record)
{
    DWORD room = allocated / record;
    return count < room ? count : room;
}

// Device kinds a dial-up entry can dial through. The service also lists virtual private network
// and broadband (PPPoE) ports, and on current systems several of them beside a single modem:
// counted, they would keep "every device is in use" from ever being true.
static const char* const kDialDeviceTypes[] = {
    RASDT_Modem, RASDT_Isdn, RASDT_X25, RASDT_Pad, RASDT_Serial, RASDT_Parallel,
};

// The type field need not be terminated: at most its RAS_MaxDeviceType characters are compared.
static bool IsDialDevice(const RASDEVINFOA* device)
{
    char type[RAS_MaxDeviceType + 1];
    lstrcpynA(type, device->szDeviceType, sizeof type);
    for (const char* kind : kDialDeviceTypes)
        if (_stricmp(type, kind) == 0)
            return true;
    return false;
}

// Keeps, in order, the first `count` records of `record` bytes that the service filled, and
// returns how many. The buffer was zeroed, so a record it counted but never wrote is empty.
static DWORD KeepFilled(void* records, DWORD count, DWORD record, bool (*filled)(const void*))
{
    BYTE* base = (BYTE*)records;
    DWORD kept = 0;
    for (DWORD i = 0; i < count; i++) {
        if (!filled(base + i * record))
            continue;
        if (kept != i)
            memcpy(base + kept * record, base + i * record, record);
        kept++;
    }
    return kept;
}

static bool NameFilled(const void* r)
{
    return ((const RASENTRYNAMEA*)r)->szEntryName[0] != 0;   // no entry has an empty name
}

static bool ConnectionFilled(const void* r)
{
    return ((const RASCONNA*)r)->hrasconn != NULL;
}

DWORD CountDialDevices()
{
    DWORD bytes = 2 * sizeof(RASDEVINFOA), count = 0;
    DWORD allocated = bytes;
    RASDEVINFOA* devices = (RASDEVINFOA*)AllocZeroed(allocated);
    if (!devices)
        return 0;
    devices[0].dwSize = sizeof(RASDEVINFOA);
    DWORD rc = g_Ras.EnumDevices(devices, &bytes, &count);
    if (rc == ERROR_BUFFER_TOO_SMALL && HoldsRecord(bytes, sizeof(RASDEVINFOA))) {
        FreeBuffer(devices);
        allocated = bytes;
        devices = (RASDEVINFOA*)AllocZeroed(allocated);
        if (!devices)
            return 0;
        devices[0].dwSize = sizeof(RASDEVINFOA);
        rc = g_Ras.EnumDevices(devices, &bytes, &count);
    }
    DWORD dialing = 0;
    if (rc == 0) {
        count = CountInBuffer(count, allocated, sizeof(RASDEVINFOA));
        for (DWORD i = 0; i < count; i++)
            dialing += IsDialDevice(&devices[i]);
    }
    FreeBuffer(devices);
    return dialing;
}

// The phonebook's entry names in its order; null on failure. Free with FreeBuffer.
static RASENTRYNAMEA* EnumerateEntryNames(DWORD* count)
{
    DWORD bytes = 10 * sizeof(RASENTRYNAMEA);
    DWORD allocated = bytes;
    *count = 0;
    RASENTRYNAMEA* names = (RASENTRYNAMEA*)AllocZeroed(allocated);
    if (!names)
        return NULL;
    names[0].dwSize = sizeof(RASENTRYNAMEA);
    DWORD rc = g_Ras.EnumEntries(NULL, NULL, names, &bytes, count);
    if (rc == ERROR_BUFFER_TOO_SMALL && HoldsRecord(bytes, sizeof(RASENTRYNAMEA))) {
        FreeBuffer(names);
        allocated = bytes;
        names = (RASENTRYNAMEA*)AllocZeroed(allocated);
        if (!names)
            return NULL;
        names[0].dwSize = sizeof(RASENTRYNAMEA);
        rc = g_Ras.EnumEntries(NULL, NULL, names, &bytes, count);
    }
    if (rc != 0) {
        *count = 0;
        FreeBuffer(names);
        return NULL;
    }
    *count = CountInBuffer(*count, allocated, sizeof(RASENTRYNAMEA));
    for (DWORD i = 0; i < *count; i++)
        names[i].szEntryName[RAS_MaxEntryName] = 0;
    *count = KeepFilled(names, *count, sizeof(RASENTRYNAMEA), NameFilled);
    return names;
}

ConnectionEntry* FindEntry(DynArray* array, const char* name)
{
    return FindEntryByName(array, name, NULL);
}

// Appends `number` to record `index` unless the list holds it already (HasPhone may mark both
// copies). The block grows only when it has no free slot. Returns 0 when it could not grow.
static int AddPhoneIfNew(DynArray* array, LONG index, const char* number)
{
    char phone[PHONE_SLOT];
    if (lstrlenA(number) >= PHONE_SLOT)
        return 1;   // cannot be stored in a slot; the phonebook keeps it
    lstrcpynA(phone, number, PHONE_SLOT);
    ConnectionEntry* e = (ConnectionEntry*)DynGet(array, index);
    if (!e || HasPhone(e, phone))
        return 1;
    const char* number1 = phone;
    return AppendPhones(array, index, &number1, 1, 0) ? 1 : 0;
}

int ReadPhonebookEntry(DynArray* array, LONG index)
{
    ConnectionEntry* e = (ConnectionEntry*)DynGet(array, index);
    if (!e)
        return 0;

    RASDIALPARAMSA params = {};
    params.dwSize = sizeof params;
    lstrcpynA(params.szEntryName, e->EntryName, sizeof params.szEntryName);
    BOOL passwordSaved = FALSE;
    if (g_Ras.GetEntryDialParams(NULL, &params, &passwordSaved) == 0) {
        params.szUserName[UNLEN] = 0;
        params.szPassword[PWLEN] = 0;
        lstrcpynA(e->UserName, params.szUserName, sizeof e->UserName);
        if (passwordSaved)
            lstrcpynA(e->UserPassword, params.szPassword, sizeof e->UserPassword);
    }
    SecureZeroMemory(params.szPassword, sizeof params.szPassword);

    DWORD bytes = sizeof(RASENTRYA);
    DWORD filled = bytes;   // the bytes the service was given to fill
    RASENTRYA* props = (RASENTRYA*)AllocZeroed(bytes);
    if (!props)
        return 0;
    props->dwSize = sizeof(RASENTRYA);
    DWORD rc = g_Ras.GetEntryProperties(NULL, e->EntryName, props, &bytes, NULL, NULL);
    if (rc == ERROR_BUFFER_TOO_SMALL && bytes >= sizeof(RASENTRYA)) {
        FreeBuffer(props);
        filled = bytes;
        props = (RASENTRYA*)AllocZeroed(bytes + 2);   // two spare NULs end a cut-off list
        if (!props)
            return 0;
        props->dwSize = sizeof(RASENTRYA);
        rc = g_Ras.GetEntryProperties(NULL, e->EntryName, props, &bytes, NULL, NULL);
    }
    if (rc != 0) {
        FreeBuffer(props);
        return 0;
    }
    props->szLocalPhoneNumber[RAS_MaxPhoneNumber] = 0;
    AddPhoneIfNew(array, index, props->szLocalPhoneNumber);

    // Alternates: strings ended by an empty one, at the offset the record gives. The walk stays
    // inside the buffer the service was given, whatever size it reports after filling it.
    if (bytes > filled)
        bytes = filled;
    DWORD offset = props->dwAlternateOffset;
    if (offset >= sizeof(RASENTRYA) && offset < bytes) {
        const char* p = (const char*)props + offset;
        const char* end = (const char*)props + bytes;
        while (p < end && *p) {
            DWORD room = (DWORD)(end - p);
            DWORD len = 0;
            while (len < room && p[len])
                len++;
            if (len == room)
                break;   // not terminated inside the buffer
            if (!AddPhoneIfNew(array, index, p))
                break;   // the record cannot grow: keep what it has
            p += len + 1;
        }
    }
    FreeBuffer(props);
    return 1;
}

int OpenEntryKey(DynArray* array, LONG index)
{
    ConnectionEntry* e = (ConnectionEntry*)DynGet(array, index);
    return e ? OpenEntryKeyFor(e) : 0;
}

// A record new to the program's array: creation defaults, its key, the stored numbers and then
// the phonebook's. A copy array of the settings library takes a copy of the program's record
// instead, so both end with the same entries in the same order and only the program touches
// the registry.
static void AddRecord(DynArray* array, const char* name)
{
    if (array != &g_Connections) {
        ConnectionEntry* source = FindEntryByName(&g_Connections, name, NULL);
        if (source) {
            void* copy = DynAppend(array, source->Size);
            if (copy)
                memcpy(copy, source, source->Size);
            return;
        }
    }
    if (!NewConnectionEntry(array, name))
        return;
    LONG index = array->Count - 1;
    if (array == &g_Connections && OpenEntryKey(array, index))
        LoadEntryPhones(index);
    ReadPhonebookEntry(array, index);
}

static bool NameListed(const RASENTRYNAMEA* names, DWORD count, const char* name)
{
    for (DWORD i = 0; i < count; i++)
        if (SameEntryName(names[i].szEntryName, name))
            return true;
    return false;
}

// A connection of the program's array that holds a line is hung up, with the accounting and log
// of every hang-up, before its record is renamed or removed: otherwise the line stays open
// without a row and ActiveCount stays raised for good.
static void HangUpBeforeChange(DynArray* array, LONG index)
{
    if (array != &g_Connections || !EntryAt(index) || !EntryAt(index)->RasConn)
        return;
    HangUp(index);
    EntryAt(index)->DialState &= DS_ATTEMPT_MASK;
}

// The record a phonebook entry `name` was before a rename that changed only letter case
// ("office" to "Office"): a record whose name opens the same registry key and is no longer in
// the phonebook. Index in *index.
static ConnectionEntry* FindCaseRenamed(DynArray* array, const RASENTRYNAMEA* names, DWORD count,
                                        const char* name, LONG* index)
{
    for (LONG i = 0; i < array->Count; i++) {
        ConnectionEntry* e = (ConnectionEntry*)DynGet(array, i);
        if (SameKeyName(e->EntryName, name) && !NameListed(names, count, e->EntryName)) {
            *index = i;
            return e;
        }
    }
    return NULL;
}

// 1 when another record of the array opens the same registry key as record `index`.
static bool KeyShared(DynArray* array, LONG index)
{
    const ConnectionEntry* e = (const ConnectionEntry*)DynGet(array, index);
    for (LONG i = 0; i < array->Count; i++)
        if (i != index && SameKeyName(((ConnectionEntry*)DynGet(array, i))->EntryName, e->EntryName))
            return true;
    return false;
}

// The record of the array, other than one named `name` itself, whose name opens the same
// registry key as `name`, or null. The registry folds letter case in every script, so two entries
// whose names differ only in case ("Провайдер" and "ПРОВАЙДЕР") would share every stored value:
// the entry listed later is left out, and the user told.
static const ConnectionEntry* KeyHolder(const DynArray* array, const char* name)
{
    for (LONG i = 0; i < array->Count; i++) {
        const ConnectionEntry* e = (const ConnectionEntry*)DynGet(array, i);
        if (e && !SameEntryName(e->EntryName, name) && SameKeyName(e->EntryName, name))
            return e;
    }
    return NULL;
}

// SyncEntries on the names of one enumeration.
static int SyncWithNames(DynArray* array, const RASENTRYNAMEA* names, DWORD count)
{
    // Only a record the phonebook no longer lists can have been renamed; usually there is none,
    // and the search for a rename, which compares names letter case aside, is skipped.
    bool unlisted = false;
    for (LONG i = 0; i < array->Count && !unlisted; i++)
        unlisted = !NameListed(names, count, ((ConnectionEntry*)DynGet(array, i))->EntryName);
    int changed = 0;
    for (DWORD i = 0; i < count; i++) {
        const char* name = names[i].szEntryName;
        if (FindEntry(array, name))
            continue;
        // A case-only rename keeps the record, its place and its key with everything stored
        // there: as a new record, the removal of the old one would delete the key both open.
        LONG renamed = -1;
        if (unlisted && FindCaseRenamed(array, names, count, name, &renamed)) {
            HangUpBeforeChange(array, renamed);
            ConnectionEntry* e = (ConnectionEntry*)DynGet(array, renamed);
            lstrcpynA(e->EntryName, name, sizeof e->EntryName);
            // Its pending events stay with the old name and go; so does a dial run waiting on them.
            e->DialState &= DS_ATTEMPT_MASK;
        } else if (const ConnectionEntry* holder = KeyHolder(array, name)) {
            NoteRefusedEntry(name, holder->EntryName);
            continue;
        } else {
            AddRecord(array, name);
        }
        changed = 1;
    }
    // A name left out keeps the counts apart: records the phonebook no longer lists are looked for
    // whenever there may be one.
    if (unlisted || (DWORD)array->Count > count) {
        for (LONG i = 0; i < array->Count;) {
            ConnectionEntry* e = (ConnectionEntry*)DynGet(array, i);
            if (NameListed(names, count, e->EntryName)) {
                i++;
                continue;
            }
            if (array == &g_Connections) {
                HangUpBeforeChange(array, i);
                e = EntryAt(i);
                if (KeyShared(array, i)) {
                    CloseEntryKey(e);   // the key is still another record's
                } else {
                    DeleteEntryKey(e);
                    ForgetEntryLimits(e->EntryName);   // a new connection of the name starts afresh
                    ForgetEntryTraffic(e->EntryName);
                }
            }
            DynRemove(array, i);
            changed = 1;
        }
    }
    return changed;
}

int SyncEntries(DynArray* array)
{
    DWORD count = 0;
    RASENTRYNAMEA* names = EnumerateEntryNames(&count);
    if (!names)
        return 0;   // a failed enumeration is not an empty phonebook: keep every record
    int changed = SyncWithNames(array, names, count);
    FreeBuffer(names);
    return changed;
}

// One record of the start, on a load thread: the same steps as a record added by a sync, then
// its settings and its stored timers. A key that could not be opened is tried once more.
static void LoadStartEntry(LONG index)
{
    if (OpenEntryKey(&g_Connections, index))
        LoadEntryPhones(index);
    ReadPhonebookEntry(&g_Connections, index);
    if (!EntryAt(index)->SettingsKey && OpenEntryKey(&g_Connections, index))
        LoadEntryPhones(index);
    LoadEntrySettings(index);
    ReadStartTimers(index);
}

int BeginLoadEntries(LoadRun* run)
{
    DWORD count = 0;
    RASENTRYNAMEA* names = EnumerateEntryNames(&count);
    if (!names)
        return 0;
    // The records first, so that the array's table no longer changes while the threads load.
    // Each name is folded once and compared with the folded names of the records before it (the
    // start has hundreds: a fold per pair would cost more than the rest of this loop).
    LONG first = g_Connections.Count;
    char (*folded)[KEY_NAME_FOLDED] = (char (*)[KEY_NAME_FOLDED])AllocZeroed(count * KEY_NAME_FOLDED + 1);
    LONG kept = 0;
    for (DWORD i = 0; i < count; i++) {
        const char* name = names[i].szEntryName;
        if (FindEntry(&g_Connections, name))
            continue;
        const ConnectionEntry* holder = NULL;
        if (folded) {
            FoldKeyName(name, folded[kept]);
            for (LONG k = 0; k < kept && !holder; k++)
                if (strcmp(folded[k], folded[kept]) == 0)
                    holder = (const ConnectionEntry*)DynGet(&g_Connections, first + k);
        }
        if (!folded || (!holder && first > 0))   // records from before the start's load
            holder = KeyHolder(&g_Connections, name);
        if (holder)
            NoteRefusedEntry(name, holder->EntryName);
        else if (NewConnectionEntry(&g_Connections, name))
            kept++;
    }
    FreeBuffer(folded);
    FreeBuffer(names);
    BeginStartTimers(g_Connections.Count);
    StartLoadOnThreads(run, first, g_Connections.Count, LoadStartEntry);
    return 1;
}

void FinishLoadEntries(LoadRun* run)
{
    FinishLoadOnThreads(run);
}

int LoadEntries()
{
    LoadRun run;
    if (!BeginLoadEntries(&run))
        return 0;
    FinishLoadEntries(&run);
    return 1;
}

int ReadLocalIp(HRASCONN handle, char* text)
{
    if (!handle || !text)
        return 0;
    DWORD bytes = sizeof(RASPPPIPA);
    RASPPPIPA* ip = (RASPPPIPA*)AllocZeroed(bytes);
    if (!ip)
        return 0;
    ip->dwSize = sizeof(RASPPPIPA);
    DWORD rc = g_Ras.GetProjectionInfo(handle, RASP_PppIp, ip, &bytes);
    if (rc == ERROR_BUFFER_TOO_SMALL && bytes >= sizeof(RASPPPIPA)) {
        FreeBuffer(ip);
        ip = (RASPPPIPA*)AllocZeroed(bytes);
        if (!ip)
            return 0;
        ip->dwSize = sizeof(RASPPPIPA);
        rc = g_Ras.GetProjectionInfo(handle, RASP_PppIp, ip, &bytes);
    }
    text[0] = 0;
    if (rc == 0)
        lstrcpynA(text, ip->szIpAddress, 16);
    FreeBuffer(ip);
    return 1;
}

int ScanConnections(DynArray* array)
{
    DWORD bytes = 2 * sizeof(RASCONNA), count = 0;
    DWORD allocated = bytes;
    RASCONNA* conns = (RASCONNA*)AllocZeroed(allocated);
    if (!conns)
        return 0;
    conns[0].dwSize = sizeof(RASCONNA);
    DWORD rc = g_Ras.EnumConnections(conns, &bytes, &count);
    if (rc == ERROR_BUFFER_TOO_SMALL && HoldsRecord(bytes, sizeof(RASCONNA))) {
        FreeBuffer(conns);
        allocated = bytes;
        conns = (RASCONNA*)AllocZeroed(allocated);
        if (!conns)
            return 0;
        conns[0].dwSize = sizeof(RASCONNA);
        rc = g_Ras.EnumConnections(conns, &bytes, &count);
    }
    if (rc != 0) {
        FreeBuffer(conns);
        return 0;
    }
    count = KeepFilled(conns, CountInBuffer(count, allocated, sizeof(RASCONNA)), sizeof(RASCONNA),
                       ConnectionFilled);
    for (DWORD k = 0; k < count; k++) {
        conns[k].szEntryName[RAS_MaxEntryName] = 0;
        conns[k].szDeviceName[RAS_MaxDeviceName] = 0;
    }
    DWORD now = CurrentTick();
    for (LONG i = 0; i < array->Count; i++) {
        ConnectionEntry* e = (ConnectionEntry*)DynGet(array, i);
        const RASCONNA* found = NULL;
        for (DWORD k = 0; k < count && !found; k++)
            if (SameEntryName(conns[k].szEntryName, e->EntryName))
                found = &conns[k];
        if (found) {
            bool fresh = found->hrasconn != e->RasConn;
            if (fresh) {
                e->RasConn = found->hrasconn;
                e->ConnectTick = e->AccountedTick = now;
                e->DialState = DS_CONNECTED;
                e->LinkEvents |= LINK_FOUND;
                if (array == &g_Connections)
                    StartLineTraffic(i);   // its call's traffic counts from here, as its time
            }
            lstrcpynA(e->DeviceName, found->szDeviceName, sizeof e->DeviceName);
            // A line keeps its address: it is asked for until the service has one, and again
            // only for a line newly found.
            if (fresh || !e->IpAddress[0])
                ReadLocalIp(e->RasConn, e->IpAddress);
        } else if (e->RasConn && (e->DialState & DS_CONNECTED)) {
            e->LinkEvents |= LINK_LOST;
        }
    }
    FreeBuffer(conns);
    return (int)count;
}

void ReadDialingDevices(DynArray* array)
{
    for (LONG i = 0; i < array->Count; i++) {
        ConnectionEntry* e = (ConnectionEntry*)DynGet(array, i);
        if (!e->RasConn || (e->DialState & DS_CONNECTED))
            continue;
        // A device named by an earlier call must not stand for this one.
        e->DeviceName[0] = 0;
        RASCONNSTATUSA status;
        memset(&status, 0, sizeof status);
        status.dwSize = sizeof status;
        if (g_Ras.GetConnectStatus && g_Ras.GetConnectStatus(e->RasConn, &status) == 0) {
            status.szDeviceName[RAS_MaxDeviceName] = 0;
            lstrcpynA(e->DeviceName, status.szDeviceName, sizeof e->DeviceName);
        }
    }
}

int RefreshEntries(DynArray* callerArray)
{
    // Both arrays follow one enumeration: a second one could list a phonebook changed in
    // between, and the copy array would no longer hold the program's entries.
    DWORD count = 0;
    RASENTRYNAMEA* names = EnumerateEntryNames(&count);
    if (!names)
        return 0;
    int changed = SyncWithNames(&g_Connections, names, count);
    if (changed && callerArray)
        SyncWithNames(callerArray, names, count);
    FreeBuffer(names);
    if (!changed)
        return 0;
    BeginPasswordBatch();
    for (LONG i = 0; i < EntryCount(); i++)
        SaveEntrySettings(EntryAt(i));
    EndPasswordBatch();
    g_View.RowsChanged();
    return 1;
}

void ApplyStartupConnectionState(int openCount)
{
    g_Engine.NoFreeDevice = (DWORD)openCount >= g_Engine.DeviceCount;
    ReportEveryConnection(CHANGE_STATE);
}
