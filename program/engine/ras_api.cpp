// Binding of the Remote Access Service table.
#include "program/engine/ras_api.h"
#include <stdio.h>

RasApi g_Ras;

template <typename Fn>
static int BindOne(HMODULE lib, const char* name, Fn* slot, char* problem, int problemSize)
{
    FARPROC p = GetProcAddress(lib, name);
    if (!p) {
        _snprintf(problem, problemSize, "%s has no entry point", name);
        problem[problemSize - 1] = 0;
        return 0;
    }
    *slot = (Fn)(void*)p;
    return 1;
}

int BindRasApi(char* problem, int problemSize)
{
    char path[MAX_PATH] = "rasapi32.dll";
    DWORD n = GetEnvironmentVariableA("ORVANTA_RAS", path, sizeof path);
    if (n == 0 || n >= sizeof path)
        lstrcpyA(path, "rasapi32.dll");
    HMODULE lib = LoadLibraryA(path);
    if (!lib) {
        _snprintf(problem, problemSize, "cannot load %s", path);
        problem[problemSize - 1] = 0;
        return 0;
    }
    RasApi t = {};
    int ok = BindOne(lib, "RasEnumDevicesA", &t.EnumDevices, problem, problemSize)
          && BindOne(lib, "RasEnumEntriesA", &t.EnumEntries, problem, problemSize)
          && BindOne(lib, "RasGetEntryDialParamsA", &t.GetEntryDialParams, problem, problemSize)
          && BindOne(lib, "RasGetEntryPropertiesA", &t.GetEntryProperties, problem, problemSize)
          && BindOne(lib, "RasEnumConnectionsA", &t.EnumConnections, problem, problemSize)
          && BindOne(lib, "RasGetProjectionInfoA", &t.GetProjectionInfo, problem, problemSize)
          && BindOne(lib, "RasDialA", &t.Dial, problem, problemSize)
          && BindOne(lib, "RasHangUpA", &t.HangUp, problem, problemSize)
          && BindOne(lib, "RasGetErrorStringA", &t.GetErrorString, problem, problemSize)
          && BindOne(lib, "RasCreatePhonebookEntryA", &t.CreatePhonebookEntry, problem, problemSize)
          && BindOne(lib, "RasEditPhonebookEntryA", &t.EditPhonebookEntry, problem, problemSize)
          && BindOne(lib, "RasDeleteEntryA", &t.DeleteEntry, problem, problemSize);
    if (!ok) {
        FreeLibrary(lib);
        return 0;
    }
    g_Ras = t;   // the library stays loaded for the whole run
    return 1;
}
