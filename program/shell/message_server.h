// Server side of the private messages WM_APP+1 .. WM_APP+25 and of the two stored-figure requests
// past them, and the opening of the settings dialog (CMD_SETTINGS).
#pragma once
#include <windows.h>
#include "common/records.h"

#define ORV_SETTINGS_LIBRARY "orvanta0.dll"

// Returns 1 when the message was answered (result in *result), 0 for default processing.
int HandlePrivateMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
// MSG_READ_PREV_MONTH_COST64: the stored previous month's cost in 64 bits; always answered.
int OnReadPrevMonthCost64(HWND window, WPARAM index, LPARAM cost, LRESULT* result);
// MSG_READ_TRAFFIC: the connection's traffic by period; always answered.
int OnReadTraffic(HWND window, WPARAM index, LPARAM totals, LRESULT* result);

// CMD_SETTINGS: brings an open dialog to the front, or loads the settings library beside the
// program and creates the dialog. Failures are shown in the last display row.
void OpenSettingsDialog();
// The same with the library at `path`.
void OpenSettingsDialogFrom(const char* path);

// The work behind the posted action messages; tests may replace it.
struct EntryActions {
    void (*RunApplications)(ConnectionEntry* entry, DWORD which);
    void (*CopyIp)(ConnectionEntry* entry);
    void (*PlaySound)(ConnectionEntry* entry, DWORD which);
};
extern EntryActions g_EntryActions;
