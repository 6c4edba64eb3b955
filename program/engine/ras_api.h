// The Remote Access Service as the program sees it: one table of the calls it makes, bound by name
// at start-up from the library named by ORVANTA_RAS (the system directory's rasapi32.dll when
// unset). Nothing else in the program calls the service; tests install a table of their own.
#pragma once
#include <windows.h>
#include <ras.h>
#include <raserror.h>

struct RasApi {
    DWORD (WINAPI* EnumDevices)(LPRASDEVINFOA devices, LPDWORD bytes, LPDWORD count);
    DWORD (WINAPI* EnumEntries)(LPCSTR reserved, LPCSTR phonebook, LPRASENTRYNAMEA names, LPDWORD bytes, LPDWORD count);
    DWORD (WINAPI* GetEntryDialParams)(LPCSTR phonebook, LPRASDIALPARAMSA params, LPBOOL passwordSaved);
    DWORD (WINAPI* GetEntryProperties)(LPCSTR phonebook, LPCSTR entry, LPRASENTRYA props, LPDWORD bytes, LPBYTE devInfo, LPDWORD devInfoBytes);
    DWORD (WINAPI* EnumConnections)(LPRASCONNA conns, LPDWORD bytes, LPDWORD count);
    DWORD (WINAPI* GetProjectionInfo)(HRASCONN conn, RASPROJECTION projection, LPVOID info, LPDWORD bytes);
    DWORD (WINAPI* Dial)(LPRASDIALEXTENSIONS ext, LPCSTR phonebook, LPRASDIALPARAMSA params, DWORD notifierType, LPVOID notifier, LPHRASCONN conn);
    DWORD (WINAPI* HangUp)(HRASCONN conn);
    DWORD (WINAPI* GetErrorString)(UINT error, LPSTR buffer, DWORD size);
    // Optional: null when the service lacks them.
    DWORD (WINAPI* CreatePhonebookEntry)(HWND owner, LPCSTR phonebook);
    DWORD (WINAPI* EditPhonebookEntry)(HWND owner, LPCSTR phonebook, LPCSTR entry);
    DWORD (WINAPI* DeleteEntry)(LPCSTR phonebook, LPCSTR entry);
    // Optional: the event signalled when a connection ends, and a connection's state (a hung-up
    // handle answers ERROR_INVALID_HANDLE once its port is free).
    DWORD (WINAPI* ConnectionNotification)(HRASCONN conn, HANDLE event, DWORD flags);
    DWORD (WINAPI* GetConnectStatus)(HRASCONN conn, LPRASCONNSTATUSA status);
    // Optional (Windows 2000 and later): a line's byte counters. Without it no traffic is counted
    // or shown.
    DWORD (WINAPI* GetConnectionStatistics)(HRASCONN conn, RAS_STATS* stats);
};

extern RasApi g_Ras;

// The service library to load: ORVANTA_RAS when set, else rasapi32.dll of the system directory
// by full path. 0 when no path fits.
int RasLibraryPath(char* path, DWORD size);
// Loads the service library and binds every entry point by name. Returns 0 and names the first
// missing piece in `problem` (at least 128 bytes) when the library or a required entry point is
// absent; the phonebook-editing calls, the connection notification, the connection
// status and the statistics are optional.
int BindRasApi(char* problem, int problemSize);
