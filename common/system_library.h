// Libraries of the system folder, by full path. A bare name would search the program's folder
// first, so a library planted beside the program would be loaded instead; every load of a system
// library in the program and the settings library goes through here.
#pragma once
#include <windows.h>

// Writes "<system folder>\<fileName>" into `path`; 0 (and "" when there is room) when the system
// folder cannot be had or the path does not fit.
int SystemLibraryPath(const char* fileName, char* path, DWORD size);
// Loads the library of that path; NULL when it cannot be loaded.
HMODULE LoadSystemLibrary(const char* fileName);
// Loads the library of that path for good and returns its function `name`; NULL when either
// cannot be had. For a library loaded when first needed instead of imported.
FARPROC LoadSystemFunction(const char* fileName, const char* name);
