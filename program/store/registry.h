// The registry layout of the program: its key tree, the global options and the typed access
// functions through which every stored value is read and written. Only this module calls the
// registry's value functions; the settings, phone and list code goes through the functions here.
#pragma once
#include <windows.h>
#include "common/records.h"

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

// --- Access functions on an open key. Every function accepts a null key and then fails. ---

// 1 when one of the key's value names (up to 255 characters) equals `name` case-sensitively.
int ValueExists(HKEY key, const char* name);
// Reads a value of type `type` and at most `size` bytes into `buffer`; on any failure (missing,
// other type, larger) the buffer keeps its content. *readSize (optional) gets the bytes read.
int ReadValue(HKEY key, const char* name, void* buffer, DWORD type, DWORD size,
              DWORD* readSize = NULL);
// Reads a REG_SZ whose text fits `size` bytes with its terminator; the text is always terminated
// within the field. A stored text that would fill the field without a terminator fails.
int ReadText(HKEY key, const char* name, char* text, DWORD size);

int WriteDword(HKEY key, const char* name, DWORD value, int flush);
// A 64-bit value (REG_QWORD), for the amounts that outgrow a designed DWORD.
int WriteQword(HKEY key, const char* name, ULONGLONG value, int flush);
// Writes the text of a field of `size` bytes as REG_SZ (its length within the field plus NUL).
int WriteText(HKEY key, const char* name, const char* text, DWORD size, int flush);
// Writes `size` bytes as they are, with the given type.
int WriteBinary(HKEY key, const char* name, DWORD type, const void* data, DWORD size, int flush);
int DeleteValue(HKEY key, const char* name);
// Deletes every value named `prefix` followed by an index (see IndexName).
void DeleteIndexedValues(HKEY key, const char* prefix);

// Readers that repair: when the stored value is missing, of the wrong type or size, or not in
// its text form, the field keeps its value and that value is written back. A flush flag of 1
// flushes the key after a successful write.
void ReadDwordOrDefault(HKEY key, const char* name, DWORD* field, int flush);
void ReadQwordOrDefault(HKEY key, const char* name, ULONGLONG* field, int flush);
void ReadTextOrDefault(HKEY key, const char* name, char* field, DWORD size, int flush);
// A fixed text field zero-filled behind its text and not terminated when full (CurrencySymbol):
// read as at most `size` characters; the repair writes the whole field.
void ReadSymbolOrDefault(HKEY key, const char* name, char* field, DWORD size, int flush);
void ReadRateOrDefault(HKEY key, const char* name, DWORD* field, int flush);
void ReadTimeOrDefault(HKEY key, const char* name, DWORD* field, int flush);

// --- Keys ---
// Creates or opens a subkey with full access; *created (optional) tells whether it is new.
HKEY CreateKey(HKEY parent, const char* name, int* created);
void CloseKey(HKEY* key);
// Deletes a subkey with everything below it; 1 when it is gone (also when it never existed).
int  DeleteKeyTree(HKEY parent, const char* name);
int  CountValues(HKEY key, DWORD* count);
// Name of value number i: 1 with the name, 0 past the last value. A name longer than size - 1
// characters gives -1 and an empty name, so that a walk over the values goes on past it.
int  EnumValueName(HKEY key, DWORD i, char* name, DWORD size);
void FlushKey(HKEY key);

// --- Names of list values: prefix and three index characters ---
// '0' + n / 100, '0' + (n mod 100) / 10, '0' + n mod 10: 7 gives "007", 1000 gives ":00".
// 0 when the name does not fit or n is past the last index the form can name (20799).
int IndexName(const char* prefix, DWORD index, char* name, DWORD size);
// The index of a name of that form (prefix compared ignoring case, as the registry does).
int ParseIndexName(const char* prefix, const char* name, DWORD* index);
#define MAX_LIST_INDEX 20799

// For tests only: value writes attempted (RegSetValueEx) and values or keys deleted, and an
// observer told of each write in order.
extern DWORD g_RegistryWrites;
extern DWORD g_RegistryDeletes;
typedef void (*RegistryWriteObserver)(const char* name, DWORD type, const void* data, DWORD size);
extern RegistryWriteObserver g_RegistryWriteObserver;

// 1 when the last value this thread read or wrote successfully was `name` with exactly this
// type and these bytes: how the store learns, without reading again, whether a value it loaded
// is already in the form a save would write. Passwords and values of more than
// LAST_VALUE_BYTES bytes are not kept.
#define LAST_VALUE_BYTES 300
int LastValueIs(const char* name, DWORD type, const void* data, DWORD size);
