// The shell's state: the main window, its size, font and icons, the display rows and the
// settings dialog while it is open. The engine's state (counts, status text, the connection
// array) is in program/engine/engine_state.h. Everything here is used on the user-interface
// thread only.
#pragma once
#include <windows.h>
#include "common/dynarray.h"
#include "common/records.h"
#include "common/messages.h"
#include "program/engine/engine_state.h"
#include "program/shell/entry_view.h"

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

extern DynArray g_Rows;         // EntryView blocks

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
    HMODULE   SettingsLibrary;
    HWND      SettingsDialog;
    IsPropDialogMessageFn DialogFilter;
    BOOL      Loading;                     // start-up's load threads run (startup.cpp)
};
extern AppState g_App;

inline EntryView* RowAt(LONG i) { return (EntryView*)DynGet(&g_Rows, i); }
