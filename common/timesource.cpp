// Tick count and local time, real or simulated.
#include "common/timesource.h"

// Supplies the tick count and local time from Windows or from a simulated pair that moves when
// told to. SimulateClock must come first, because it sets both values and turns the simulation on;
// the other setters change values without switching the source.
static bool       g_simulated;
static DWORD      g_tick;
static ULONGLONG  g_localAtTick;   // local time at g_tick, in FILETIME units (100 ns)

static ULONGLONG ToFileUnits(const SYSTEMTIME* t)
{
    FILETIME ft;
    SystemTimeToFileTime(t, &ft);
    return ((ULONGLONG)ft.dwHighDateTime << 32) | ft.dwLowDateTime;
}

DWORD CurrentTick()
{
    return g_simulated ? g_tick : GetTickCount();
}

void CurrentLocalTime(SYSTEMTIME* now)
{
    if (!g_simulated) {
        GetLocalTime(now);
        return;
    }
    FILETIME ft;
    ft.dwLowDateTime = (DWORD)g_localAtTick;
    ft.dwHighDateTime = (DWORD)(g_localAtTick >> 32);
    FileTimeToSystemTime(&ft, now);
}

void SimulateClock(DWORD tick, const SYSTEMTIME* now)
{
    g_simulated = true;
    g_tick = tick;
    g_localAtTick = ToFileUnits(now);
}

void AdvanceSimulatedClock(DWORD ms)
{
    g_tick += ms;
    // One millisecond is 10,000 units of 100 ns. The tick above wraps at 32 bits like
    // GetTickCount, while the local time runs on in 64 bits.
    g_localAtTick += (ULONGLONG)ms * 10000;
}

void SetSimulatedLocalTime(const SYSTEMTIME* now)
{
    // The tick stays as it is, so the local time can jump without any elapsed time.
    g_localAtTick = ToFileUnits(now);
}

void UseRealClock()
{
    g_simulated = false;
}
