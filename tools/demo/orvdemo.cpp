// Demo driver for the run command on a display nobody watches: waits for the running program,
// shows its window as a tray click would, dials the first entry, waits until the connection is
// up and its time runs, and saves a screenshot of the window; with a second path it also opens
// the settings dialog as the settings row would and saves a screenshot of it. Prints the BMP
// paths it wrote.
#include <windows.h>
#include <stdio.h>
#include <string.h>
#include "common/messages.h"
#include "tools/screenshot/screen_capture.h"

static HWND WaitWindow(DWORD ms)
{
    for (DWORD start = GetTickCount(); GetTickCount() - start < ms; Sleep(50)) {
        HWND w = FindWindowA("MenkorOrvanta", NULL);
        if (w)
            return w;
    }
    return NULL;
}

int main(int argc, char** argv)
{
    const char* out = argc > 1 ? argv[1] : "orvanta-demo.bmp";
    int waitSeconds = argc > 2 ? atoi(argv[2]) : 6;
    HWND w = WaitWindow(15000);
    if (!w) {
        fprintf(stderr, "orvdemo: the program's window did not appear\n");
        return 1;
    }
    // A left click on the tray icon shows the window at the cursor.
    SetCursorPos(300, 200);
    PostMessageA(w, MSG_TRAY_NOTIFY, 1, WM_LBUTTONDOWN);
    PostMessageA(w, MSG_TRAY_NOTIFY, 1, WM_LBUTTONUP);
    Sleep(500);
    // At its default size the status row shows the number and the whole state text.
    PostMessageA(w, MSG_ENTRY_COMMAND, CMD_DIAL, 0);
    Sleep(waitSeconds * 1000);
    if (!IsWindowVisible(w))
        ShowWindow(w, SW_SHOWNOACTIVATE);
    Sleep(300);
    if (!CaptureWindow(w, out)) {
        fprintf(stderr, "orvdemo: screenshot failed\n");
        return 1;
    }
    printf("%s\n", out);
    if (argc > 4) {
        PostMessageA(w, MSG_ENTRY_COMMAND, CMD_SETTINGS, 0);
        HWND dialog = NULL;
        for (DWORD start = GetTickCount(); !dialog && GetTickCount() - start < 10000; Sleep(50)) {
            HWND d = FindWindowA("#32770", "Orvanta customizing");
            if (d && IsWindowVisible(d))
                dialog = d;
        }
        Sleep(500);
        if (!dialog || !CaptureWindow(dialog, argv[4])) {
            fprintf(stderr, "orvdemo: the settings dialog did not appear\n");
            return 1;
        }
        printf("%s\n", argv[4]);
        PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        Sleep(500);
    }
    if (argc > 3 && strcmp(argv[3], "--exit") == 0)
        PostMessageA(w, WM_COMMAND, IDM_EXIT, 0);
    return 0;
}
