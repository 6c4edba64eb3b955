// The floor of the benchmark: the least a tray program does — a hidden window, a tray icon and a
// 250 ms timer, nothing else. orvanta's start-up, idle and memory figures are measured against it.
#include <windows.h>
#include <shellapi.h>

static const char kClass[] = "OrvantaBenchFloor";

static LRESULT CALLBACK FloorProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_TIMER:
        return 0;
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_DESTROY: {
        NOTIFYICONDATAA icon = {sizeof icon};
        icon.hWnd = window;
        icon.uID = 1;
        Shell_NotifyIconA(NIM_DELETE, &icon);
        PostQuitMessage(0);
        return 0;
    }
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = FloorProc;
    wc.hInstance = instance;
    wc.lpszClassName = kClass;
    RegisterClassA(&wc);
    HWND window = CreateWindowExA(WS_EX_TOOLWINDOW, kClass, "floor", WS_POPUP, 0, 0, 10, 10, NULL, NULL,
                                  instance, NULL);
    if (!window)
        return 1;
    NOTIFYICONDATAA icon = {sizeof icon};
    icon.hWnd = window;
    icon.uID = 1;
    icon.uFlags = NIF_ICON | NIF_MESSAGE | NIF_TIP;
    icon.uCallbackMessage = WM_APP + 1;
    icon.hIcon = LoadIconA(NULL, (LPCSTR)IDI_APPLICATION);
    lstrcpyA(icon.szTip, "floor");
    Shell_NotifyIconA(NIM_ADD, &icon);
    SetTimer(window, 1, 250, NULL);
    MSG msg;
    while (GetMessageA(&msg, NULL, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return 0;
}
