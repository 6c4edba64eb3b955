// The global options: the registry values of the program key, read and repaired at start-up
// (registry.cpp) and stored at shutdown. Used on the user-interface thread only.
#pragma once
#include <windows.h>

// Global options, with their defaults.
struct GlobalOptions {
    DWORD FirstWeekDay;       // 1
    DWORD CurrentDay;         // today
    DWORD CurrentDayOfWeek;
    DWORD CurrentMonth;
    DWORD CurrentYear;
    DWORD AlwaysTop;          // 0
    DWORD StatusLine;         // 1
    DWORD Customize;          // 1
    LONG  XPos;               // 0
    LONG  YPos;               // 0
    DWORD ConfirmHungup;      // 1
};
extern GlobalOptions g_Options;
// An option or flag is on when it holds 1; any other stored value counts as off.
inline bool OptionOn(DWORD option) { return option == 1; }
