// Binding of the Remote Access Service table.
#include "program/engine/ras_api.h"
#include "program/engine/texts.h"
#include "program/engine/text_numbers.h"
#include "common/system_library.h"
#include <string.h>

// Binding goes through a local table: BindRasApi takes the path from RasLibraryPath, loads the
// library, fills the required slots through BindOne and the optional ones through BindOptional,
// then copies the whole to g_Ras. A failed bind therefore leaves g_Ras as it was. Callers test an
// optional slot for null before using it.
RasApi g_Ras;

// The problem text `id` naming `insert` (a function or a path) into `problem`; the bare insert
// when the program's texts are not loaded.
static void SayProblem(char* problem, int problemSize, int id, const char* insert)
{
    char text[MAX_PATH + 200];
    const char* inserts[] = {insert};
    if (!FormatText(id, inserts, insert ? 1 : 0, text, sizeof text))
        lstrcpynA(text, insert ? insert : "", sizeof text);
    lstrcpynA(problem, text, problemSize);
}

template <typename Fn>
static int BindOne(HMODULE lib, const char* name, Fn* slot, char* problem, int problemSize)
{
    FARPROC p = GetProcAddress(lib, name);
    if (!p) {
        SayProblem(problem, problemSize, TXT_RAS_NO_FUNCTION, name);
        return 0;
    }
    *slot = (Fn)(void*)p;
    return 1;
}

// An entry point the service may lack: the slot stays null and the program does without it.
template <typename Fn>
static void BindOptional(HMODULE lib, const char* name, Fn* slot)
{
    *slot = (Fn)(void*)GetProcAddress(lib, name);
}

int RasLibraryPath(char* path, DWORD size)
{
    DWORD n = GetEnvironmentVariableA("ORVANTA_RAS", path, size);
    // A value that fits returns its length without the terminator, one too long the size it needs:
    // with 260 bytes, 259 characters give 259 and are taken, 260 give 261 and fall through to the
    // system path.
    if (n > 0 && n < size)
        return 1;
    return SystemLibraryPath("rasapi32.dll", path, size);   // the system's own service
}

int BindRasApi(char* problem, int problemSize)
{
    char path[MAX_PATH];
    if (!RasLibraryPath(path, sizeof path)) {
        SayProblem(problem, problemSize, TXT_RAS_NO_SYSTEM_FOLDER, NULL);
        return 0;
    }
    HMODULE lib = LoadLibraryA(path);
    if (!lib) {
        SayProblem(problem, problemSize, TXT_RAS_NOT_LOADED, path);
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
          && BindOne(lib, "RasGetErrorStringA", &t.GetErrorString, problem, problemSize);
    if (!ok) {
        FreeLibrary(lib);
        return 0;
    }
    BindOptional(lib, "RasCreatePhonebookEntryA", &t.CreatePhonebookEntry);
    BindOptional(lib, "RasEditPhonebookEntryA", &t.EditPhonebookEntry);
    BindOptional(lib, "RasDeleteEntryA", &t.DeleteEntry);
    BindOptional(lib, "RasConnectionNotificationA", &t.ConnectionNotification);
    BindOptional(lib, "RasGetConnectStatusA", &t.GetConnectStatus);
    BindOptional(lib, "RasGetConnectionStatistics", &t.GetConnectionStatistics);   // no A/W pair
    g_Ras = t;   // the library stays loaded for the whole run
    return 1;
}
