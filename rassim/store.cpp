// The connection store file: read whole, changed under the named mutex, written back whole.
// A file that is unreadable or of another layout counts as an empty set.
#include "rassim/store.h"
#include "rassim/paths.h"
#include <stddef.h>
#include <raserror.h>
#include <stdio.h>
#include <string.h>

static const DWORD kMagic = 0x4D495352;   // "RSIM"
static const DWORD kVersion = 3;
static const DWORD kHeaderSize = offsetof(StoreData, Conns);
static const DWORD kHandleBase = 0x00520000;

ULONGLONG StoreNow()
{
    FILETIME ft;
    GetSystemTimeAsFileTime(&ft);
    return ((ULONGLONG)ft.dwHighDateTime << 32) | ft.dwLowDateTime;
}

int StoreEventName(char* name, DWORD size, DWORD handle)
{
    return RsObjectName(name, size, "conn", handle);
}

int StoreIsWatched(DWORD handle)
{
    char name[96];
    if (!StoreEventName(name, sizeof name, handle))
        return 0;
    HANDLE event = OpenEventA(SYNCHRONIZE, FALSE, name);
    if (!event)
        return 0;
    CloseHandle(event);
    return 1;
}

int StoreIsLive(const StoredConn* conn)
{
    return conn->State == CONN_DIALING || conn->State == CONN_CONNECTED;
}

static void ResetData(StoreData* d, DWORD serial)
{
    memset(d, 0, kHeaderSize);
    d->Magic = kMagic;
    d->Version = kVersion;
    d->RecordSize = sizeof(StoredConn);
    d->NextSerial = serial ? serial : 1;
}

static void ReadData(HANDLE file, StoreData* d)
{
    DWORD got = 0;
    SetFilePointer(file, 0, NULL, FILE_BEGIN);
    if (!ReadFile(file, d, sizeof *d, &got, NULL) || got < kHeaderSize || d->Magic != kMagic ||
        d->Version != kVersion || d->RecordSize != sizeof(StoredConn) || d->Count > STORE_MAX_CONNS ||
        got != kHeaderSize + d->Count * sizeof(StoredConn)) {
        ResetData(d, got >= kHeaderSize && d->Magic == kMagic ? d->NextSerial : 1);
        return;
    }
    for (DWORD i = 0; i < d->Count; i++) {
        StoredConn* c = &d->Conns[i];
        c->Entry[sizeof c->Entry - 1] = 0;
        c->Phonebook[sizeof c->Phonebook - 1] = 0;
        c->Number[sizeof c->Number - 1] = 0;
        c->Ip[sizeof c->Ip - 1] = 0;
    }
}

DWORD StoreOpen(Store* store)
{
    memset(store, 0, sizeof *store);
    char path[MAX_PATH], name[96];
    if (!RsStatePath(path, sizeof path) || !RsObjectName(name, sizeof name, "lock", 0))
        return ERROR_RASMAN_CANNOT_INITIALIZE;
    store->Data = (StoreData*)HeapAlloc(GetProcessHeap(), 0, sizeof(StoreData));
    if (!store->Data)
        return ERROR_NOT_ENOUGH_MEMORY;
    store->Mutex = CreateMutexA(NULL, FALSE, name);
    DWORD wait = store->Mutex ? WaitForSingleObject(store->Mutex, 10000) : WAIT_FAILED;
    if (wait != WAIT_OBJECT_0 && wait != WAIT_ABANDONED) {
        if (store->Mutex)
            CloseHandle(store->Mutex);
        HeapFree(GetProcessHeap(), 0, store->Data);
        memset(store, 0, sizeof *store);
        return ERROR_RASMAN_CANNOT_INITIALIZE;
    }
    store->File = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (store->File == INVALID_HANDLE_VALUE) {
        ReleaseMutex(store->Mutex);
        CloseHandle(store->Mutex);
        HeapFree(GetProcessHeap(), 0, store->Data);
        memset(store, 0, sizeof *store);
        return ERROR_RASMAN_CANNOT_INITIALIZE;
    }
    ReadData(store->File, store->Data);
    StoreReap(store, StoreNow());
    return 0;
}

void StoreClose(Store* store)
{
    if (!store->Data)
        return;
    if (store->Dirty) {
        DWORD size = kHeaderSize + store->Data->Count * sizeof(StoredConn);
        DWORD written = 0;
        SetFilePointer(store->File, 0, NULL, FILE_BEGIN);
        WriteFile(store->File, store->Data, size, &written, NULL);
        SetEndOfFile(store->File);
    }
    CloseHandle(store->File);
    ReleaseMutex(store->Mutex);
    CloseHandle(store->Mutex);
    HeapFree(GetProcessHeap(), 0, store->Data);
    memset(store, 0, sizeof *store);
}

void StoreReap(Store* store, ULONGLONG now)
{
    StoreData* d = store->Data;
    for (DWORD i = 0; i < d->Count;) {
        StoredConn* c = &d->Conns[i];
        int gone = c->LostAt && now >= c->LostAt;
        if (c->State == CONN_SETTLING)
            gone = now >= c->SettleAt;   // nobody watches a line that was hung up
        else if (!gone && !StoreIsWatched(c->Handle))
            gone = c->State != CONN_CONNECTED || c->Request != REQ_NONE ||
                   (c->DropAt && now >= c->DropAt) || (c->RemoteAt && now >= c->RemoteAt);
        if (gone)
            StoreRemove(store, c);
        else
            i++;
    }
}

StoredConn* StoreFind(Store* store, DWORD handle)
{
    for (DWORD i = 0; i < store->Data->Count; i++)
        if (store->Data->Conns[i].Handle == handle)
            return &store->Data->Conns[i];
    return NULL;
}

StoredConn* StoreAdd(Store* store)
{
    StoreData* d = store->Data;
    if (d->Count >= STORE_MAX_CONNS)
        return NULL;
    DWORD handle;
    do {
        if (d->NextSerial == 0 || d->NextSerial >= 0x3FF00000)
            d->NextSerial = 1;
        handle = kHandleBase + d->NextSerial * 4;
        d->NextSerial++;
    } while (StoreFind(store, handle));
    StoredConn* c = &d->Conns[d->Count++];
    memset(c, 0, sizeof *c);
    c->Handle = handle;
    c->StartedAt = StoreNow();
    store->Dirty = 1;
    return c;
}

void StoreHangUp(Store* store, StoredConn* conn)
{
    if (conn->State == CONN_SETTLING)
        return;
    if (!conn->SettleMs) {
        StoreRemove(store, conn);
        return;
    }
    conn->State = CONN_SETTLING;
    conn->SettleAt = StoreNow() + STORE_MS(conn->SettleMs);
    conn->Request = REQ_NONE;
    conn->DropAt = conn->LostAt = conn->RemoteAt = 0;
    store->Dirty = 1;
}

void StoreRemove(Store* store, StoredConn* conn)
{
    StoreData* d = store->Data;
    DWORD i = (DWORD)(conn - d->Conns);
    if (i >= d->Count)
        return;
    memmove(&d->Conns[i], &d->Conns[i + 1], (d->Count - i - 1) * sizeof(StoredConn));
    d->Count--;
    store->Dirty = 1;
}

int StoreFreeDevice(const Store* store, DWORD devices)
{
    for (DWORD device = 0; device < devices; device++) {
        int used = 0;
        for (DWORD i = 0; i < store->Data->Count && !used; i++)
            used = store->Data->Conns[i].Device == device;
        if (!used)
            return (int)device;
    }
    return -1;
}

void StoreAssignIp(const Store* store, StoredConn* conn, const char* fixedIp)
{
    if (fixedIp && fixedIp[0]) {
        RsCopy(conn->Ip, sizeof conn->Ip, fixedIp);
        return;
    }
    for (int host = 1; host < 254; host++) {
        char ip[16];
        _snprintf(ip, sizeof ip, "192.0.2.%d", host);
        ip[sizeof ip - 1] = 0;
        int used = 0;
        for (DWORD i = 0; i < store->Data->Count && !used; i++)
            used = &store->Data->Conns[i] != conn && strcmp(store->Data->Conns[i].Ip, ip) == 0;
        if (!used) {
            strcpy(conn->Ip, ip);
            return;
        }
    }
    strcpy(conn->Ip, "192.0.2.253");
}
