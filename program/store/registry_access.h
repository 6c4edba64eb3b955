// The typed access functions on open registry keys (registry_access.cpp): the one place that
// queries, sets and deletes registry values, and the names of list values. The settings, phone
// and list code goes through them; nothing else calls the registry's value functions.
#pragma once
#include <windows.h>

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
// The same for the values beyond the designed set (limits, traffic), except that a value not
// stored at all keeps the field's value and is not written: it is stored when first set, so a
// connection that never uses them, or a read from the settings dialog, writes nothing.
void ReadDwordIfStored(HKEY key, const char* name, DWORD* field, int flush);
void ReadQwordIfStored(HKEY key, const char* name, ULONGLONG* field, int flush);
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
