// Server side of the private messages WM_APP+1 .. WM_APP+25.
#pragma once
#include <windows.h>

// Returns 1 when the message was answered (result in *result), 0 for default processing.
int HandlePrivateMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
