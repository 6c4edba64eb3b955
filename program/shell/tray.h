// The notification-area icon and the popup menus.
#pragma once
#include <windows.h>

#define TRAY_ICON_ID 1

void AddTrayIcon(HWND window);
void RemoveTrayIcon(HWND window);
// TrayFrame = 0 and the tray shows IDI_DIAL.
void ResetTrayIcon();
// One animation step of every waiting or dialing row and of the tray icon.
void AnimationStep();
int  OnNcRButtonDown(HWND, WPARAM, LPARAM, LRESULT*);
int  OnMenuCommand(HWND, WPARAM, LPARAM, LRESULT*);
// MSG_TRAY_NOTIFY.
void OnTrayNotify(HWND window, WPARAM wParam, LPARAM lParam);
