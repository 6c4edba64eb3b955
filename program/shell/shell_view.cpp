// The engine's reports turned into the window's look: the one row look (row_look.cpp), the
// status row, the layout, the tray and the main window shown after a failed dial run; and its
// notices and questions turned into a status row, a balloon, a sound or a message box.
#include "program/shell/shell_view.h"
#include "program/shell/app.h"
#include "program/shell/main_window.h"
#include "program/shell/report_window.h"
#include "program/shell/row_look.h"
#include "program/shell/tray.h"
#include "program/shell/limit_notice.h"
#include "program/engine/view.h"
#include "program/engine/texts.h"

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

static void OnNotice(const EngineNotice* notice)
{
    char text[1024];
    FormatNoticeText(notice, text, sizeof text);
    switch (notice->Kind) {
    case NOTICE_LIMIT_WARNING:
        ShowLimitWarning(notice->Index, text);
        break;
    case NOTICE_DIAL_REFUSED:
        ShowNoticeStatus(text);
        break;
    case NOTICE_ENTRY_LEFT_OUT:   // over the settings dialog when a refresh it asked for left it out
        MessageBoxA(g_App.SettingsDialog ? g_App.SettingsDialog : g_App.MainWindow, text, Text(3),
                    MB_OK | MB_ICONWARNING);
        break;
    case NOTICE_YEAR_CHANGED:
        MessageBoxA(NULL, text, Text(2), MB_OK);
        break;
    default:
        break;
    }
}

static int OnAsk(const EngineNotice* question)
{
    if (question->Kind != QUESTION_DIAL_ANYWAY)
        return 0;
    char text[1024];
    FormatNoticeText(question, text, sizeof text);
    return MessageBoxA(g_App.MainWindow, text, Text(2), MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
}

void InstallShellView()
{
    g_View.ConnectionChanged = OnConnectionChanged;
    g_View.StatusChanged = ShowStatusText;
    g_View.RowsChanged = OnRowsChanged;
    g_View.Animate = AnimationStep;
    g_View.AttemptEnded = OnAttemptEnded;
    g_View.ListChanged = OnListChanged;
    g_View.Notice = OnNotice;
    g_View.Ask = OnAsk;
}
