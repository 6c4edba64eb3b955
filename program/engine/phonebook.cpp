// Placeholder until the phonebook model lands: only the device count is real.
#include "program/engine/phonebook.h"
#include "program/engine/ras_api.h"

DWORD CountDialDevices()
{
    if (!g_Ras.EnumDevices)
        return 0;
    RASDEVINFOA devices[2] = {};
    devices[0].dwSize = sizeof(RASDEVINFOA);
    DWORD bytes = sizeof devices, count = 0;
    DWORD rc = g_Ras.EnumDevices(devices, &bytes, &count);
    if (rc == ERROR_BUFFER_TOO_SMALL) {
        RASDEVINFOA* more = (RASDEVINFOA*)LocalAlloc(LPTR, bytes);
        if (!more)
            return 0;
        more[0].dwSize = sizeof(RASDEVINFOA);
        rc = g_Ras.EnumDevices(more, &bytes, &count);
        LocalFree(more);
    }
    return rc == 0 ? count : 0;
}
int SyncEntries(DynArray*) { return 0; }
int OpenEntryKey(DynArray*, LONG) { return 0; }
int ScanConnections(DynArray*) { return 0; }
int HasPhone(ConnectionEntry*, char*) { return 0; }
int RefreshEntries(DynArray*) { return 0; }
void ApplyStartupConnectionState(int) {}
