// Placeholder until the message protocol lands: only the tray callback.
#include "program/shell/message_server.h"
#include "program/shell/app.h"
#include "program/shell/tray.h"

int HandlePrivateMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    *result = 0;
    if (message == MSG_TRAY_NOTIFY) {
        OnTrayNotify(window, wParam, lParam);
        return 1;
    }
    return 0;
}
