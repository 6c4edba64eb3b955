// The stored override of the program's language: value "Language" (REG_DWORD) under the
// program's key, 0 automatic, 1 Russian, 2 English. It is read at the very start, before the
// store is opened, since the texts of the command line are loaded then too.
#pragma once
#include <windows.h>

// The stored override; automatic when the key or the value is missing. A value that is missing,
// of another type or size, or not one of the three is repaired to automatic (written back) when
// the program's key exists.
DWORD ReadLanguageOverride();
// Stores the override (one of the three) under the program's key, creating the key when it is
// missing. 1 when it is stored.
int StoreLanguageOverride(DWORD value);
