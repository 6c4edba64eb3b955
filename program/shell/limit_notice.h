// What the user sees of the month limits: a reached threshold in the status text, as a balloon
// from the tray icon and with the connection's sound; a refused dial in the status text; the
// question whether to dial past the budget. Also the main window's limit and report requests.
#pragma once
#include <windows.h>

// Installs the shell's view of the limits into the engine (limit_watch.h).
void InstallLimitNotices();
// Shows a balloon from the tray icon where the shell has them (version 5 and later).
void ShowTrayBalloon(const char* title, const char* text);

// MSG_READ_LIMITS, MSG_WRITE_LIMITS, MSG_SHOW_REPORT.
int OnReadLimits(HWND, WPARAM, LPARAM, LRESULT*);
int OnWriteLimits(HWND, WPARAM, LPARAM, LRESULT*);
int OnShowReport(HWND, WPARAM, LPARAM, LRESULT*);

// The question box; tests put an answering one in.
extern int (WINAPI* g_LimitMessageBox)(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
