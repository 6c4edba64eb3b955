// The stored form of a connection's dial-up password: protected per user with the platform's data
// protection as REG_BINARY "UserPassword", never in clear. The older scrambled REG_SZ form is
// still read, and replaced by the protected form at the next save.
#pragma once
#include <windows.h>
#include "common/records.h"

// Reads "UserPassword" into entry->UserPassword. A protected value that cannot be turned back
// into text of at most 256 characters, or a missing or unreadable value, keeps the field's text
// and writes it protected; an older scrambled value is read and left for the next save.
void LoadPassword(HKEY key, ConnectionEntry* entry);
// Writes entry->UserPassword protected; when the protection fails nothing is written.
int  SavePassword(HKEY key, const ConnectionEntry* entry);

// Around a run of loads or saves of many connections: the data protection stays loaded from the
// first call inside until the outermost End, instead of being loaded and freed for each call.
void BeginPasswordBatch();
void EndPasswordBatch();

// The older scrambler, on `length` bytes without terminator; applying it with the same first
// stored byte undoes it, so Scramble and Unscramble differ only in where that byte comes from.
void ScramblePassword(const char* plain, char* stored, DWORD length);
void UnscramblePassword(const char* stored, char* plain, DWORD length);
