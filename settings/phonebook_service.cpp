// Binding of the phonebook dialogs of the Remote Access Service for the settings dialog. The
// library is the program's: ORVANTA_RAS names it (it is then already loaded in the process);
// otherwise the system's rasapi32.dll, by full path so that no other folder is searched.
#include "settings/phonebook_service.h"
#include <string.h>

int BindPhonebookService(PhonebookService* service)
{
    memset(service, 0, sizeof *service);
    char path[MAX_PATH];
    DWORD n = GetEnvironmentVariableA("ORVANTA_RAS", path, sizeof path);
    if (n == 0 || n >= sizeof path) {
        UINT length = GetSystemDirectoryA(path, sizeof path);
        if (length == 0 || length + sizeof "\\rasapi32.dll" > sizeof path)
            return 0;
        lstrcatA(path, "\\rasapi32.dll");
    }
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
