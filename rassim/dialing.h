// Dialing and ending connections, shared by the service entry points (RasDialA, RasHangUpA) and
// the command line. A connection dialed through RasDialA is watched by a thread of the dialing
// process, which reports progress to the notifier and later takes drop requests from the store.
#pragma once
#include <windows.h>
#include <ras.h>
#include "rassim/lines.h"

// Progress states reported for a dial that connects; the authentication states (5, 10, 14) are
// left out when the line says auth=0.
//   RASCS_OpenPort, RASCS_PortOpened, RASCS_ConnectDevice, RASCS_DeviceConnected,
//   RASCS_AllDevicesConnected, RASCS_Authenticate, RASCS_AuthProject, RASCS_Authenticated,
//   RASCS_Connected

// Result of resolving what a dial means: the entry, the dialed text and the line's behaviour.
struct DialPlan {
    char          Phonebook[MAX_PATH];
    char          Entry[RAS_MaxEntryName + 1];
    char          Number[RAS_MaxPhoneNumber + 1];
    DWORD         Devices;
    LineBehaviour Line;
    int           WindowsNotices;   // the machine's Notices=windows
    char          Problem[160];   // why the plan failed, for the command line
};

// Reads the phonebook and the line for a dial of `entry` (and `number`, or the entry's own number
// when empty). Returns 0 or the error RasDialA gives for it.
DWORD PlanDial(LPCSTR phonebook, const char* entry, const char* number, DialPlan* plan);

// Opens a connection that is connected at once (the command line's dial). A line whose outcome is
// a failure fails with its error. `handle` receives the connection's handle.
DWORD DialConnected(const char* entry, const char* number, DWORD* handle, char* problem, DWORD problemSize);

// 1 when this process dialed the connection and has not hung it up yet.
int IsDialedHere(DWORD handle);

// The last progress state reported for a dial of this process (RASCS_OpenPort for one that
// another process makes).
DWORD DialingState(DWORD handle);

// Name of a device: "rassim modem 1" for device index 0.
void DeviceName(DWORD device, char* name, DWORD size);

// Drops a connection as the line would: `request` REQ_ERROR (with `error`), REQ_REMOTE, or
// REQ_NONE for a connection that vanishes without notice. The process that dialed it hears of it
// through its notifier. Returns 0 or ERROR_INVALID_HANDLE when no such live connection exists.
DWORD DropConnection(DWORD handle, DWORD request, DWORD error);
