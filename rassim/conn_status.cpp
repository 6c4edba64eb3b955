// RasConnectionNotificationA and RasGetConnectStatusA. Registrations belong to the process that
// made them: the events are signalled by this process's connection threads (a drop, a remote
// hang-up, a line that connects) and by its hang-ups, as the real service signals them for every
// connection of the machine. A hung-up connection answers the status call until its line's settle
// time is over, then ERROR_INVALID_HANDLE, as a port that the service releases some time after
// the hang-up.
#include "rassim/conn_status.h"
#include "rassim/dialing.h"
#include "rassim/store.h"
#include "rassim/bounded_text.h"
#include <ras.h>
#include <raserror.h>
#include <stddef.h>
#include <string.h>

namespace {

struct Registration {
    DWORD  Handle;    // a connection, or INVALID_HANDLE_VALUE for every connection
    HANDLE Event;     // this process's own duplicate of the caller's event
    DWORD  Flags;
};

const int kMaxRegistrations = 64;
const DWORD kEveryConnection = 0xFFFFFFFF;
const DWORD kKnownFlags = RASCN_Connection | RASCN_Disconnection | RASCN_BandwidthAdded | RASCN_BandwidthRemoved;
Registration g_Registrations[kMaxRegistrations];
int g_RegistrationCount;
CRITICAL_SECTION g_RegistrationLock;
volatile LONG g_RegistrationInit = 0;

void Lock()
{
    if (InterlockedCompareExchange(&g_RegistrationInit, 1, 0) == 0) {
        InitializeCriticalSection(&g_RegistrationLock);
        InterlockedExchange(&g_RegistrationInit, 2);
    }
    while (g_RegistrationInit != 2)
        Sleep(0);
    EnterCriticalSection(&g_RegistrationLock);
}

void Unlock() { LeaveCriticalSection(&g_RegistrationLock); }

// RASCONNSTATUSA with the phone number (2000 and later) and without it (NT4).
const DWORD kStatusSize = sizeof(RASCONNSTATUSA);
const DWORD kStatusSizeNt4 = (offsetof(RASCONNSTATUSA, szPhoneNumber) + 3) & ~3u;
static_assert(sizeof(RASCONNSTATUSA) == 288, "RASCONNSTATUSA");
static_assert(kStatusSizeNt4 == 160, "RASCONNSTATUSA of NT4");

}  // namespace

void SignalConnectionEvent(DWORD handle, DWORD flags)
{
    Lock();
    for (int i = 0; i < g_RegistrationCount;) {
        Registration& r = g_Registrations[i];
        if ((r.Flags & flags) && (r.Handle == handle || r.Handle == kEveryConnection))
            SetEvent(r.Event);
        if (r.Handle == handle && (flags & RASCN_Disconnection)) {
            CloseHandle(r.Event);
            g_Registrations[i] = g_Registrations[--g_RegistrationCount];
            continue;
        }
        i++;
    }
    Unlock();
}

extern "C" DWORD WINAPI RasConnectionNotificationA(HRASCONN connection, HANDLE event, DWORD flags)
{
    DWORD handle = (DWORD)(ULONG_PTR)connection;
    if (!event || !flags || (flags & ~kKnownFlags))
        return ERROR_INVALID_PARAMETER;
    if (handle != kEveryConnection) {
        Store store;
        DWORD error = StoreOpen(&store);
        if (error)
            return error;
        const StoredConn* r = StoreFind(&store, handle);
        int known = r && r->State != CONN_SETTLING;
        StoreClose(&store);
        if (!known)
            return ERROR_INVALID_HANDLE;
    }
    HANDLE own = NULL;
    if (!DuplicateHandle(GetCurrentProcess(), event, GetCurrentProcess(), &own, EVENT_MODIFY_STATE, FALSE, 0))
        return ERROR_INVALID_HANDLE;
    Lock();
    if (g_RegistrationCount == kMaxRegistrations) {
        Unlock();
        CloseHandle(own);
        return ERROR_NOT_ENOUGH_MEMORY;
    }
    g_Registrations[g_RegistrationCount++] = { handle, own, flags };
    Unlock();
    return 0;
}

extern "C" DWORD WINAPI RasGetConnectStatusA(HRASCONN connection, LPRASCONNSTATUSA status)
{
    if (!status)
        return ERROR_INVALID_PARAMETER;
    DWORD size = status->dwSize;
    if (size != kStatusSize && size != kStatusSizeNt4)
        return ERROR_INVALID_SIZE;
    DWORD handle = (DWORD)(ULONG_PTR)connection;
    Store store;
    DWORD error = StoreOpen(&store);
    if (error)
        return error;
    const StoredConn* r = handle ? StoreFind(&store, handle) : NULL;
    StoredConn copy;
    if (r)
        copy = *r;
    StoreClose(&store);
    if (!r)
        return ERROR_INVALID_HANDLE;

    memset(status, 0, size);
    status->dwSize = size;
    switch (copy.State) {
    case CONN_DIALING:   status->rasconnstate = (RASCONNSTATE)DialingState(handle); break;
    case CONN_CONNECTED: status->rasconnstate = RASCS_Connected; break;
    default:             status->rasconnstate = RASCS_Disconnected; break;
    }
    if (copy.State == CONN_ENDED)
        status->dwError = copy.EndError;
    RsCopy(status->szDeviceType, sizeof status->szDeviceType, "modem");
    DeviceName(copy.Device, status->szDeviceName, sizeof status->szDeviceName);
    if (size == kStatusSize)
        RsCopy(status->szPhoneNumber, sizeof status->szPhoneNumber, copy.Number);
    return 0;
}
