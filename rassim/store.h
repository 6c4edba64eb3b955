// The shared connection set: every connection that any process dialed through rassim, kept in a
// small file guarded by a named mutex. A file outlives every process, so a line stays up after the
// program that dialed it has ended, as a real line does; enumeration, hang-up and drops all act on
// this one set.
#pragma once
#include <windows.h>
#include <ras.h>
#include "rassim/traffic.h"

#define STORE_MAX_CONNS 64

enum ConnState {
    CONN_DIALING = 1,    // progress states are being reported
    CONN_CONNECTED = 2,
    CONN_ENDED = 3,      // failed or disconnected: holds its device until RasHangUpA
    CONN_SETTLING = 4    // hung up, its port not yet free (the line's settle time)
};

enum ConnRequest {
    REQ_NONE = 0,
    REQ_ERROR = 1,       // the line is lost with RequestError
    REQ_REMOTE = 2       // the remote end hangs up
};

struct StoredConn {
    DWORD     Handle;
    DWORD     State;        // CONN_...
    DWORD     Device;       // 0-based device index
    DWORD     NoIp;         // the IP projection fails
    DWORD     Request;      // REQ_..., taken by the watching process
    DWORD     RequestError;
    DWORD     EndError;     // error with which the connection ended
    DWORD     SettleMs;     // the line's settle time after a hang-up
    ULONGLONG StartedAt;    // system time, 100 ns units
    ULONGLONG ConnectedAt;
    ULONGLONG DropAt;       // 0 = never
    ULONGLONG LostAt;
    ULONGLONG RemoteAt;
    ULONGLONG SettleAt;     // CONN_SETTLING: the port is free from then on
    LineTraffic Traffic;    // the line's rates: its counters follow from ConnectedAt
    char      Entry[RAS_MaxEntryName + 1];
    char      Phonebook[MAX_PATH];
    char      Number[RAS_MaxPhoneNumber + 1];
    char      Ip[16];
};

struct StoreData {
    DWORD      Magic;
    DWORD      Version;
    DWORD      RecordSize;
    DWORD      NextSerial;
    DWORD      Count;
    StoredConn Conns[STORE_MAX_CONNS];
};

struct Store {
    HANDLE     Mutex;
    HANDLE     File;
    StoreData* Data;
    int        Dirty;
};

// Locks and reads the set and clears out what no longer exists (see StoreReap). Returns 0, or
// ERROR_RASMAN_CANNOT_INITIALIZE when the store cannot be opened. Call StoreClose after success.
DWORD StoreOpen(Store* store);

// Writes the set back when it changed and unlocks it.
void StoreClose(Store* store);

// Removes connections whose dialing process has gone while they were not connected, or with a
// request or deadline nobody is left to act on, and those whose `lost` time has come.
void StoreReap(Store* store, ULONGLONG now);

StoredConn* StoreFind(Store* store, DWORD handle);

// A new record with a fresh handle, or NULL when the set is full.
StoredConn* StoreAdd(Store* store);

void StoreRemove(Store* store, StoredConn* conn);

// The lowest device no connection holds, or -1.
int StoreFreeDevice(const Store* store, DWORD devices);

// Gives the connection its own address from 192.0.2.0/24 (or `fixedIp` when not empty).
void StoreAssignIp(const Store* store, StoredConn* conn, const char* fixedIp);

// After RasHangUpA: the record stays, holding its device, for the line's settle time; without one
// it is removed. The caller's `conn` is invalid afterwards.
void StoreHangUp(Store* store, StoredConn* conn);

// 1 for a connection that is dialing or connected.
int StoreIsLive(const StoredConn* conn);

// 1 while the process that dialed the connection still watches it (holds its named event).
int StoreIsWatched(DWORD handle);

// Name of the event on which the dialing process waits for requests about `handle`.
int StoreEventName(char* name, DWORD size, DWORD handle);

ULONGLONG StoreNow();
#define STORE_MS(ms) ((ULONGLONG)(ms) * 10000u)
