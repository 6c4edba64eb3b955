// What the user sees of the month limits: a reached threshold in the status text, as a balloon
// from the tray icon and with the connection's sound (shell_view.cpp hands the engine's notices
// here). Also the main window's limit and report requests.
#pragma once
#include <windows.h>

// A limit of connection `index` reached: `text` in the status row and a balloon, and its sound.
void ShowLimitWarning(LONG index, const char* text);
// `text` in the status row, shown at once.
void ShowNoticeStatus(const char* text);
// Shows a balloon from the tray icon where the shell has them (version 5 and later).
void ShowTrayBalloon(const char* title, const char* text);

// MSG_READ_LIMITS, MSG_WRITE_LIMITS, MSG_READ_TRAFFIC_LIMITS,
// MSG_WRITE_TRAFFIC_LIMITS, MSG_SHOW_REPORT.
int OnReadLimits(HWND, WPARAM, LPARAM, LRESULT*);
int OnWriteLimits(HWND, WPARAM, LPARAM, LRESULT*);
int OnReadTrafficLimits(HWND, WPARAM, LPARAM, LRESULT*);
int OnWriteTrafficLimits(HWND, WPARAM, LPARAM, LRESULT*);
int OnShowReport(HWND, WPARAM, LPARAM, LRESULT*);

