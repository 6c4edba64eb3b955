// The main window procedure: one handler per message, everything else to default processing.
#pragma once
#include <windows.h>

// A handler returns 1 when the message is answered with *result, 0 to go on to default processing.
typedef int (*MessageHandler)(HWND window, WPARAM wParam, LPARAM lParam, LRESULT* result);

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
