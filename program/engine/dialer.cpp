// Placeholder until the dialing engine lands. UserDial and UserHangUp queue their command as the
// engine does, so that callers can be tested against the messages they cause.
#include "program/engine/dialer.h"
#include "program/shell/app.h"

void OnTick(HWND) { g_App.TickCount++; }
void UserDial(LONG index) { PostMessageA(g_App.MainWindow, MSG_ENTRY_COMMAND, CMD_DIAL, index); }
void UserHangUp(LONG index) { PostMessageA(g_App.MainWindow, MSG_ENTRY_COMMAND, CMD_HANG_UP, index); }
