// The shell's side of the limits: the balloon from the tray icon is the shell's info balloon of
// the full-size record, and the limits requests reach the engine through the real window's
// handler table.
#include <gtest/gtest.h>
#include <windows.h>
#include <shellapi.h>
#include <string>
#include <vector>
#include "program/shell/app.h"
#include "program/shell/limit_notice.h"
#include "program/shell/tray.h"
#include "program/shell/window_proc.h"
#include "common/limits.h"

namespace {

struct Balloon {
    DWORD Message, Size, Flags, InfoFlags;
    UINT Id;
    HWND Window;
    std::string Title, Text;
};
std::vector<Balloon> g_calls;

BOOL WINAPI RecordNotify(DWORD message, PNOTIFYICONDATAA d)
{
    g_calls.push_back({message, d->cbSize, d->uFlags, d->dwInfoFlags, d->uID, d->hWnd, d->szInfoTitle, d->szInfo});
    return TRUE;
}

TEST(LimitNotice, BalloonIsTheShellsInfoBalloonOnTheTrayIcon)
{
    auto saved = g_ShellNotifyIcon;
    HWND savedWindow = g_App.MainWindow;
    g_ShellNotifyIcon = RecordNotify;
    g_App.MainWindow = GetDesktopWindow();
    g_calls.clear();
    std::string longText(400, 'x');
    ShowTrayBalloon("Orvanta", longText.c_str());
    g_ShellNotifyIcon = saved;
    g_App.MainWindow = savedWindow;
    ASSERT_EQ(1u, g_calls.size());
    const Balloon& b = g_calls[0];
    EXPECT_EQ((DWORD)NIM_MODIFY, b.Message);
    EXPECT_EQ((DWORD)NOTIFYICONDATAA_V2_SIZE, b.Size);
    EXPECT_EQ((DWORD)NIF_INFO, b.Flags);
    EXPECT_EQ((DWORD)NIIF_WARNING, b.InfoFlags);
    EXPECT_EQ((UINT)TRAY_ICON_ID, b.Id);
    EXPECT_EQ("Orvanta", b.Title);
    EXPECT_EQ(std::string(255, 'x'), b.Text) << "cut to the record's 256 bytes";
}

TEST(LimitNotice, RequestsForAConnectionThatIsNotThereAnswerZero)
{
    EntryLimits l = {1, 0, 0, 0};
    EXPECT_EQ(0, MainWindowProc(NULL, MSG_READ_LIMITS, 999, (LPARAM)&l));
    EXPECT_EQ(0, MainWindowProc(NULL, MSG_WRITE_LIMITS, 999, (LPARAM)&l));
    EXPECT_EQ(0, MainWindowProc(NULL, MSG_READ_LIMITS, 0, 0));
}

}  // namespace
