// Real input for the tests of dialogs and keys: the pointer moved and clicked and keys pressed
// with SendInput, so that the system routes each event as it routes a user's (to the window under
// the pointer, or the focus of the active window) and the dialog takes it from its queue. The
// caller lets the receiving thread run: `Pump` for a window of the test's own thread, a wait for
// another process's.
#pragma once
#include <windows.h>

namespace real_input {

// Dispatches this thread's messages for `ms` milliseconds.
inline void Pump(DWORD ms = 150)
{
    DWORD until = GetTickCount() + ms;
    MSG msg;
    do {
        while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        Sleep(5);
    } while ((LONG)(GetTickCount() - until) < 0);
}

inline void MoveTo(POINT screen)
{
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dx = (screen.x * 65535 + GetSystemMetrics(SM_CXSCREEN) / 2) / (GetSystemMetrics(SM_CXSCREEN) - 1);
    in.mi.dy = (screen.y * 65535 + GetSystemMetrics(SM_CYSCREEN) / 2) / (GetSystemMetrics(SM_CYSCREEN) - 1);
    in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    SendInput(1, &in, sizeof in);
}

// A left click at a screen point.
inline void ClickAt(POINT screen)
{
    MoveTo(screen);
    INPUT in[2] = {};
    in[0].type = in[1].type = INPUT_MOUSE;
    in[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    in[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(2, in, sizeof in[0]);
}

// A left click at client point (x, y) of `window`, its middle by default.
inline void Click(HWND window, int x = -1, int y = -1)
{
    RECT r;
    GetClientRect(window, &r);
    POINT p = {x < 0 ? r.right / 2 : x, y < 0 ? r.bottom / 2 : y};
    ClientToScreen(window, &p);
    ClickAt(p);
}

// Presses and releases `vk`, with Alt, Shift or Ctrl held when asked.
inline void Key(WORD vk, bool alt = false, bool shift = false, bool ctrl = false)
{
    INPUT in[8] = {};
    int n = 0;
    auto add = [&](WORD k, bool up) {
        in[n].type = INPUT_KEYBOARD;
        in[n].ki.wVk = k;
        in[n].ki.wScan = (WORD)MapVirtualKeyA(k, 0);
        in[n].ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
        n++;
    };
    if (ctrl) add(VK_CONTROL, false);
    if (shift) add(VK_SHIFT, false);
    if (alt) add(VK_MENU, false);
    add(vk, false);
    add(vk, true);
    if (alt) add(VK_MENU, true);
    if (shift) add(VK_SHIFT, true);
    if (ctrl) add(VK_CONTROL, true);
    SendInput(n, in, sizeof in[0]);
}

// Types digits, Latin letters, blanks, '.', ',' and '-' key by key.
inline void Type(const char* text)
{
    for (const char* p = text; *p; p++) {
        char c = *p;
        if (c >= '0' && c <= '9')
            Key((WORD)c);
        else if (c >= 'a' && c <= 'z')
            Key((WORD)(c - 'a' + 'A'));
        else if (c >= 'A' && c <= 'Z')
            Key((WORD)c, false, true);
        else if (c == ' ')
            Key(VK_SPACE);
        else if (c == '.')
            Key(VK_OEM_PERIOD);
        else if (c == ',')
            Key(VK_OEM_COMMA);
        else if (c == '-')
            Key(VK_OEM_MINUS);
    }
}

}  // namespace real_input
