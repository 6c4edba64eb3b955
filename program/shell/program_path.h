// Full path of a file beside orvanta.exe: the program's own libraries are loaded from its folder,
// never from the search path.
#pragma once
#include <windows.h>

// Writes the path of `fileName` in the program's folder into `path`; the bare name when the
// program's own path cannot be had, and "" when the path does not fit `size` bytes.
void ProgramSiblingPath(const char* fileName, char* path, DWORD size);

