// The connection notification's event. No thread waits on it: under Wine a thread costs about
// 1 MB of private memory (most of its stack is written when it starts). The message loop waits on
// it together with the queue, so an idle program asks nothing for it and a line that ended is
// handled before the next message; a tick that another loop dispatches (a menu, a dialog of the
// settings library) checks it first, as before the tick's accounting. OnLineEnded (dialer.cpp)
// finds out which connection ended.
#include "program/engine/line_watch.h"
#include "program/engine/notice_queue.h"
#include "program/engine/ras_api.h"

static HANDLE s_ended;     // auto-reset, signalled by the service when a connection ends
static bool   s_checked;   // the message loop found it unsignalled just before this tick

int StartLineWatch()
{
    if (s_ended || !g_Ras.ConnectionNotification)
        return s_ended != NULL;
    s_ended = CreateEventA(NULL, FALSE, FALSE, NULL);
    if (!s_ended)
        return 0;
    if (g_Ras.ConnectionNotification((HRASCONN)INVALID_HANDLE_VALUE, s_ended, RASCN_Disconnection) != 0) {
        CloseHandle(s_ended);
        s_ended = NULL;
        return 0;
    }
    return 1;
}

void StopLineWatch()
{
    if (s_ended)
        CloseHandle(s_ended);
    s_ended = NULL;
    s_checked = false;
}

HANDLE LineWatchEvent()
{
    return s_ended;
}

void LineWatchSignalled()
{
    // Queued, not handled here: a drain already under way (a handler that pumps messages) takes
    // it in turn after the notice in hand.
    PushRasNotice(NULL, RAS_NOTICE_LINE_ENDED, 0);
    DrainRasNotices();
}

void LineWatchCheckedByLoop(bool checked)
{
    s_checked = checked && s_ended != NULL;
}

void CheckLineWatch()
{
    if (s_checked) {
        s_checked = false;
        return;
    }
    if (s_ended && WaitForSingleObject(s_ended, 0) == WAIT_OBJECT_0)
        LineWatchSignalled();
}
