// The registry layout of the program: its key tree and the global options. The typed access
// functions through which every stored value is read and written are in registry_access.h,
// included here since nearly every user of the key tree reads or writes values too.
#pragma once
#include <windows.h>
#include "common/records.h"
#include "program/store/registry_access.h"

extern HKEY g_ProgramKey;   // HKCU\Software\Menkor\Orvanta, or 0 when the store is closed
extern HKEY g_EntriesKey;   // ...\Orvanta\Entries, or 0

// Opens (creating) the key tree and reads the global options into g_Options, writing the
// defaults when the key is new. The store stays closed on failure; the program runs on defaults.
void OpenStore();
// Writes every global option with its current value, then flushes the program key.
void SaveGlobalOptions();
// Closes the program key, "Entries" and every connection's SettingsKey.
void CloseStore();
// The store's end when the process ends next: the counter writes still queued are made and the
// store counts as closed, but the keys are left open for the process's end to close all at
// once (one by one, each a round trip to the Wine server, they were half of what an exit with
// 200 connections cost beyond one with 2).
void LeaveStoreAtExit();

// Closes the record's SettingsKey if open, then creates or opens its subkey of "Entries" and
// keeps the handle there (0 on failure). 1 when the key is open.
int OpenEntryKeyFor(ConnectionEntry* entry);
// Closes the record's SettingsKey (if open) and drops what the store kept for it.
void CloseEntryKey(ConnectionEntry* entry);
// 1 when two entry names open the same subkey of "Entries": the registry ignores letter case,
// so "office" and "Office" are one key.
int SameKeyName(const char* a, const char* b);
// The form of an entry name that SameKeyName compares (letter case folded), into `out` of
// KEY_NAME_FOLDED bytes; for comparing one name with many.
#define KEY_NAME_FOLDED 257
void FoldKeyName(const char* name, char* out);
// Deletes the record's subkey of "Entries" with its list subkeys; SettingsKey becomes 0.
// 1 when the subkey is gone.
int DeleteEntryKey(ConnectionEntry* entry);
