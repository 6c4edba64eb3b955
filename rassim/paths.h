// Where rassim keeps things: the phonebook file, the shared connection store and the names of the
// kernel objects that guard it. Every path is a full Windows path of at most MAX_PATH - 1 bytes.
#pragma once
#include <windows.h>
#include "rassim/bounded_text.h"

// Full path of the default phonebook: RASSIM_PHONEBOOK, else rassim.pbk beside the module that
// holds this code (rassim.dll, or the program that links it). 0 when no usable path results.
int RsDefaultPhonebook(char* path, DWORD size);

// Full path of the phonebook a caller named (`given`), or of the default one when `given` is NULL
// or empty. `explicitPath` (optional) receives 1 when the caller named it. 0 when the name is too
// long or cannot be made a full path.
int RsResolvePhonebook(LPCSTR given, char* path, DWORD size, int* explicitPath);

// Full path of the connection store: RASSIM_STATE, else a file in the temporary folder whose name
// is derived from the default phonebook's path, so that every phonebook is a machine of its own.
int RsStatePath(char* path, DWORD size);

// Case-insensitive FNV-1a hash of a text (used for object names and entry GUIDs).
DWORD RsHashText(const char* text);

// Name of a kernel object of the store: "rassim-<hash of the store path>-<kind>", with `id`
// appended in hex when non-zero. 0 when the store path cannot be found.
int RsObjectName(char* name, DWORD size, const char* kind, DWORD id);
