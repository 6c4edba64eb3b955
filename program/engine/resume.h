// Sleep and resume. The tick count runs on while the machine sleeps or hibernates, so the first
// pass after a resume sees a step of hours; a line lost during the sleep must be found lost
// before that step is accounted, and must not be charged for the sleep.
#pragma once
#include <windows.h>
#include "common/records.h"

// Run at every timer tick, before the tick's work: a step from the previous tick much longer than
// the tick's period (a sleep, or a thread held up) scans the connections first.
void CheckTickStep(DWORD now);
// A connected line found lost at `now` that has not been accounted for longer than a pause: the
// pause is cut out of its call (ConnectTick and AccountedTick move forward together) so that the
// hang-up at `hangUpTick` accounts one step, and the call's length, its log record and the
// minute rounding leave the pause out. Called by the hang-up, which every path that ends a line
// goes through.
void CutPauseOfLostLine(ConnectionEntry* entry, DWORD now, DWORD hangUpTick);
// WM_POWERBROADCAST: on resume the next tick scans the connections, however short its step.
// Always default processing.
int  OnPowerBroadcast(HWND window, WPARAM wParam, LPARAM lParam, LRESULT* result);
