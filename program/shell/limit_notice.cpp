// What the user sees of the month limits (the status row, the balloon and the sound of a warning)
// and the server side of the limits requests of the settings library.
#include "program/shell/limit_notice.h"
#include "program/shell/app.h"
#include "program/shell/main_window.h"
#include "program/shell/tray.h"
#include "program/shell/report_window.h"
#include "program/engine/limit_watch.h"
#include "program/engine/traffic_watch.h"
#include "program/engine/status_text.h"
#include "program/store/lists.h"
#include <shellapi.h>
#include <shlwapi.h>

// Balloons came with version 5 of the shell; an older one is given none.
static BOOL ShellHasBalloons()
{
    // -1 means not asked yet; the answer is then kept, and a failed query stays 0 without a retry.
    static int known = -1;
    if (known < 0) {
        known = 0;
        HMODULE shell = GetModuleHandleA("shell32.dll");
        DLLGETVERSIONPROC version = shell ? (DLLGETVERSIONPROC)(void*)GetProcAddress(shell, "DllGetVersion") : NULL;
        DLLVERSIONINFO info = {};
        info.cbSize = sizeof info;
        if (version && SUCCEEDED(version(&info)))
            known = info.dwMajorVersion >= 5;
    }
    return known;
}

void ShowTrayBalloon(const char* title, const char* text)
{
    if (!g_App.MainWindow || !ShellHasBalloons())
        return;
    NOTIFYICONDATAA data = {};
    // The version 2 size covers the balloon fields and is accepted by shells that would refuse a
    // larger, newer structure.
    data.cbSize = NOTIFYICONDATAA_V2_SIZE;
    data.hWnd = g_App.MainWindow;
    data.uID = TRAY_ICON_ID;
    // Only the balloon fields are marked valid, so the icon, its tip and its callback message stay
    // as they are.
    data.uFlags = NIF_INFO;
    lstrcpynA(data.szInfo, text, sizeof data.szInfo);
    lstrcpynA(data.szInfoTitle, title, sizeof data.szInfoTitle);
    data.uTimeout = 15000;
    data.dwInfoFlags = NIIF_WARNING;
    g_ShellNotifyIcon(NIM_MODIFY, &data);
}

void ShowNoticeStatus(const char* text)
{
    SetStatusText(text);
    ShowStatusText();
}

// The connection's sound: its close sound, else its open sound, when sounds are on.
static void PlayLimitSound(LONG index)
{
    ConnectionEntry* e = EntryAt(index);
    if (!e || e->UseSound != 1)
        return;
    char sounds[SOUND_BUFFER_SIZE];
    sounds[0] = sounds[SOUND_HALF] = 0;
    DWORD present = ReadSounds(index, sounds);
    // A sound counts only if its flag is set and its half of the buffer holds text.
    BOOL close = (present & SOUND_CLOSE) && sounds[SOUND_HALF];
    BOOL open = (present & SOUND_OPEN) && sounds[0];
    if (close || open)
        PostMessageA(g_App.MainWindow, MSG_PLAY_EVENT_SOUND, close ? ACTION_DISCONNECT : ACTION_CONNECT, (LPARAM)e);
}

void ShowLimitWarning(LONG index, const char* text)
{
    ShowNoticeStatus(text);
    ShowTrayBalloon(Text(2), text);
    PlayLimitSound(index);
}

int OnReadLimits(HWND, WPARAM index, LPARAM limits, LRESULT* result)
{
    *result = GetEntryLimits((LONG)index, (EntryLimits*)limits);
    return 1;
}

int OnWriteLimits(HWND, WPARAM index, LPARAM limits, LRESULT* result)
{
    *result = SetEntryLimits((LONG)index, (const EntryLimits*)limits);
    return 1;
}

// Where the service reports no traffic there is none to price or cap: not answered, so the
// Limits dialog hides its traffic fields.
int OnReadTrafficLimits(HWND, WPARAM index, LPARAM limits, LRESULT* result)
{
    *result = TrafficCounted() ? GetTrafficLimits((LONG)index, (TrafficLimits*)limits) : 0;
    return 1;
}

int OnWriteTrafficLimits(HWND, WPARAM index, LPARAM limits, LRESULT* result)
{
    *result = SetTrafficLimits((LONG)index, (const TrafficLimits*)limits);
    return 1;
}

int OnShowReport(HWND, WPARAM index, LPARAM, LRESULT* result)
{
    *result = OpenReportWindow((LONG)index);
    return 1;
}
