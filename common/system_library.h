// Libraries of the system folder, by full path, and the calls newer than the oldest Windows the
// program runs on (Windows 2000). A bare name would search the program's folder first, so a
// library planted beside the program would be loaded instead; every load of a system library in
// the program and the settings library goes through here.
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

// The running Windows' version, major * 0x100 + minor: 0x0500 Windows 2000, 0x0501 XP, 0x0600
// Vista, 0x0601 Windows 7 (and 0x0602 for every later one, which tells a program without a
// compatibility manifest no more). Read once.
WORD RunningWindowsVersion();
// Function `name` of the system library `fileName`, bound as LoadSystemFunction does, when the
// running Windows is at least `since` (as above), the version that introduced it; NULL on an
// older one. A system that reports an older Windows and still exports the call (a compatibility
// mode, Wine set to an older version) gets the older Windows' behaviour it asked for.
FARPROC LoadNewerSystemFunction(const char* fileName, const char* name, WORD since);
