// Phonebook entries model. Every call that fills a buffer of records sets the record size,
// tries a first buffer and, on ERROR_BUFFER_TOO_SMALL, retries once with the size reported.
#include "program/engine/phonebook.h"
#include "program/engine/ras_api.h"
#include "program/shell/app.h"
#include "program/shell/main_window.h"
#include "program/store/registry.h"
#include "program/store/entry_settings.h"
#include "program/tariff/timesource.h"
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

DWORD CountDialDevices()
{
    DWORD bytes = 2 * sizeof(RASDEVINFOA), count = 0;
    RASDEVINFOA* devices = (RASDEVINFOA*)AllocZeroed(bytes);
    if (!devices)
        return 0;
    devices[0].dwSize = sizeof(RASDEVINFOA);
    DWORD rc = g_Ras.EnumDevices(devices, &bytes, &count);
    if (rc == ERROR_BUFFER_TOO_SMALL) {
        FreeBuffer(devices);
        devices = (RASDEVINFOA*)AllocZeroed(bytes);
        if (!devices)
            return 0;
        devices[0].dwSize = sizeof(RASDEVINFOA);
        rc = g_Ras.EnumDevices(devices, &bytes, &count);
    }
    FreeBuffer(devices);
    return rc == 0 ? count : 0;
}

// The phonebook's entry names in its order; null on failure. Free with FreeBuffer.
static RASENTRYNAMEA* EnumerateEntryNames(DWORD* count)
{
    DWORD bytes = 10 * sizeof(RASENTRYNAMEA);
    *count = 0;
    RASENTRYNAMEA* names = (RASENTRYNAMEA*)AllocZeroed(bytes);
    if (!names)
        return NULL;
    names[0].dwSize = sizeof(RASENTRYNAMEA);
    DWORD rc = g_Ras.EnumEntries(NULL, NULL, names, &bytes, count);
    if (rc == ERROR_BUFFER_TOO_SMALL) {
        FreeBuffer(names);
        names = (RASENTRYNAMEA*)AllocZeroed(bytes);
        if (!names)
            return NULL;
        names[0].dwSize = sizeof(RASENTRYNAMEA);
        rc = g_Ras.EnumEntries(NULL, NULL, names, &bytes, count);
    }
    if (rc != 0) {
        FreeBuffer(names);
        return NULL;
    }
    for (DWORD i = 0; i < *count; i++)
        names[i].szEntryName[RAS_MaxEntryName] = 0;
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
    RASENTRYA* props = (RASENTRYA*)AllocZeroed(bytes);
    if (!props)
        return 0;
    props->dwSize = sizeof(RASENTRYA);
    DWORD rc = g_Ras.GetEntryProperties(NULL, e->EntryName, props, &bytes, NULL, NULL);
    if (rc == ERROR_BUFFER_TOO_SMALL && bytes >= sizeof(RASENTRYA)) {
        FreeBuffer(props);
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
    // inside the buffer the service filled.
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
        if (lstrcmpA(names[i].szEntryName, name) == 0)   // case-sensitive
            return true;
    return false;
}

int SyncEntries(DynArray* array)
{
    DWORD count = 0;
    RASENTRYNAMEA* names = EnumerateEntryNames(&count);
    if (!names)
        return 0;   // a failed enumeration is not an empty phonebook: keep every record
    int changed = 0;
    for (DWORD i = 0; i < count; i++) {
        if (!FindEntry(array, names[i].szEntryName)) {
            AddRecord(array, names[i].szEntryName);
            changed = 1;
        }
    }
    if ((DWORD)array->Count > count) {
        for (LONG i = 0; i < array->Count;) {
            ConnectionEntry* e = (ConnectionEntry*)DynGet(array, i);
            if (NameListed(names, count, e->EntryName)) {
                i++;
                continue;
            }
            if (array == &g_Connections)
                DeleteEntryKey(e);
            DynRemove(array, i);
            changed = 1;
        }
    }
    FreeBuffer(names);
    return changed;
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
    RASCONNA* conns = (RASCONNA*)AllocZeroed(bytes);
    if (!conns)
        return 0;
    conns[0].dwSize = sizeof(RASCONNA);
    DWORD rc = g_Ras.EnumConnections(conns, &bytes, &count);
    if (rc == ERROR_BUFFER_TOO_SMALL) {
        FreeBuffer(conns);
        conns = (RASCONNA*)AllocZeroed(bytes);
        if (!conns)
            return 0;
        conns[0].dwSize = sizeof(RASCONNA);
        rc = g_Ras.EnumConnections(conns, &bytes, &count);
    }
    if (rc != 0) {
        FreeBuffer(conns);
        return 0;
    }
    if (count > bytes / sizeof(RASCONNA))
        count = bytes / sizeof(RASCONNA);
    for (DWORD k = 0; k < count; k++) {
        conns[k].szEntryName[RAS_MaxEntryName] = 0;
        conns[k].szDeviceName[RAS_MaxDeviceName] = 0;
    }
    DWORD now = CurrentTick();
    for (LONG i = 0; i < array->Count; i++) {
        ConnectionEntry* e = (ConnectionEntry*)DynGet(array, i);
        const RASCONNA* found = NULL;
        for (DWORD k = 0; k < count && !found; k++)
            if (lstrcmpA(conns[k].szEntryName, e->EntryName) == 0)
                found = &conns[k];
        if (found) {
            if (found->hrasconn != e->RasConn) {
                e->RasConn = found->hrasconn;
                e->ConnectTick = e->AccountedTick = now;
                e->DialState = DS_CONNECTED;
                e->LinkEvents |= LINK_FOUND;
            }
            lstrcpynA(e->DeviceName, found->szDeviceName, sizeof e->DeviceName);
            ReadLocalIp(e->RasConn, e->IpAddress);
        } else if (e->RasConn && (e->DialState & DS_CONNECTED)) {
            e->LinkEvents |= LINK_LOST;
        }
    }
    FreeBuffer(conns);
    return (int)count;
}

int RefreshEntries(DynArray* callerArray)
{
    if (!SyncEntries(&g_Connections))
        return 0;
    if (callerArray)
        SyncEntries(callerArray);
    for (LONG i = 0; i < EntryCount(); i++)
        SaveEntrySettings(EntryAt(i));
    Layout(g_App.MainWindow, TRUE);
    return 1;
}

void ApplyStartupConnectionState(int openCount)
{
    bool allBusy = (DWORD)openCount >= g_App.DeviceCount;
    for (LONG i = 0; i < g_Rows.Count; i++) {
        EntryView* row = RowAt(i);
        if (!allBusy || row->Command != CMD_DIAL)
            continue;
        row->Disabled = 1;
        row->Icon = g_App.Icon.NoDevice;
    }
    for (LONG i = 0; i < EntryCount(); i++) {
        ConnectionEntry* e = EntryAt(i);
        EntryView* row = RowAt(i);
        if (!(e->LinkEvents & LINK_FOUND) || !row)
            continue;
        row->Disabled = 0;
        row->Active = 1;
        row->Icon = g_App.Icon.Connected;
    }
}
