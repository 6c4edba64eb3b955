// Binding of the phonebook dialogs of the Remote Access Service for the settings dialog. The
// library is the program's: ORVANTA_RAS names it (it is then already loaded in the process);
// otherwise the system's rasapi32.dll, by full path so that no other folder is searched.
#include "settings/phonebook_service.h"
#include "common/system_library.h"
#include <string.h>

int BindPhonebookService(PhonebookService* service)
{
    memset(service, 0, sizeof *service);
    char path[MAX_PATH];
    DWORD n = GetEnvironmentVariableA("ORVANTA_RAS", path, sizeof path);
    if ((n == 0 || n >= sizeof path) && !SystemLibraryPath("rasapi32.dll", path, sizeof path))
        return 0;
    service->Library = LoadLibraryA(path);
    if (!service->Library)
        return 0;
    service->CreateEntry = (DWORD (WINAPI*)(HWND, LPCSTR))(void*)GetProcAddress(service->Library, "RasCreatePhonebookEntryA");
    service->EditEntry = (DWORD (WINAPI*)(HWND, LPCSTR, LPCSTR))(void*)GetProcAddress(service->Library, "RasEditPhonebookEntryA");
    service->DeleteEntry = (DWORD (WINAPI*)(LPCSTR, LPCSTR))(void*)GetProcAddress(service->Library, "RasDeleteEntryA");
    return 1;
}

void ReleasePhonebookService(PhonebookService* service)
{
    if (service->Library)
        FreeLibrary(service->Library);
    memset(service, 0, sizeof *service);
}
