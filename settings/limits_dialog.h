// The limits dialog (template 160): the selected connection's month budget with its action and
// the warning ahead of the end of the free hours. Opened modally from the rates page; it reads
// and stores the limits through the program (MSG_READ_LIMITS, MSG_WRITE_LIMITS) when OK is
// chosen, apart from the frame's Apply.
#pragma once
#include <windows.h>

#define IDD_LIMITS            160
#define IDC_LIMITS_BUDGET     1201
#define IDC_LIMITS_SYMBOL     1202
#define IDC_LIMITS_WARN_ONLY  1203
#define IDC_LIMITS_HANG_UP    1204
#define IDC_LIMITS_LEAD       1205
#define IDC_LIMITS_HELP       1206
// The rates page's button that opens it.
#define IDC_RATES_LIMITS      1190

// String table: the error texts and the help sentences of the dialog's controls.
#define IDS_LIMITS_BAD_BUDGET 400
#define IDS_LIMITS_BAD_LEAD   401
#define IDS_LIMITS_NOT_STORED 402
#define IDS_LIMITS_HELP_BASE  410   // + 0 budget, 1 warn only, 2 hang up, 3 lead, 4 OK, 5 Cancel
#define IDS_LIMITS_BUTTON_HELP 416  // the rates page's "Limits…" button

// Shows the dialog modally, owned by `owner`, for g_Prop.SelectedEntry; nothing without one.
// 1 when new limits were stored.
int ShowLimitsDialog(HWND owner);
INT_PTR CALLBACK LimitsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// An amount in the form ###.## or ###,## (at most four integer digits and two decimals, spaces
// around it ignored; an empty text is 0) in millionths of the currency unit. 0 when the text is
// not such an amount or does not fit 32 bits.
int ReadAmountFromString(const char* text, DWORD* amount);
