// The notification-area icon (its record, the dial animation and its mouse handling), the popup
// and confirmation menus, and the menu commands of the main window.
#include "program/shell/tray.h"
#include "program/shell/app.h"
#include "program/shell/startup.h"
#include "program/shell/main_window.h"
#include "program/shell/report_window.h"
#include "program/shell/language_menu.h"
#include "program/shell/row_look.h"
#include "program/engine/dialer.h"
#include "program/engine/traffic_watch.h"
#include "program/store/entry_traffic.h"
#include "common/system_library.h"
#include <shellapi.h>

static_assert(NOTIFYICONDATAA_V1_SIZE == 88, "the tray record of the original shell: 88 bytes");

BOOL (WINAPI* g_ShellNotifyIcon)(DWORD, PNOTIFYICONDATAA) = Shell_NotifyIconA;

static NOTIFYICONDATAA s_tray;      // only the first 88 bytes are used
static LONG s_trayFrame;
static LONG s_pendingHangUp = -1;
static bool s_trayShown;            // the shell has the icon
static UINT s_taskbarCreated;       // the registered message "TaskbarCreated"

LONG TrayFrame() { return s_trayFrame; }
LONG PendingHangUp() { return s_pendingHangUp; }
UINT TaskbarCreatedMessage() { return s_taskbarCreated; }

// Hands the icon, with its current frame and tip, to the shell. An add the shell refuses may be
// one it has already done: a shell that was busy at start-up can time the call out and add the
// icon all the same, and "TaskbarCreated" also arrives when the taskbar was only redrawn. A
// modify that succeeds then says the icon is there.
static void ShowTrayIcon()
{
    s_trayShown = g_ShellNotifyIcon(NIM_ADD, &s_tray) || g_ShellNotifyIcon(NIM_MODIFY, &s_tray);
}

// An elevated program gets no messages from the shell's lower integrity level unless it lets this
// one through (the call exists from Vista on).
static void AllowTaskbarCreated()
{
    typedef BOOL (WINAPI* AllowMessageFn)(UINT, DWORD);
    AllowMessageFn allow =
        (AllowMessageFn)(void*)LoadNewerSystemFunction("user32.dll", "ChangeWindowMessageFilter", 0x0600);
    if (allow)
        allow(s_taskbarCreated, 1 /* MSGFLT_ADD */);
}

void AddTrayIcon(HWND window)
{
    s_tray.cbSize = NOTIFYICONDATAA_V1_SIZE;
    s_tray.hWnd = window;
    s_tray.uID = TRAY_ICON_ID;
    s_tray.uFlags = NIF_ICON | NIF_MESSAGE | NIF_TIP;
    s_tray.uCallbackMessage = MSG_TRAY_NOTIFY;
    s_tray.hIcon = g_App.Icon.Anim[s_trayFrame];
    lstrcpynA(s_tray.szTip, Text(2), 64);
    if (!s_taskbarCreated) {
        s_taskbarCreated = RegisterWindowMessageA("TaskbarCreated");
        AllowTaskbarCreated();
    }
    ShowTrayIcon();
}

void RetryTrayIcon()
{
    if (s_tray.hWnd && !s_trayShown && g_Engine.TickCount % 4 == 0)
        ShowTrayIcon();
}

// The tip: the program's name, then the traffic of each connected line's call, as much as fits.
static void TipText(char* tip, int size)
{
    lstrcpynA(tip, Text(2), size);
    for (LONG i = 0; i < EntryCount(); i++) {
        const ConnectionEntry* e = EntryAt(i);
        const TrafficFigures* f = e && (e->DialState & DS_CONNECTED) ? EntryTraffic(i) : NULL;
        if (!f)
            continue;
        char rx[TRAFFIC_TEXT_SIZE], tx[TRAFFIC_TEXT_SIZE], line[128];
        FormatMegabytes(f->Rx[TRAFFIC_SESSION], rx);
        FormatMegabytes(f->Tx[TRAFFIC_SESSION], tx);
        FormatTrafficText(144, line, sizeof line, e->EntryName, rx, tx);
        int used = lstrlenA(tip);
        if (used + 1 < size) {
            tip[used] = '\n';
            lstrcpynA(tip + used + 1, line, size - used - 1);
        }
    }
}

void UpdateTrayTip()
{
    if (!s_tray.hWnd || !TrafficCounted() || g_Engine.TickCount % 4 != 0)
        return;
    char tip[64];   // the tip's room in the 88-byte record
    TipText(tip, sizeof tip);
    if (lstrcmpA(tip, s_tray.szTip) == 0)
        return;
    lstrcpynA(s_tray.szTip, tip, sizeof tip);
    if (s_trayShown)
        g_ShellNotifyIcon(NIM_MODIFY, &s_tray);
}

void OnTaskbarCreated()
{
    if (s_tray.hWnd)
        ShowTrayIcon();
}

void RemoveTrayIcon(HWND)
{
    g_ShellNotifyIcon(NIM_DELETE, &s_tray);
    s_trayShown = false;
    s_tray.hWnd = NULL;   // nothing is added again after the shutdown
}

static void ShowTrayFrame(LONG frame)
{
    s_trayFrame = frame;
    s_tray.hIcon = g_App.Icon.Anim[frame];
    if (s_trayShown)
        g_ShellNotifyIcon(NIM_MODIFY, &s_tray);
}

void ResetTrayIcon()
{
    ShowTrayFrame(0);
}

// Frames run 0, 1, 2, 3, 4, 0, ...; the table repeats the last picture for frame 4.
static LONG NextFrame(LONG frame)
{
    return frame < 0 || frame >= 4 ? 0 : frame + 1;
}

// Frames 1 to 4 of the dial animation; frame 0 is the idle dial icon.
static bool IsMovingFrame(HICON icon)
{
    return icon && (icon == g_App.Icon.Dial2 || icon == g_App.Icon.Dial3 || icon == g_App.Icon.Dial4);
}

// A dial run can end in many ways (connected, failed, hung up by the user, given up by a timer, a
// time-out with nothing left to try, a retry refused on a disabled row); whichever it was, the
// animation ends here: a row whose connection neither dials nor waits gets the look of its
// state back, and the tray its first frame, once no row is animated.
static void EndAnimation(LONG index, EntryView* row)
{
    if (!IsMovingFrame(row->Icon))
        return;
    RefreshRowLook(index, LOOK_STATE, FALSE);
    RedrawIcon(row);
}

void AnimationStep()
{
    BOOL animated = FALSE;
    for (LONG i = 0; i < EntryCount(); i++) {
        EntryView* row = RowAt(i);
        if (!row || row->EntryIndex != i)
            continue;
        if (!(EntryAt(i)->DialState & (DS_WAITING | DS_DIALING))) {
            EndAnimation(i, row);
            continue;
        }
        row->AnimFrame = NextFrame(row->AnimFrame);
        row->Icon = g_App.Icon.Anim[row->AnimFrame];
        RedrawIcon(row);
        animated = TRUE;
    }
    if (animated)
        ShowTrayFrame(NextFrame(s_trayFrame));
    else if (s_trayFrame != 0)
        ResetTrayIcon();
}

// --- window placement ---------------------------------------------------------------------------

// The shell's rectangle of the program's icon; the call exists from Windows 7 on and is bound
// at its first use; E_NOTIMPL from a shell without it.
static HRESULT WINAPI NotifyIconRectOfShell(const TrayIconId* id, RECT* rect)
{
    typedef HRESULT(WINAPI * GetRectFn)(const TrayIconId*, RECT*);
    static GetRectFn getRect;
    static bool bound;
    if (!bound) {
        getRect = (GetRectFn)(void*)LoadNewerSystemFunction("shell32.dll", "Shell_NotifyIconGetRect", 0x0601);
        bound = true;
    }
    return getRect ? getRect(id, rect) : E_NOTIMPL;
}

HRESULT (WINAPI* g_NotifyIconGetRect)(const TrayIconId*, RECT*) = NotifyIconRectOfShell;

// The rectangle the window must not cover: the icon's; where the shell cannot tell and the
// click was on the icon, the click point with a small icon's size around it, which holds the
// icon wherever on it the click was. Empty when neither is known (the program shows the window
// itself after a menu choice, away from the icon).
static RECT TrayIconRect(HWND window, POINT cursor, bool clickOnIcon)
{
    TrayIconId id = {sizeof id, window, TRAY_ICON_ID, {}};
    RECT icon;
    if (SUCCEEDED(g_NotifyIconGetRect(&id, &icon)) && !IsRectEmpty(&icon))
        return icon;
    SetRectEmpty(&icon);
    if (clickOnIcon) {
        LONG cx = GetSystemMetrics(SM_CXSMICON), cy = GetSystemMetrics(SM_CYSMICON);
        SetRect(&icon, cursor.x - cx, cursor.y - cy, cursor.x + cx, cursor.y + cy);
    }
    return icon;
}

// The window's bottom-right corner at the cursor, kept on screen at the top and the left; then,
// if it would cover the tray icon (a taskbar at the top of the screen, or the left), beside the
// icon instead: above it where there is room, else below it. A window over the icon would take
// the next click on the icon as a click on a row, and dial.
static void PlaceAtCursor(HWND window, LONG width, LONG height, bool clickOnIcon)
{
    POINT cursor = {0, 0};
    GetCursorPos(&cursor);
    LONG x = (cursor.x > width ? cursor.x : width) - width;
    LONG y = (cursor.y > height ? cursor.y : height) - height;
    RECT icon = TrayIconRect(window, cursor, clickOnIcon), placed = {x, y, x + width, y + height}, overlap;
    if (IntersectRect(&overlap, &placed, &icon))
        y = icon.top >= height ? icon.top - height : icon.bottom;
    g_Options.XPos = x;
    g_Options.YPos = y;
}

// Shows the window topmost: where it was with AlwaysTop, else at the cursor beside the tray icon.
// `clickOnIcon`: the shell reports a press on the icon (the program's own requests say 0).
static void ShowMainWindow(HWND window, bool clickOnIcon)
{
    ShowWindow(window, SW_HIDE);
    LONG width = g_App.WindowWidth, height = g_App.WindowHeight;
    if (g_Options.AlwaysTop != 1)
        PlaceAtCursor(window, width, height, clickOnIcon);
    SetWindowPos(window, HWND_TOPMOST, g_Options.XPos, g_Options.YPos, width, height, SWP_SHOWWINDOW);
    SetForegroundWindow(window);
}

void OnTrayNotify(HWND window, WPARAM wParam, LPARAM lParam)
{
    switch (lParam) {
    case WM_LBUTTONDOWN:
        ShowMainWindow(window, wParam == TRAY_ICON_ID);
        break;
    case WM_LBUTTONDBLCLK:
        PostMessageA(window, MSG_ENTRY_COMMAND, CMD_SETTINGS, 0);
        break;
    case WM_RBUTTONDOWN:
        ShowPopupMenu();
        break;
    }
}

// --- menus --------------------------------------------------------------------------------------

static void TrackMenu(HMENU menu, UINT alignment)
{
    HWND window = g_App.MainWindow;
    SetForegroundWindow(window);
    POINT cursor = {0, 0};
    GetCursorPos(&cursor);
    StopTracking();
    TrackPopupMenu(menu, alignment, cursor.x, cursor.y, 0, window, NULL);
    // Lets the menu close properly when it was opened from the notification area.
    PostMessageA(window, WM_NULL, 0, 0);
    DestroyMenu(menu);
}

static void AppendItem(HMENU menu, UINT id, int text, DWORD option = 0)
{
    AppendMenuA(menu, MF_STRING | (option == 1 ? MF_CHECKED : MF_UNCHECKED), id, Text(text));
}

void ShowPopupMenu()
{
    HMENU menu = CreatePopupMenu();
    if (!menu)
        return;
    AppendItem(menu, IDM_CONFIRM_HANGUP, 49, g_Options.ConfirmHungup);
    AppendItem(menu, IDM_CUSTOMIZE, 47, g_Options.Customize);
    AppendItem(menu, IDM_STATUS_LINE, 46, g_Options.StatusLine);
    AppendItem(menu, IDM_ALWAYS_TOP, 45, g_Options.AlwaysTop);
    AppendMenuA(menu, MF_SEPARATOR, 0, NULL);
    AppendItem(menu, CMD_SETTINGS, 38);
    AppendItem(menu, IDM_SPARE, 39);
    AppendMenuA(menu, MF_STRING, IDM_USAGE_REPORT, REPORT_MENU_TEXT);
    AppendLanguageMenu(menu);
    AppendMenuA(menu, MF_SEPARATOR, 0, NULL);
    AppendItem(menu, IDM_EXIT, 40);
    TrackMenu(menu, TPM_RIGHTALIGN);
}

void ShowConfirmMenu(LONG index)
{
    s_pendingHangUp = index;
    HMENU menu = CreatePopupMenu();
    if (!menu)
        return;
    AppendItem(menu, CMD_HANG_UP, 42);
    AppendItem(menu, IDM_CANCEL, 48);
    TrackMenu(menu, TPM_CENTERALIGN);
}

// Answered here rather than by default processing: the menu has taken the button release, and
// the default handling of a right press on a caption would wait for one that never comes,
// holding the message loop (and the timer) until the next right click.
int OnNcRButtonDown(HWND, WPARAM, LPARAM, LRESULT* result)
{
    ShowPopupMenu();
    *result = 0;
    return 1;
}

static void Toggle(DWORD* option)
{
    *option = *option == 1 ? 0 : 1;
}

// A row option changes the window's size: hide it, lay it out again and show it anew.
static void ToggleRowOption(HWND window, DWORD* option)
{
    Toggle(option);
    ShowWindow(window, SW_HIDE);
    Layout(window, TRUE);
    PostMessageA(window, MSG_TRAY_NOTIFY, 0, WM_LBUTTONDOWN);
}

int OnMenuCommand(HWND window, WPARAM wParam, LPARAM, LRESULT*)
{
    switch (wParam) {
    case IDM_EXIT:
        ShutdownProgram();
        PostQuitMessage(0);
        break;
    case IDM_ALWAYS_TOP:
        SendMessageA(window, MSG_TRAY_NOTIFY, 0, WM_LBUTTONDOWN);
        Toggle(&g_Options.AlwaysTop);
        break;
    case IDM_CUSTOMIZE:
        ToggleRowOption(window, &g_Options.Customize);
        break;
    case IDM_STATUS_LINE:
        ToggleRowOption(window, &g_Options.StatusLine);
        break;
    case IDM_CONFIRM_HANGUP:
        Toggle(&g_Options.ConfirmHungup);
        break;
    case CMD_SETTINGS:
        SendMessageA(window, MSG_ENTRY_COMMAND, CMD_SETTINGS, 0);
        break;
    case CMD_HANG_UP:
        if (EntryAt(s_pendingHangUp))
            UserHangUp(s_pendingHangUp, TRUE);   // sent: done before the command returns
        break;
    case IDM_USAGE_REPORT:
        OpenReportWindow(-1);
        break;
    default:   // the language's items; IDM_SPARE, IDM_CANCEL and anything else: nothing
        OnLanguageCommand(wParam);
        break;
    }
    return 0;
}
