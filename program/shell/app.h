// Process-wide state of the program, owned by the shell and shared by every part of orvanta.
// Everything here is used on the user-interface thread only.
#pragma once
#include <windows.h>
#include "common/dynarray.h"
#include "common/records.h"
#include "common/messages.h"
#include "program/shell/entry_view.h"

#define ORV_WINDOW_CLASS "MenkorOrvanta"
#define ORV_TIMER_ID     1
#define ORV_TICK_MS      250
#define ORV_MAX_TEXTS    128
#define STATUS_TEXT_SIZE 256
// The main window: a pop-up with a sizing frame and no caption.
#define ORV_WINDOW_STYLE (WS_POPUP | WS_DLGFRAME | WS_THICKFRAME)

// Icon resources of the program.
#define IDI_DIAL          101
#define IDI_DIAL_2        102
#define IDI_DIAL_3        103
#define IDI_DIAL_4        104
#define IDI_FAILED        105
#define IDI_SETTINGS      108
#define IDI_DISCONNECTED  109
#define IDI_CONNECTED     110
#define IDI_STATUS        111
#define IDI_NO_DEVICE     115

// The three arrays, created before WinMain and destroyed after it.
extern DynArray g_Connections;  // ConnectionEntry blocks
extern DynArray g_Rows;         // EntryView blocks
extern DynArray g_Events;       // ScheduledEvent blocks

struct Icons {
    HICON Dial, Dial2, Dial3, Dial4, NoDevice, Failed, Settings, Disconnected, Connected, Status;
    HICON Anim[5];
};

struct AppState {
    HINSTANCE Instance;
    HWND      MainWindow;
    LONG      WindowWidth, WindowHeight;   // outer size of the main window
    LONG      ScreenWidth, ScreenHeight;   // SM_CXFULLSCREEN, SM_CYFULLSCREEN
    LONG      FrameWidth, FrameHeight;     // the window's frame on each side (ReadFrameSize)
    HFONT     Font;
    Icons     Icon;
    char      StatusText[STATUS_TEXT_SIZE];
    DWORD     DeviceCount;
    DWORD     ActiveCount;
    DWORD     TickCount;                   // 250 ms ticks since start
    HMODULE   SettingsLibrary;
    HWND      SettingsDialog;
    IsPropDialogMessageFn DialogFilter;
    BOOL      Loading;                     // start-up's load threads run (startup.cpp)
};
extern AppState g_App;

// ProgramTexts: slot k holds text k from orvstr.dll, or null. Text() never returns null.
extern char* g_Texts[ORV_MAX_TEXTS];
const char* Text(int id);

// Global options (registry values of the program key), with their defaults.
struct GlobalOptions {
    DWORD FirstWeekDay;       // 1
    DWORD CurrentDay;         // today
    DWORD CurrentDayOfWeek;
    DWORD CurrentMonth;
    DWORD CurrentYear;
    DWORD AlwaysTop;          // 0
    DWORD StatusLine;         // 1
    DWORD Customize;          // 1
    LONG  XPos;               // 0
    LONG  YPos;               // 0
    DWORD ConfirmHungup;      // 1
};
extern GlobalOptions g_Options;
// An option or flag is on when it holds 1; any other stored value counts as off.
inline bool OptionOn(DWORD option) { return option == 1; }

inline ConnectionEntry* EntryAt(LONG i) { return (ConnectionEntry*)DynGet(&g_Connections, i); }
inline EntryView* RowAt(LONG i) { return (EntryView*)DynGet(&g_Rows, i); }
inline LONG EntryCount() { return g_Connections.Count; }
