// The phonebook merge of the settings dialog: after New, Delete or Edit the program brings
// WorkingCopy in step with the phonebook, and the connection's lists follow it here.
#pragma once
#include <windows.h>

// Sends `message` (MSG_ENTRY_ADDED or MSG_ENTRY_DELETED) with WorkingCopy to the program and,
// when it answers 1 (the connections changed), puts AppLists, TimerLists and SoundPaths back in
// the order of WorkingCopy: a kept connection keeps its blocks, a new one gets its stored lists
// (empty for a new entry), a removed one's blocks go. `editedName` names the entry Edit worked
// on; when the edit renamed it, the new name takes over its blocks. Returns the answer.
LRESULT MergePhonebookChange(UINT message, const char* editedName);
