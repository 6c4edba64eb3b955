// The connection notification's event and its check at the tick. No thread waits on it: under
// Wine a thread costs about 1 MB of private memory (most of its stack is written when it starts).
// Checked first at every tick, a line that ended is handled within 250 ms of its signal and
// before the tick's accounting. OnLineEnded (dialer.cpp) finds out which connection ended.
#include "program/engine/line_watch.h"
#include "program/engine/notice_queue.h"
#include "program/engine/ras_api.h"

static HANDLE s_ended;   // auto-reset, signalled by the service when a connection ends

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
}

void CheckLineWatch()
{
    // Queued, not handled here: a drain already under way (a handler that pumps messages) takes
    // it in turn after the notice in hand.
    if (s_ended && WaitForSingleObject(s_ended, 0) == WAIT_OBJECT_0) {
        PushRasNotice(NULL, RAS_NOTICE_LINE_ENDED, 0);
        DrainRasNotices();
    }
}
