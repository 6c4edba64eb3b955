// The waiting thread of the connection notification. It touches nothing of the program: each
// signal becomes one RAS_NOTICE_LINE_ENDED notice, and the user-interface thread finds out which
// connection ended (OnLineEnded in dialer.cpp).
#include "program/engine/line_watch.h"
#include "program/engine/notice_queue.h"
#include "program/engine/ras_api.h"

namespace {
HANDLE s_ended;    // auto-reset, signalled by the service when a connection ends
HANDLE s_stop;     // manual-reset, set by StopLineWatch
HANDLE s_thread;
}

static DWORD WINAPI WatchThread(LPVOID)
{
    HANDLE handles[2] = {s_stop, s_ended};
    while (WaitForMultipleObjects(2, handles, FALSE, INFINITE) == WAIT_OBJECT_0 + 1)
        PushRasNotice(NULL, RAS_NOTICE_LINE_ENDED, 0);
    return 0;
}

static void CloseAll()
{
    if (s_ended)
        CloseHandle(s_ended);
    if (s_stop)
        CloseHandle(s_stop);
    s_ended = s_stop = NULL;
}

int StartLineWatch()
{
    if (s_thread || !g_Ras.ConnectionNotification)
        return s_thread != NULL;
    s_ended = CreateEventA(NULL, FALSE, FALSE, NULL);
    s_stop = CreateEventA(NULL, TRUE, FALSE, NULL);
    if (!s_ended || !s_stop ||
        g_Ras.ConnectionNotification((HRASCONN)INVALID_HANDLE_VALUE, s_ended, RASCN_Disconnection) != 0) {
        CloseAll();
        return 0;
    }
    s_thread = CreateThread(NULL, 0, WatchThread, NULL, 0, NULL);
    if (!s_thread) {
        CloseAll();
        return 0;
    }
    return 1;
}

void StopLineWatch()
{
    if (s_thread) {
        SetEvent(s_stop);
        WaitForSingleObject(s_thread, 5000);
        CloseHandle(s_thread);
        s_thread = NULL;
    }
    CloseAll();
}
