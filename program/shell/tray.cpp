// Notification-area icon (placeholder menus until the tray part lands).
#include "program/shell/tray.h"
#include "program/shell/app.h"
#include "program/shell/startup.h"
#include <shellapi.h>

static NOTIFYICONDATAA s_tray;

void AddTrayIcon(HWND window)
{
    s_tray.cbSize = sizeof s_tray;
    s_tray.hWnd = window;
    s_tray.uID = TRAY_ICON_ID;
    s_tray.uFlags = NIF_ICON | NIF_MESSAGE | NIF_TIP;
    s_tray.uCallbackMessage = MSG_TRAY_NOTIFY;
    s_tray.hIcon = g_App.Icon.Dial;
    lstrcpynA(s_tray.szTip, Text(2), sizeof s_tray.szTip);
    Shell_NotifyIconA(NIM_ADD, &s_tray);
}

void RemoveTrayIcon(HWND)
{
    Shell_NotifyIconA(NIM_DELETE, &s_tray);
}

int OnNcRButtonDown(HWND, WPARAM, LPARAM, LRESULT*) { return 0; }

int OnMenuCommand(HWND, WPARAM wParam, LPARAM, LRESULT*)
{
    if (LOWORD(wParam) == IDM_EXIT) {
        ShutdownProgram();
        PostQuitMessage(0);
    }
    return 0;
}

void OnTrayNotify(HWND, WPARAM, LPARAM) {}
void ResetTrayIcon() {}
void AnimationStep() {}
