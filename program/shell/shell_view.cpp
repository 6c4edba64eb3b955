// The engine's reports turned into the window's look: the one row look (row_look.cpp), the
// status row, the layout, the tray and the main window shown after a failed dial run.
#include "program/shell/shell_view.h"
#include "program/shell/app.h"
#include "program/shell/main_window.h"
#include "program/shell/report_window.h"
#include "program/shell/row_look.h"
#include "program/shell/tray.h"
#include "program/engine/view.h"

static void OnConnectionChanged(LONG index, ConnectionChange change)
{
    RefreshRowLook(index, (LookCause)change, TRUE);
}

static void OnRowsChanged()
{
    Layout(g_App.MainWindow, TRUE);
    ReportEntriesChanged();
}

static void ShowMainWindow()
{
    SetWindowPos(g_App.MainWindow, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    SetForegroundWindow(g_App.MainWindow);
    RedrawWindowNow();
}

// The tray's animation starts again from its first frame; a run that gave up shows the window,
// unless it is always on top anyway.
static void OnAttemptEnded(BOOL gaveUp)
{
    ResetTrayIcon();
    if (gaveUp && g_Options.AlwaysTop != 1)
        ShowMainWindow();
}

static void OnListChanged(DWORD which)
{
    if (g_App.SettingsDialog)
        SendNotifyMessageA(g_App.SettingsDialog, MSG_LIST_CHANGED, which, 0);
}

void InstallShellView()
{
    g_View.ConnectionChanged = OnConnectionChanged;
    g_View.StatusChanged = ShowStatusText;
    g_View.RowsChanged = OnRowsChanged;
    g_View.Animate = AnimationStep;
    g_View.AttemptEnded = OnAttemptEnded;
    g_View.ListChanged = OnListChanged;
}
