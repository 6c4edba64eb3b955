// Demo driver for the run command on a display nobody watches: waits for the running program,
// shows its window as a tray click would, dials the first entry, waits until the connection is
// up and its time runs, and saves a screenshot of the window; with a second path it also opens
// the settings dialog with a real click on the settings row and saves a screenshot of it; with a
// third, one of the whole desktop beside the window's (before the dialog opens). Prints the BMP
// paths it wrote, and how long the dialog took to appear after the click and, with --exit, the
// program to end after its Exit command. Exits with 1 and a message when a step fails.
//   orvdemo WINDOW.bmp SECONDS [--exit|--stay] [SETTINGS.bmp [DESKTOP.bmp]]
// ORVDEMO_TRAY=X,Y is the screen point of the program's tray icon: the window is then shown by a
// real click there, as a user's, instead of by the tray message the click would bring.
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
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

// The settings dialog: a visible dialog of the program's process (its caption is in the
// language the program chose).
static HWND FindSettingsDialog(HWND program)
{
    DWORD pid = 0;
    GetWindowThreadProcessId(program, &pid);
    for (HWND d = FindWindowExA(NULL, NULL, "#32770", NULL); d; d = FindWindowExA(NULL, d, "#32770", NULL)) {
        DWORD owner = 0;
        GetWindowThreadProcessId(d, &owner);
        if (owner == pid && IsWindowVisible(d) && GetDlgItem(d, IDCANCEL))
            return d;
    }
    return NULL;
}

static double Now()
{
    LARGE_INTEGER t, f;
    QueryPerformanceCounter(&t);
    QueryPerformanceFrequency(&f);
    return (double)t.QuadPart * 1000.0 / (double)f.QuadPart;
}

// A left click of the real pointer at a point of the window's client area (of the screen for a
// null window).
static void ClickAt(HWND w, int x, int y)
{
    POINT p = {x, y};
    if (w)
        ClientToScreen(w, &p);
    SetCursorPos(p.x, p.y);
    Sleep(100);
    INPUT input[2] = {};
    input[0].type = input[1].type = INPUT_MOUSE;
    input[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    input[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(2, input, sizeof input[0]);
}

// The demo phonebook's three connections, then the settings row; rows are 22 px apart.
#define SETTINGS_ROW_Y (12 + 22 * 3)

int main(int argc, char** argv)
{
    const char* out = argc > 1 ? argv[1] : "orvanta-demo.bmp";
    int waitSeconds = argc > 2 ? atoi(argv[2]) : 6;
    HWND w = WaitWindow(15000);
    if (!w) {
        fprintf(stderr, "orvdemo: the program's window did not appear\n");
        return 1;
    }
    // A left click on the tray icon shows the window beside it.
    int trayX, trayY;
    const char* tray = getenv("ORVDEMO_TRAY");
    if (tray && sscanf(tray, "%d,%d", &trayX, &trayY) == 2) {
        ClickAt(NULL, trayX, trayY);
    } else {
        SetCursorPos(300, 200);
        PostMessageA(w, MSG_TRAY_NOTIFY, 1, WM_LBUTTONDOWN);
        PostMessageA(w, MSG_TRAY_NOTIFY, 1, WM_LBUTTONUP);
    }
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
    if (argc > 5) {
        if (!CaptureWindow(NULL, argv[5])) {
            fprintf(stderr, "orvdemo: screenshot of the desktop failed\n");
            return 1;
        }
        printf("%s\n", argv[5]);
    }
    double dialogMs = -1;
    if (argc > 4) {
        double t0 = Now();
        ClickAt(w, 30, SETTINGS_ROW_Y);
        HWND dialog = NULL;
        for (DWORD start = GetTickCount(); !dialog && GetTickCount() - start < 10000; Sleep(1)) {
            dialog = FindSettingsDialog(w);
        }
        dialogMs = Now() - t0 - 100;   // less the pause before the click
        Sleep(500);
        if (!dialog || !CaptureWindow(dialog, argv[4])) {
            fprintf(stderr, "orvdemo: the settings dialog did not appear\n");
            return 1;
        }
        printf("%s\n", argv[4]);
        PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        Sleep(500);
        printf("settings dialog visible %.0f ms after the click on its row\n", dialogMs);
    }
    if (argc > 3 && strcmp(argv[3], "--exit") == 0) {
        DWORD pid = 0;
        GetWindowThreadProcessId(w, &pid);
        HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, pid);
        double t0 = Now();
        PostMessageA(w, WM_COMMAND, IDM_EXIT, 0);
        bool gone = process && WaitForSingleObject(process, 15000) == WAIT_OBJECT_0;
        if (gone)
            printf("program gone %.0f ms after its Exit command\n", Now() - t0);
        if (process)
            CloseHandle(process);
        if (!gone) {
            fprintf(stderr, "orvdemo: the program did not end after its Exit command\n");
            return 1;
        }
    }
    return 0;
}
