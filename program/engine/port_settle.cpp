// The table of hung-up handles whose ports settle, and of the dials waiting for them. The ticks
// of the clock seam bound the wait on the tick; the exit wait counts its own polls, so that it
// ends also under a clock that does not move.
#include "program/engine/port_settle.h"
#include "program/engine/ras_api.h"
#include "common/timesource.h"
#include <string.h>

namespace {
struct Settling {
    HRASCONN Handle;
    DWORD    Since;
};
const int kRoom = 16;
Settling s_settling[kRoom];
int s_count;
char s_waiting[kRoom][RAS_MaxEntryName + 1];
int s_waitingCount;
}

// 1 when the service still knows the hung-up handle.
static bool StillAnswers(HRASCONN handle)
{
    if (!g_Ras.GetConnectStatus)
        return false;
    RASCONNSTATUSA status;
    memset(&status, 0, sizeof status);
    status.dwSize = sizeof status;
    return g_Ras.GetConnectStatus(handle, &status) == 0;
}

void NoteHangUp(HRASCONN handle)
{
    if (!handle || !StillAnswers(handle))
        return;
    if (s_count == kRoom) {   // the oldest has had the longest time
        memmove(&s_settling[0], &s_settling[1], (kRoom - 1) * sizeof s_settling[0]);
        s_count--;
    }
    s_settling[s_count].Handle = handle;
    s_settling[s_count].Since = CurrentTick();
    s_count++;
}

int PortsSettling()
{
    DWORD now = CurrentTick();
    int kept = 0;
    for (int i = 0; i < s_count; i++)
        if (now - s_settling[i].Since < SETTLE_LIMIT_MS && StillAnswers(s_settling[i].Handle))
            s_settling[kept++] = s_settling[i];
    s_count = kept;
    return s_count > 0;
}

void WaitPortsSettled()
{
    for (DWORD waited = 0; s_count > 0 && waited < SETTLE_LIMIT_MS; waited += 50) {
        int kept = 0;
        for (int i = 0; i < s_count; i++)
            if (StillAnswers(s_settling[i].Handle))
                s_settling[kept++] = s_settling[i];
        s_count = kept;
        if (s_count > 0)
            Sleep(50);
    }
    s_count = 0;
}

int DeferDial(const char* entry)
{
    for (int i = 0; i < s_waitingCount; i++)
        if (strncmp(s_waiting[i], entry, RAS_MaxEntryName + 1) == 0)
            return 1;
    if (s_waitingCount == kRoom)
        return 0;
    lstrcpynA(s_waiting[s_waitingCount++], entry, RAS_MaxEntryName + 1);
    return 1;
}

void ForgetWaitingDial(const char* entry)
{
    for (int i = 0; i < s_waitingCount; i++)
        if (strncmp(s_waiting[i], entry, RAS_MaxEntryName + 1) == 0) {
            memmove(s_waiting[i], s_waiting[i + 1], (s_waitingCount - i - 1) * sizeof s_waiting[0]);
            s_waitingCount--;
            return;
        }
}

int TakeWaitingDials(char names[][RAS_MaxEntryName + 1], int room)
{
    if (s_waitingCount == 0 || PortsSettling())
        return 0;
    int n = s_waitingCount < room ? s_waitingCount : room;
    for (int i = 0; i < n; i++)
        lstrcpynA(names[i], s_waiting[i], RAS_MaxEntryName + 1);
    s_waitingCount = 0;
    return n;
}

void ForgetSettling()
{
    s_count = 0;
    s_waitingCount = 0;
}
