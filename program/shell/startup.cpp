// Start-up, message loop and shutdown of orvanta.exe.
#include "program/shell/startup.h"
#include "program/shell/limit_notice.h"
#include "program/store/password.h"
#include "program/shell/program_path.h"
#include "program/shell/app.h"
#include "program/shell/window_proc.h"
#include "program/shell/main_window.h"
#include "program/shell/tray.h"
#include "program/shell/command_client.h"
#include "program/shell/command_server.h"
#include "program/store/registry.h"
#include "program/store/entry_settings.h"
#include "program/store/entry_phones.h"
#include "program/engine/ras_api.h"
#include "program/engine/phonebook.h"
#include "program/engine/refused_entries.h"
#include "program/engine/line_watch.h"
#include "program/engine/port_settle.h"
#include "program/engine/dialer.h"
#include "program/engine/scheduler.h"
#include "program/tariff/calendar.h"
#include "program/engine/date_change.h"
#include "program/shell/shell_view.h"
#include "program/shell/report_window.h"
#include <string.h>

AppState      g_App;
EngineState   g_Engine;
static HANDLE s_textHeap;

// The ranges of text numbers, each loaded from its first number up to its first missing one: the
// program's first texts, then those of the traffic (140 to 179).
struct TextRange {
    int First, End;
};
static const TextRange kTextRanges[] = {{1, 140}, {140, 180}};

int LoadProgramTexts(const char* libraryPath)
{
    HMODULE lib = LoadLibraryExA(libraryPath, NULL, LOAD_LIBRARY_AS_DATAFILE);
    if (!lib)
        return 0;
    if (!s_textHeap)
        s_textHeap = HeapCreate(0, 4096, 0);
    char* scratch = s_textHeap ? (char*)HeapAlloc(s_textHeap, 0, 1024) : NULL;
    if (scratch) {
        for (const TextRange& r : kTextRanges) {
            for (int id = r.First; id < r.End; id++) {
                int len = LoadStringA(lib, id, scratch, 1024);
                if (len <= 0)
                    break;
                if (g_Texts[id])
                    HeapFree(s_textHeap, 0, g_Texts[id]);
                g_Texts[id] = (char*)HeapAlloc(s_textHeap, 0, len + 1);
                if (g_Texts[id])
                    memcpy(g_Texts[id], scratch, len + 1);
            }
        }
        HeapFree(s_textHeap, 0, scratch);
    }
    FreeLibrary(lib);
    return 1;
}

HWND CreateMainWindow(HINSTANCE instance)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = MainWindowProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursor(NULL, IDC_ARROW);
    wc.hbrBackground = GetSysColorBrush(COLOR_MENU);
    wc.lpszClassName = ORV_WINDOW_CLASS;
    RegisterClassA(&wc);
    InstallShellView();   // the window shows what the engine reports from now on
    return CreateWindowExA(0, ORV_WINDOW_CLASS, "Orvanta", ORV_WINDOW_STYLE, 10, 10, 200, 100, NULL, NULL,
                           instance, NULL);
}

void CreateProgramFont()
{
    LOGFONTA lf = {};
    lf.lfHeight = 16;
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = RUSSIAN_CHARSET;
    lf.lfPitchAndFamily = FF_SWISS | DEFAULT_PITCH;
    lstrcpyA(lf.lfFaceName, "arial");
    g_App.Font = CreateFontIndirectA(&lf);
}

static HICON LoadSmallIcon(int id)
{
    return (HICON)LoadImageA(g_App.Instance, MAKEINTRESOURCEA(id), IMAGE_ICON, 16, 16, LR_DEFAULTCOLOR);
}

static void LoadProgramIcons()
{
    Icons& ic = g_App.Icon;
    ic.Dial = LoadSmallIcon(IDI_DIAL);
    ic.Dial2 = LoadSmallIcon(IDI_DIAL_2);
    ic.Dial3 = LoadSmallIcon(IDI_DIAL_3);
    ic.Dial4 = LoadSmallIcon(IDI_DIAL_4);
    ic.NoDevice = LoadSmallIcon(IDI_NO_DEVICE);
    ic.Failed = LoadSmallIcon(IDI_FAILED);
    ic.Settings = LoadSmallIcon(IDI_SETTINGS);
    ic.Disconnected = LoadSmallIcon(IDI_DISCONNECTED);
    ic.Connected = LoadSmallIcon(IDI_CONNECTED);
    ic.Status = LoadSmallIcon(IDI_STATUS);
    HICON anim[5] = {ic.Dial, ic.Dial2, ic.Dial3, ic.Dial4, ic.Dial4};
    memcpy(ic.Anim, anim, sizeof anim);
}

// The part of the start that needs no window begins before the main window is created: the
// service's library, the device count and, when a device exists, the store and the records of
// every connection, whose loading threads then run while the display is set up and the window
// is created (with many connections most of the start's time is registry round trips, and the
// display's setup hardly waits on the same server). Problems are reported once the window
// exists, in the order of a start without the threads.
static struct {
    BOOL    Begun, Finished;
    int     Bound;
    char    Problem[160];
    BOOL    Listed;   // the records exist and their load threads may run
    LoadRun Run;
} s_start;

static void BeginStart()
{
    s_start.Begun = TRUE;
    s_start.Bound = BindRasApi(s_start.Problem, sizeof s_start.Problem);
    if (!s_start.Bound)
        return;
    g_Engine.DeviceCount = CountDialDevices();
    if (g_Engine.DeviceCount == 0)
        return;   // the program ends without touching the store
    OpenStore();
    DynClear(&g_Connections);
    BeginPasswordBatch();
    s_start.Listed = BeginLoadEntries(&s_start.Run);
    // Until the load is done the window's handlers keep off the records and the options.
    g_App.Loading = TRUE;
}

static void FinishStart()
{
    if (!s_start.Begun)
        BeginStart();
    if (s_start.Finished)
        return;
    s_start.Finished = TRUE;
    if (!s_start.Bound || g_Engine.DeviceCount == 0)
        return;
    if (s_start.Listed)
        FinishLoadEntries(&s_start.Run);
    EndPasswordBatch();
    g_App.Loading = FALSE;
}

int InitializeProgram(HWND window)
{
    CreateProgramFont();
    LoadProgramIcons();

    FinishStart();
    if (!s_start.Bound) {
        MessageBoxA(window, s_start.Problem, Text(3), MB_ICONERROR);
        return 0;
    }
    if (g_Engine.DeviceCount == 0) {
        MessageBoxA(window, Text(4), Text(3), MB_ICONERROR);
        return 0;
    }

    CheckDateChange();   // the date the timers are planned for; the roll-over is posted
    PlanStartTimers();

    lstrcpynA(g_Engine.StatusText, Text(2), STATUS_TEXT_SIZE);
    Layout(window, TRUE);
    InstallLimitNotices();
    SetTimer(window, ORV_TIMER_ID, ORV_TICK_MS, NULL);
    AddTrayIcon(window);
    ApplyStartupConnectionState(ScanConnections(&g_Connections));
    TellRefusedEntries(window);   // entries the start left out for another's registry key
    return 1;
}

// Waits for the next message or the end of a line, whichever comes first; 0 at WM_QUIT. The end
// of a line is waited for with the queue: the wait costs what GetMessage's own does, and the idle
// program asks the server nothing else for it. *watched: the event was found unsignalled just
// before the message was taken.
static int NextMessage(MSG* msg, bool* watched)
{
    for (;;) {
        HANDLE ended = LineWatchEvent();
        DWORD r = MsgWaitForMultipleObjectsEx(ended ? 1 : 0, &ended, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        if (ended && r == WAIT_OBJECT_0) {
            LineWatchSignalled();
            continue;
        }
        if (r == WAIT_FAILED) {
            // Never a spin on a wait that keeps failing: this message comes the plain way.
            *watched = false;
            return GetMessageA(msg, NULL, 0, 0) > 0;
        }
        if (PeekMessageA(msg, NULL, 0, 0, PM_REMOVE)) {
            *watched = ended != NULL;
            return msg->message != WM_QUIT;
        }
    }
}

BOOL PassToDialogs(MSG* msg)
{
    if (g_App.DialogFilter && g_App.DialogFilter(msg))
        return TRUE;
    return ReportDialogMessage(msg);
}

void RunMessageLoop()
{
    MSG msg;
    bool watched = false;
    while (NextMessage(&msg, &watched)) {
        if (g_App.SettingsDialog) {
            LONG ended = 0;
            SendMessageA(g_App.SettingsDialog, MSG_QUERY_CLOSE, 0, (LPARAM)&ended);
            if (ended == 1)
                CloseSettingsDialog();
        }
        if (PassToDialogs(&msg))
            continue;
        TranslateMessage(&msg);
        bool tick = msg.message == WM_TIMER && msg.hwnd == g_App.MainWindow;
        LineWatchCheckedByLoop(tick && watched);
        DispatchMessageA(&msg);
        LineWatchCheckedByLoop(false);
    }
}

void CloseSettingsDialog()
{
    if (g_App.SettingsDialog)
        DestroyWindow(g_App.SettingsDialog);
    g_App.SettingsDialog = NULL;
    g_App.DialogFilter = NULL;
    if (g_App.SettingsLibrary)
        FreeLibrary(g_App.SettingsLibrary);
    g_App.SettingsLibrary = NULL;
}

static BOOL s_shutting;   // WM_DESTROY after IDM_EXIT or WM_ENDSESSION must not run it twice
static BOOL s_shutDown;   // it has run: the store is closed

BOOL ProgramShutDown() { return s_shutDown; }

void ShutdownProgram()
{
    if (s_shutting)
        return;
    s_shutting = TRUE;
    KillTimer(g_App.MainWindow, ORV_TIMER_ID);
    BeginPasswordBatch();
    // Every kept password is turned back first (most were in the background since the start;
    // the rest on a few threads for many connections): the saves below find each one resolved.
    StopTurningBackKeptPasswords();
    ResolveAllPasswords();
    for (LONG i = 0; i < EntryCount(); i++) {
        ConnectionEntry* e = EntryAt(i);
        if (e->RasConn && e->HungUpOnExit == 1)
            SendMessageA(g_App.MainWindow, MSG_ENTRY_COMMAND, CMD_HANG_UP, i);
        // Only what changed since the load or the last save: every value of every connection
        // written again made the exit grow with the phonebook.
        SaveChangedEntrySettings(EntryAt(i));
        SaveChangedEntryPhones(EntryAt(i));
    }
    EndPasswordBatch();
    StopLineWatch();
    WaitPortsSettled();   // a port left open at exit may stay unusable
    RemoveTrayIcon(g_App.MainWindow);
    if (g_App.Font)
        DeleteObject(g_App.Font);
    g_App.Font = NULL;
    KeepCountersDate();   // a roll-over still waiting in the queue is done at the next start
    SaveGlobalOptions();
    LeaveStoreAtExit();
    s_shutDown = TRUE;   // set last: the hang-ups above go through the window's commands
}

int OrvantaMain(HINSTANCE instance)
{
    g_App.Instance = instance;
    char path[MAX_PATH];
    ProgramSiblingPath(ORV_STRING_LIBRARY, path, sizeof path);
    if (!LoadProgramTexts(path)) {
        MessageBoxA(NULL, "String resources not found", "Vuruzi rez Ovudiv avezo", MB_ICONERROR);
        return 1;
    }
    int commandResult = CommandLineMain();   // with arguments: a command for the running copy
    if (commandResult >= 0)
        return commandResult;
    if (FindWindowA(ORV_WINDOW_CLASS, NULL)) {
        MessageBoxA(NULL, Text(1), Text(3), MB_ICONERROR);
        return 1;
    }

    SyncLocalClock();   // before the store's date is read
    DynClear(&g_Events);
    BeginStart();

    g_App.ScreenWidth = GetSystemMetrics(SM_CXFULLSCREEN);
    g_App.ScreenHeight = GetSystemMetrics(SM_CYFULLSCREEN);
    ReadFrameSize();
    g_App.WindowWidth = 200;
    g_App.WindowHeight = 100;

    HWND window = CreateMainWindow(instance);
    if (!window) {
        FinishStart();
        return 0;
    }
    g_App.MainWindow = window;
    g_Engine.CommandWindow = window;
    ShowWindow(window, SW_HIDE);
    UpdateWindow(window);

    if (!InitializeProgram(window))
        return 1;
    StartLineWatch();
    AcceptCommandRequests();

    if (OptionOn(g_Options.AlwaysTop)) {
        SetWindowPos(window, HWND_TOPMOST, g_Options.XPos, g_Options.YPos, 0, 0,
                     SWP_SHOWWINDOW | SWP_NOSIZE);
        SetForegroundWindow(window);
    }
    RunMessageLoop();
    return 1;
}
