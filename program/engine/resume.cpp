// Sleep and resume: a scan of the connections after a long pause of the tick, and the cut that
// keeps the pause out of the online time and cost of a line that the scan finds gone.
#include "program/engine/resume.h"
#include "program/engine/phonebook.h"
#include "program/engine/engine_state.h"

// A tick step beyond this (the period is 250 ms) is a pause, not a late tick.
static const DWORD kLongStepMs = 5000;
// What a lost line is charged at most for a pause: one accounting step. When in the pause it
// went is unknown; the user is not charged for a line that may have gone at its start.
static const DWORD kPlausibleStepMs = 1000;

static DWORD s_lastTick;
static bool  s_ticked;
static bool  s_resumed;   // a resume was announced; the next tick scans

void CutPauseOfLostLine(ConnectionEntry* e, DWORD now, DWORD hangUpTick)
{
    if (!e || !(e->DialState & DS_CONNECTED) || (LONG)(now - e->AccountedTick) <= (LONG)kLongStepMs)
        return;
    DWORD cut = hangUpTick - kPlausibleStepMs - e->AccountedTick;
    e->AccountedTick += cut;
    e->ConnectTick += cut;
}

void CheckTickStep(DWORD now)
{
    // Compared as a signed step: a tick count that went back (a test's clock set anew) is no pause.
    bool paused = s_resumed || (s_ticked && (LONG)(now - s_lastTick) > (LONG)kLongStepMs);
    s_resumed = false;
    s_lastTick = now;
    s_ticked = true;
    if (!paused)
        return;
    // The lines it finds lost are hung up at the coming pass, which cuts the pause out of them.
    ScanConnections(&g_Connections);
}

int OnPowerBroadcast(HWND, WPARAM wParam, LPARAM, LRESULT*)
{
    // The tick after it does the scan, so that the scan and the cut are measured from the tick
    // whose pass accounts them.
    if (wParam == PBT_APMRESUMEAUTOMATIC || wParam == PBT_APMRESUMESUSPEND)
        s_resumed = true;
    return 0;
}
