// The usage report window: the month's days as bars of online time split into day, night and
// weekend time, the month's cost as a cumulative line, the budget as a horizontal line, this or
// the previous month, one connection or all; exports through the common Save dialog.
#pragma once
#include <windows.h>

// The tray menu's item that opens the report on all connections.
#define IDM_USAGE_REPORT  0x4440
#define REPORT_MENU_TEXT  "Отчет об использовании..."

// Opens the report (or brings it forward) on connection `index`, or all connections for -1.
// 1 when the window is shown.
int  OpenReportWindow(LONG index);
// The report window, or null.
HWND ReportWindow();
void CloseReportWindow();
