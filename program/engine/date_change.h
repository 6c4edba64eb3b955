// The date change of the program: found at start, at midnight and on a clock change, posted as
// MSG_DATE_CHANGED, and carried out on every connection (its timers and its counters).
#pragma once
#include <windows.h>

// Compares today's date with the kept one and posts MSG_DATE_CHANGED to the command window when
// today is later (TakeDateChange).
void CheckDateChange();
// MSG_DATE_CHANGED handler: every connection's timers planned for the new day and its counters
// rolled over, the new date stored, and the year message.
void RollOverCounters(DWORD changeBits);

// The message box of the new year; tests put a recorder here, since a message box blocks.
typedef int (WINAPI* MessageBoxFn)(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
extern MessageBoxFn g_YearMessageBox;
