// Phonebook entries the program leaves out because their name opens the registry key of an entry
// it keeps (names that differ only in letter case, in any script: the registry folds case in
// all of them). Each is told to the user once a run.
#pragma once
#include <windows.h>

// The entry `name` is left out; `keptName` is the entry whose key its name opens. Any thread.
void NoteRefusedEntry(const char* name, const char* keptName);
// Tells what was noted and not yet told, one NOTICE_ENTRY_LEFT_OUT per entry (the name left out,
// the name kept) to the engine's view.
void TellRefusedEntries();
