// Dispatch of the main window's messages to the parts of the program that handle them.
#include "program/shell/window_proc.h"
#include "program/shell/app.h"
#include "program/shell/startup.h"
#include "program/shell/main_window.h"
#include "program/shell/tray.h"
#include "program/shell/message_server.h"
#include "program/shell/command_server.h"
#include "program/shell/limit_notice.h"
#include "program/store/password.h"
#include "common/limits.h"
#include "program/engine/dialer.h"
#include "program/engine/line_watch.h"
#include "program/engine/scheduler.h"
#include "program/engine/resume.h"
#include "program/tariff/calendar.h"
#include "program/engine/date_change.h"
#include "common/timesource.h"

static int OnDestroy(HWND, WPARAM, LPARAM, LRESULT* result)
{
    ShutdownProgram();
    PostQuitMessage(0);
    *result = 0;
    return 1;
}

static int OnEndSession(HWND, WPARAM wParam, LPARAM, LRESULT* result)
{
    if (wParam)
        ShutdownProgram();
    *result = 0;
    return 1;
}

// The engine's own events are delays in ticks and stay as they are; a date moved forward rolls
// the counters over as midnight does, and the stored timers are planned for the new local time.
static int OnTimeChange(HWND, WPARAM, LPARAM, LRESULT*)
{
    ClockChanged();
    return 0;
}

static int OnTimer(HWND window, WPARAM wParam, LPARAM, LRESULT*)
{
    static BOOL turning;
    if (wParam == ORV_TIMER_ID) {
        if (!turning) {   // the first tick: the start is over, its threads have ended
            turning = TRUE;
            StartTurningBackKeptPasswords();
        }
        CheckLineWatch();   // a line that ended, unless the loop just looked: before any scan
        CheckTickStep(CurrentTick());   // after a sleep: lines found lost before the accounting
        OnTick(window);
        RetryTrayIcon();
        UpdateTrayTip();
    }
    return 0;
}

struct HandlerEntry {
    UINT Message;
    MessageHandler Handler;
};

static constexpr HandlerEntry kHandlers[] = {
    {WM_DESTROY, OnDestroy},
    {WM_ENDSESSION, OnEndSession},
    {WM_TIMECHANGE, OnTimeChange},
    {WM_TIMER, OnTimer},
    {WM_MOVE, OnWindowMove},
    {WM_SIZE, OnWindowSize},
    {WM_ACTIVATE, OnWindowActivate},
    {WM_PAINT, OnWindowPaint},
    {WM_DISPLAYCHANGE, OnDisplayChange},
    {WM_NCHITTEST, OnNcHitTest},
    {WM_KEYDOWN, OnKeyDown},
    {WM_MOUSEMOVE, OnMouseMove},
    {WM_MOUSELEAVE, OnMouseLeave},
    {WM_LBUTTONDOWN, OnLButtonDown},
    {WM_LBUTTONUP, OnLButtonUp},
    {WM_NCRBUTTONDOWN, OnNcRButtonDown},
    {WM_COMMAND, OnMenuCommand},
    {MSG_RAS_NOTICE, OnRasNoticeMessage},
    {WM_POWERBROADCAST, OnPowerBroadcast},
    {WM_COPYDATA, OnCopyData},
    {MSG_COMMAND_DONE, OnCommandDone},
    {MSG_READ_LIMITS, OnReadLimits},
    {MSG_WRITE_LIMITS, OnWriteLimits},
    {MSG_READ_TRAFFIC_LIMITS, OnReadTrafficLimits},
    {MSG_WRITE_TRAFFIC_LIMITS, OnWriteTrafficLimits},
    {MSG_SHOW_REPORT, OnShowReport},
    {MSG_READ_PREV_MONTH_COST64, OnReadPrevMonthCost64},
    {MSG_READ_TRAFFIC, OnReadTraffic},
};

// A message listed twice would leave its second handler never called: the requests past the
// designed range are numbered by hand in several headers.
static constexpr bool EveryMessageOnce()
{
    const int n = sizeof kHandlers / sizeof kHandlers[0];
    for (int i = 0; i < n; i++)
        for (int j = i + 1; j < n; j++)
            if (kHandlers[i].Message == kHandlers[j].Message)
                return false;
    return true;
}
static_assert(EveryMessageOnce(), "two handlers for one message");

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // While start-up's threads load, the hidden window's creation messages (its size and move)
    // get the default handling: their handlers would read the connections and options being
    // loaded, and start-up lays the window out afterwards anyway.
    if (g_App.Loading)
        return DefWindowProcA(window, message, wParam, lParam);
    // After the shutdown the queue may still hold what was posted before the quit (a dial, the
    // date's roll-over, a tick): none of it acts on the closed store any more.
    if (ProgramShutDown() && ((message > WM_APP && message <= WM_APP + 25) || message == WM_TIMER))
        return 0;
    LRESULT result = 0;
    if (message > WM_APP && message <= WM_APP + 25) {
        if (HandlePrivateMessage(window, message, wParam, lParam, &result))
            return result;
        return DefWindowProcA(window, message, wParam, lParam);
    }
    if (message == TaskbarCreatedMessage() && message != 0) {
        OnTaskbarCreated();
        return 0;
    }
    for (const HandlerEntry& h : kHandlers) {
        if (h.Message == message) {
            if (h.Handler(window, wParam, lParam, &result))
                return result;
            break;
        }
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
