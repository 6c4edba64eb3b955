// The logs dialog: the session log of the selected connection, sorted by a column,
// cleared or saved as a text file. Opened modally by the other page.
#pragma once
#include <windows.h>
#include "common/records.h"

#include "settings/resources/logs_ids.h"

// Shows the dialog modally, owned by `owner`, for g_Prop.SelectedEntry.
void ShowLogsDialog(HWND owner);

// Dialog procedure of IDD_LOGS (the tests create the dialog with it).
INT_PTR CALLBACK LogsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The row texts of one record: "1998-09-05 21:07", "01:02:03", "1.25".
void LogDateTimeText(const LogRecord* record, char* text, int size);

// Writes the header line and one line per record to `path`, replacing an existing file.
// Returns ERROR_SUCCESS, or the system error that stopped it (a partly written file is removed).
DWORD WriteLogFile(const char* path, const LogRecord* records, DWORD count);

// WriteLogFile, and on failure a message box owned by `owner` that names the file and the error.
// Returns 1 when the file was written.
int SaveLogFile(HWND owner, const char* path, const LogRecord* records, DWORD count);
