// The limits dialog: the selected connection's month budget with its action, the warning ahead
// of the end of the free hours, and the traffic prices and cap with its action. Opened modally
// from the rates page; it reads and stores the limits through the program (MSG_READ_LIMITS,
// MSG_WRITE_LIMITS, MSG_READ_TRAFFIC_LIMITS, MSG_WRITE_TRAFFIC_LIMITS) when OK is chosen, apart
// from the frame's Apply.
#pragma once
#include <windows.h>

#include "settings/resources/limits_ids.h"

// Shows the dialog modally, owned by `owner`, for g_Prop.SelectedEntry; nothing without one.
// 1 when new limits were stored.
int ShowLimitsDialog(HWND owner);
INT_PTR CALLBACK LimitsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// A budget in the form ###.## or ###,## (at most eight integer digits and two decimals, spaces
// around it ignored; an empty text is 0) in millionths of the currency unit. 0 when the text is
// not such an amount or lies past MAX_MONTH_BUDGET (10000000.00).
int ReadAmountFromString(const char* text, ULONGLONG* amount);
