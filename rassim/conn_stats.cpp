// RasGetConnectionStatistics: the byte and frame counters of a connection that is dialing or
// connected, computed from the connected time held in the shared store and the line's traffic
// options, so that every process reads the same figures for a connection whichever one dialed it.
// The argument rules are the documented ones: a zero handle, no record or a record size other
// than sizeof(RAS_STATS) give E_INVALIDARG; a handle the service does not know, or one whose line
// has ended, gives ERROR_INVALID_HANDLE as RasGetConnectStatusA does once a port is released.
#include "rassim/conn_stats.h"
#include "rassim/traffic.h"
#include <ras.h>
#include <raserror.h>
#include <string.h>

static_assert(sizeof(RAS_STATS) == 60, "RAS_STATS");

ULONGLONG ConnectedMs(const StoredConn* conn, ULONGLONG now)
{
    if (conn->State != CONN_CONNECTED || now <= conn->ConnectedAt)
        return 0;
    return (now - conn->ConnectedAt) / 10000;
}

extern "C" DWORD WINAPI RasGetConnectionStatistics(HRASCONN connection, RAS_STATS* stats)
{
    DWORD handle = (DWORD)(ULONG_PTR)connection;
    if (!handle || !stats || stats->dwSize != sizeof(RAS_STATS))
        return (DWORD)E_INVALIDARG;
    Store store;
    DWORD error = StoreOpen(&store);
    if (error)
        return error;
    const StoredConn* r = StoreFind(&store, handle);
    StoredConn copy;
    int live = r && StoreIsLive(r);
    if (live)
        copy = *r;
    ULONGLONG now = StoreNow();
    StoreClose(&store);
    if (!live)
        return ERROR_INVALID_HANDLE;

    ULONGLONG ms = ConnectedMs(&copy, now);
    TrafficCount rx = TrafficAt(&copy.Traffic.Rx, ms);
    TrafficCount tx = TrafficAt(&copy.Traffic.Tx, ms);
    memset(stats, 0, sizeof *stats);
    stats->dwSize = sizeof *stats;
    stats->dwBytesXmited = tx.Bytes;
    stats->dwBytesRcved = rx.Bytes;
    stats->dwFramesXmited = tx.Frames;
    stats->dwFramesRcved = rx.Frames;
    stats->dwBps = copy.Traffic.Bps;
    stats->dwConnectDuration = (DWORD)ms;   // a 32-bit count of milliseconds, as the service's
    return 0;
}
