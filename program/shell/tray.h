// The notification-area icon, its animation and mouse handling, the popup menu, the hang-up
// confirmation menu and the menu commands of the main window.
#pragma once
#include <windows.h>
#include <shellapi.h>

#define TRAY_ICON_ID 1

// Every call the program makes to the shell's notification area; tests put a recorder here.
extern BOOL (WINAPI* g_ShellNotifyIcon)(DWORD message, PNOTIFYICONDATAA data);

// The shell's identifier of an icon (NOTIFYICONIDENTIFIER, Windows 7 on).
struct TrayIconId {
    DWORD cbSize;
    HWND  hWnd;
    UINT  uID;
    GUID  guidItem;
};
// Shell_NotifyIconGetRect where the shell has it, else E_NOTIMPL; tests put a stand-in here.
extern HRESULT (WINAPI* g_NotifyIconGetRect)(const TrayIconId* id, RECT* rect);

// Adds the icon (the current animation frame, tip text 2). When the shell refuses it (started
// before the taskbar exists), RetryTrayIcon tries again.
void AddTrayIcon(HWND window);
// Run on every timer tick: once a second, an icon the shell does not have yet is added again.
void RetryTrayIcon();
// Run on every timer tick: once a second, the tip follows the traffic of the connected lines'
// calls (where the service counts traffic); the shell is told only of a changed tip.
void UpdateTrayTip();
// The registered message "TaskbarCreated" (0 before AddTrayIcon), which the shell broadcasts when
// the taskbar is created anew; OnTaskbarCreated then adds the icon again, frame and tip as they are.
UINT TaskbarCreatedMessage();
void OnTaskbarCreated();
void RemoveTrayIcon(HWND window);
// TrayFrame = 0 and the tray shows IDI_DIAL.
void ResetTrayIcon();
// One animation step of every waiting or dialing row and of the tray icon; a row left on an
// animation frame by a dial run that ended gets its resting icon, and the tray frame 0 when
// nothing dials or waits.
void AnimationStep();
// Index into the animation table of the icon the tray shows.
LONG TrayFrame();
// Remembers the connection as PendingHangUp and asks with the confirmation menu; the choice
// arrives as WM_COMMAND (CMD_HANG_UP or IDM_CANCEL).
void ShowConfirmMenu(LONG index);
LONG PendingHangUp();
// The popup menu with the display options, the settings and Exit, at the cursor.
void ShowPopupMenu();
int  OnNcRButtonDown(HWND, WPARAM, LPARAM, LRESULT*);
int  OnMenuCommand(HWND, WPARAM, LPARAM, LRESULT*);
// MSG_TRAY_NOTIFY. `wParam` is the icon's identifier when the shell reports a click on the icon,
// 0 when the program asks itself to show the window.
void OnTrayNotify(HWND window, WPARAM wParam, LPARAM lParam);
