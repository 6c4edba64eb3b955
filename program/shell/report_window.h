// The usage report window: the month's days as bars of online time split into day, night and
// weekend time, the month's cost as a cumulative line, the budget as a horizontal line, this or
// the previous month, one connection or all; exports through the common Save dialog.
#pragma once
#include <windows.h>
#include "program/engine/texts.h"
#include "program/engine/text_numbers.h"

// The tray menu's item that opens the report on all connections.
#define IDM_USAGE_REPORT  0x4440
#define REPORT_MENU_TEXT  Text(TXT_REPORT_MENU)

// Caption of the Save dialog of the exports.
#define REPORT_SAVE_TITLE Text(TXT_REPORT_SAVE_TITLE)

// Controls of the window.
#define ID_CONNECTION  101
#define ID_THIS_MONTH  102
#define ID_PREV_MONTH  103
#define ID_SESSIONS    104
#define ID_DAYS        105
#define ID_CHART       106

// Opens the report (or brings it forward) on connection `index`, or all connections for -1.
// 1 when the window is shown.
int  OpenReportWindow(LONG index);
// The report window, or null.
HWND ReportWindow();
// The connection list changed (entries added or removed): the list of the window is built again
// and the chosen connection kept by its name (all connections when it is gone).
void ReportEntriesChanged();
// The window's keyboard (Tab, arrows, Esc) as a dialog's: TRUE when `message` was handled.
BOOL ReportDialogMessage(MSG* message);
void CloseReportWindow();
