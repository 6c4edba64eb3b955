// Placeholder until the dialing engine lands.
#include "program/engine/dialer.h"
#include "program/shell/app.h"

void OnTick(HWND) { g_App.TickCount++; }
