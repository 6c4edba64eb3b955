// Phonebook entries the program leaves out because their name opens the registry key of an entry
// it keeps (names that differ only in letter case, in any script: the registry folds case in
// all of them). Each is told to the user once a run.
#pragma once
#include <windows.h>

// The entry `name` is left out; `keptName` is the entry whose key its name opens. Any thread.
void NoteRefusedEntry(const char* name, const char* keptName);
// Shows what was noted and not yet told, one message box per entry (text 52, the name left out,
// text 53, the name kept), owned by `owner`.
void TellRefusedEntries(HWND owner);

// The message box; tests put a recorder here, since a message box blocks.
extern int (WINAPI* g_RefusedEntryBox)(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
