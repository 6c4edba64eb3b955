// The registry layout of the program: its key tree, the global options and the typed access
// functions through which every stored value is read and written.
#pragma once
#include <windows.h>

extern HKEY g_ProgramKey;   // HKCU\Software\Menkor\Orvanta, or 0 when the store is closed
extern HKEY g_EntriesKey;   // ...\Orvanta\Entries, or 0

// Opens (creating) the key tree and reads the global options into g_Options, writing the
// defaults when the key is new. The store stays closed on failure; the program runs on defaults.
void OpenStore();
void SaveGlobalOptions();
// Closes the program key, "Entries" and every connection's SettingsKey.
void CloseStore();
