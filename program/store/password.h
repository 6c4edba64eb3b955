// The stored form of a connection's dial-up password: protected per user with the platform's data
// protection as REG_BINARY "UserPassword", never in clear. The older scrambled REG_SZ form is
// still read, and replaced by the protected form at the next save.
#pragma once
#include <windows.h>
#include "common/records.h"

// Reads "UserPassword" for entry, whose SettingsKey is `key`. A protected value is kept as it is
// stored; its text reaches the field only when first needed (ResolvePassword, SavePassword),
// though the background turning may turn it back earlier. Until then the field keeps its text. An older scrambled value is read at once and left for the next
// save. A missing or unreadable value keeps the field's text and writes it protected; so does a
// protected value that, once turned back, is no text of at most 256 characters. Returns 1 when
// the subkey now holds the field's password or a kept one, 0 when the next save must write it
// (the older form, a failed write).
int  LoadPassword(HKEY key, ConnectionEntry* entry);
// Puts the kept password of entry's SettingsKey, if any, into entry->UserPassword. Every user of
// the field other than the store calls it first (dialing, the settings dialog).
void ResolvePassword(ConnectionEntry* entry);
// Writes entry->UserPassword protected, after resolving a kept one; when the protection fails
// nothing is written.
int  SavePassword(HKEY key, ConnectionEntry* entry);
// Drops what is kept for a settings key that is being closed.
void ForgetKeptPassword(HKEY key);
// Hands what is kept for `from` over to `to`, the record's new settings key.
void MoveKeptPassword(HKEY from, HKEY to);
// 1 while a protected value of `key` waits to be turned back. It waits on as long as the data
// protection cannot be loaded: the field keeps its text, and no save replaces the stored value.
int  PasswordKept(HKEY key);
// Turns every kept value back on a thread of its own, keeping the text (or that the value is
// not ours) until the record needs it: ResolvePassword then needs no library call. The shell
// starts it once the start is over; it ends by itself when nothing is left to turn back, or at
// Stop (which waits for it, at most one value). The records are never touched by the thread.
void StartTurningBackKeptPasswords();
void StopTurningBackKeptPasswords();
// Kept values not yet turned back, in the background or otherwise.
LONG KeptPasswordsToTurnBack();
// Heap bytes of every kept value: each takes its stored size and a small header (and its text
// once turned back in the background).
DWORD KeptPasswordBytes();
// Loads the data-protection library (crypt32.dll from the system folder); tests put a loader
// that fails here.
extern HMODULE (*g_LoadDataProtection)(const char* fileName);

// Around a run of loads or saves of many connections: the data protection stays loaded from the
// first call inside until the outermost End, instead of being loaded and freed for each call.
void BeginPasswordBatch();
void EndPasswordBatch();

// The older scrambler, on `length` bytes without terminator; applying it with the same first
// stored byte undoes it, so Scramble and Unscramble differ only in where that byte comes from.
void ScramblePassword(const char* plain, char* stored, DWORD length);
void UnscramblePassword(const char* stored, char* plain, DWORD length);
