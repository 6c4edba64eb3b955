// The tray icon's clicks and animation, the popup menu's items and check marks, and the menu
// commands that change the display options.
#include "window_fixture.h"
#include "support/fake_ras.h"
#include "program/shell/main_window.h"
#include "program/shell/tray.h"
#include "program/shell/report_window.h"
#include "program/shell/language_menu.h"
#include <shellapi.h>

namespace {

// The shell's notification area as the tray sees it: running or not, holding the icon or not,
// and every call made to it.
struct ShellCall {
    DWORD Message;
    HICON Icon;
    BOOL Result;
    bool operator==(const ShellCall& o) const
    {
        return Message == o.Message && Icon == o.Icon && Result == o.Result;
    }
};
void PrintTo(const ShellCall& c, std::ostream* os)
{
    *os << "{NIM " << c.Message << ", icon " << c.Icon << ", " << (c.Result ? "ok" : "refused") << "}";
}

struct FakeShell {
    bool Running = false;
    bool HasIcon = false;
    std::vector<ShellCall> Calls;
    std::vector<std::string> Problems;   // fields of a call that are not the program's tray record
};
FakeShell s_shell;

BOOL WINAPI RecordShellCall(DWORD message, PNOTIFYICONDATAA data)
{
    BOOL ok = s_shell.Running && (message == NIM_ADD ? !s_shell.HasIcon : s_shell.HasIcon);
    if (ok && message != NIM_MODIFY)
        s_shell.HasIcon = message == NIM_ADD;
    if (data->cbSize != 88 || data->hWnd != ProgramWindow() || data->uID != TRAY_ICON_ID ||
        data->uFlags != (NIF_MESSAGE | NIF_ICON | NIF_TIP) || data->uCallbackMessage != MSG_TRAY_NOTIFY ||
        std::string(data->szTip) != Text(2))
        s_shell.Problems.push_back("call " + std::to_string(s_shell.Calls.size()));
    s_shell.Calls.push_back({message, data->hIcon, ok});
    return ok;
}

// The shell's answer to Shell_NotifyIconGetRect: the icon's rectangle, or none (an older shell).
RECT s_iconRect;
bool s_iconRectKnown;

HRESULT WINAPI IconRectOfTest(const TrayIconId* id, RECT* rect)
{
    if (!s_iconRectKnown || id->cbSize != sizeof(TrayIconId) || id->hWnd != ProgramWindow() || id->uID != TRAY_ICON_ID)
        return E_FAIL;
    *rect = s_iconRect;
    return S_OK;
}

class TrayTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        ResetConnections({"Alpha", "Beta", "Gamma"});
        BuildRows();
        s_iconRectKnown = false;
        g_NotifyIconGetRect = IconRectOfTest;
    }
    void TrayClick(UINT mouse) { SendMessageA(window, MSG_TRAY_NOTIFY, TRAY_ICON_ID, mouse); }
    RECT Outer()
    {
        RECT r;
        GetWindowRect(window, &r);
        return r;
    }
};

TEST_F(TrayTest, ClickShowsTheWindowWithItsCornerAtTheCursor)
{
    const LONG w = g_App.WindowWidth, h = g_App.WindowHeight;
    // The icon is elsewhere (the program shows the window itself after a menu choice).
    s_iconRectKnown = true;
    s_iconRect = {2000, 2000, 2016, 2016};
    struct Case {
        LONG cursorX, cursorY, left, top;
    } cases[] = {
        {600, 500, 600 - w, 500 - h},
        {5, 5, 0, 0},                // near the top-left corner: kept on screen
        {w + 3, 4, 3, 0},
        {2, h + 7, 0, 7},
    };
    for (const Case& c : cases) {
        SetCursorPos(c.cursorX, c.cursorY);
        TrayClick(WM_LBUTTONDOWN);
        RECT r = Outer();
        EXPECT_TRUE(IsWindowVisible(window));
        EXPECT_EQ(c.left, r.left) << c.cursorX << "," << c.cursorY;
        EXPECT_EQ(c.top, r.top) << c.cursorX << "," << c.cursorY;
        EXPECT_EQ(w, r.right - r.left);
        EXPECT_EQ(h, r.bottom - r.top);
        EXPECT_EQ(c.left, g_Options.XPos);
        EXPECT_EQ(c.top, g_Options.YPos);
        EXPECT_TRUE(GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOPMOST);
    }
}

// The window never covers the tray icon, whose next click would land on a row and dial: beside
// the icon's rectangle where the shell gives it, above it where there is room, else below it.
TEST_F(TrayTest, ClickPlacesTheWindowBesideTheIconNeverOverIt)
{
    const LONG w = g_App.WindowWidth, h = g_App.WindowHeight, cy = GetSystemMetrics(SM_CYSMICON);
    struct Case {
        const char* Where;
        RECT Icon;
        LONG CursorX, CursorY, Left, Top;
    } cases[] = {
        {"tray at the top", {0, 0, 24, 24}, 10, 10, 0, 24},
        {"tray at the top, to the right", {700, 0, 724, 24}, 710, 12, 710 - w, 24},
        {"tray at the bottom", {700, 740, 724, 764}, 710, 750, 710 - w, 740 - h},
        {"tray on the left", {0, 400, 24, 424}, 12, 410, 0, 400 - h},
        {"cursor away from the icon", {0, 0, 24, 24}, 600, 500, 600 - w, 500 - h},
        // A shell that cannot tell: a small icon's size around the click point stands for it.
        {"no rectangle, tray at the top", {}, 10, 10, 0, 10 + cy},
        {"no rectangle, tray at the bottom", {}, 710, 750, 710 - w, 750 - cy - h},
    };
    for (const Case& c : cases) {
        s_iconRectKnown = !IsRectEmpty(&c.Icon);
        s_iconRect = c.Icon;
        SetCursorPos(c.CursorX, c.CursorY);
        TrayClick(WM_LBUTTONDOWN);
        RECT r = Outer(), overlap, icon = c.Icon;
        if (!s_iconRectKnown)
            SetRect(&icon, c.CursorX - 8, c.CursorY - 8, c.CursorX + 8, c.CursorY + 8);
        EXPECT_EQ(c.Left, r.left) << c.Where;
        EXPECT_EQ(c.Top, r.top) << c.Where;
        EXPECT_FALSE(IntersectRect(&overlap, &r, &icon)) << c.Where;
        EXPECT_EQ(h, r.bottom - r.top) << c.Where;
    }
}

TEST_F(TrayTest, ClickWithAlwaysTopShowsTheWindowWhereItWas)
{
    g_Options.AlwaysTop = 1;
    SetWindowPos(window, NULL, 70, 80, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    SetCursorPos(600, 500);
    TrayClick(WM_LBUTTONDOWN);
    RECT r = Outer();
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_EQ(70, r.left);
    EXPECT_EQ(80, r.top);
}

TEST_F(TrayTest, DoubleClickOpensTheSettingsAndOtherMessagesDoNothing)
{
    TrayClick(WM_LBUTTONDBLCLK);
    TrayClick(WM_MOUSEMOVE);
    TrayClick(WM_RBUTTONUP);
    std::vector<RecordedMessage> expected = {{MSG_ENTRY_COMMAND, CMD_SETTINGS, 0}};
    EXPECT_EQ(expected, TakeRecorded());
    EXPECT_FALSE(IsWindowVisible(window));
}

TEST_F(TrayTest, PopupMenuItemsInOrderWithTheirCheckMarks)
{
    g_Options.ConfirmHungup = 1;
    g_Options.Customize = 0;
    g_Options.StatusLine = 1;
    g_Options.AlwaysTop = 0;
    MenuDriver driver(0);
    TrayClick(WM_RBUTTONDOWN);
    ASSERT_TRUE(driver.Finish());
    const UINT kSubmenu = ~0u;
    struct Want {
        UINT id;
        int text;
        bool checked;
        const char* literal;   // an item whose text is the program's own, not a program text
    } want[] = {
        {IDM_CONFIRM_HANGUP, 49, true, nullptr}, {IDM_CUSTOMIZE, 47, false, nullptr},
        {IDM_STATUS_LINE, 46, true, nullptr},    {IDM_ALWAYS_TOP, 45, false, nullptr},
        {0, 0, false, nullptr},                  {CMD_SETTINGS, 38, false, nullptr},
        {IDM_SPARE, 39, false, nullptr},         {IDM_USAGE_REPORT, 0, false, REPORT_MENU_TEXT},
        {kSubmenu, TXT_LANGUAGE_MENU, false, nullptr},
        {0, 0, false, nullptr},                  {IDM_EXIT, 40, false, nullptr},
    };
    ASSERT_EQ(sizeof want / sizeof want[0], driver.Items.size());
    for (size_t i = 0; i < driver.Items.size(); i++) {
        if (want[i].id != kSubmenu) {   // a submenu's item has the submenu's handle for its number
            EXPECT_EQ(want[i].id, driver.Items[i].Id) << i;
        }
        EXPECT_EQ(want[i].literal ? want[i].literal : want[i].text ? Text(want[i].text) : "", driver.Items[i].Text) << i;
        EXPECT_EQ(want[i].checked, driver.Items[i].Checked) << i;
    }
}

TEST_F(TrayTest, PopupMenuChoicesReachTheCommands)
{
    {
        MenuDriver settings(CMD_SETTINGS);
        SendMessageA(window, WM_NCRBUTTONDOWN, HTCAPTION, 0);   // right click on the frame
        ASSERT_TRUE(settings.Finish());
    }
    std::vector<RecordedMessage> expected = {{MSG_ENTRY_COMMAND, CMD_SETTINGS, 0}};
    EXPECT_EQ(expected, TakeRecorded());

    const GlobalOptions before = g_Options;
    {
        MenuDriver spare(IDM_SPARE);
        TrayClick(WM_RBUTTONDOWN);
        ASSERT_TRUE(spare.Finish());
    }
    EXPECT_TRUE(TakeRecorded().empty());
    EXPECT_EQ(0, memcmp(&before, &g_Options, sizeof before));

    // The usage report opens on all connections.
    {
        MenuDriver report(IDM_USAGE_REPORT);
        TrayClick(WM_RBUTTONDOWN);
        ASSERT_TRUE(report.Finish());
    }
    MSG msg;
    for (int i = 0; i < 20 && !ReportWindow(); i++) {
        while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
        Sleep(10);
    }
    EXPECT_TRUE(ReportWindow() && IsWindowVisible(ReportWindow()));
    CloseReportWindow();
    EXPECT_EQ(nullptr, ReportWindow());
}

TEST_F(TrayTest, EachToggleChangesItsOptionAndTheWindow)
{
    struct Case {
        UINT command;
        DWORD* option;
        bool hiddenAtOnce;   // re-laid out and shown again by a posted tray click
        bool shownAtOnce;
    } cases[] = {
        {IDM_CONFIRM_HANGUP, &g_Options.ConfirmHungup, false, false},
        {IDM_CUSTOMIZE, &g_Options.Customize, true, false},
        {IDM_STATUS_LINE, &g_Options.StatusLine, true, false},
        {IDM_ALWAYS_TOP, &g_Options.AlwaysTop, false, true},
    };
    for (const Case& c : cases) {
        for (DWORD start : {1u, 0u}) {
            *c.option = start;
            g_Options.AlwaysTop = c.option == &g_Options.AlwaysTop ? start : 0;
            SetWindowPos(window, HWND_TOPMOST, 40, 50, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
            SetCursorPos(500, 400);
            SendMessageA(window, WM_COMMAND, c.command, 0);
            EXPECT_EQ(start ? 0u : 1u, *c.option) << std::hex << c.command;
            if (c.hiddenAtOnce) {
                EXPECT_FALSE(IsWindowVisible(window)) << std::hex << c.command;
            }
            PumpMessages();
            RECT r = Outer();
            EXPECT_TRUE(IsWindowVisible(window)) << std::hex << c.command;
            // Shown as after a tray click under the old AlwaysTop: at the cursor when it was off.
            bool atCursor = c.hiddenAtOnce || (c.shownAtOnce && start == 0);
            EXPECT_EQ(atCursor ? 500 - g_App.WindowWidth : 40, r.left) << std::hex << c.command << " " << start;
            EXPECT_EQ(atCursor ? 400 - g_App.WindowHeight : 50, r.top) << std::hex << c.command << " " << start;
            EXPECT_EQ(g_App.WindowWidth, r.right - r.left);
            EXPECT_EQ(g_App.WindowHeight, r.bottom - r.top);
        }
    }
    EXPECT_TRUE(TakeRecorded().empty());
}

TEST_F(TrayTest, EachDialingRowAnimatesOnItsOwnAndTheTrayOnceATick)
{
    ResetTrayIcon();
    EntryAt(0)->DialState = DS_DIALING | 1;
    EntryAt(2)->DialState = DS_WAITING | 3;
    RowAt(2)->AnimFrame = 2;
    RowAt(1)->Icon = g_App.Icon.Connected;
    const LONG rowFrames0[] = {1, 2, 3, 4, 0, 1};
    const LONG rowFrames2[] = {3, 4, 0, 1, 2, 3};
    for (int step = 0; step < 6; step++) {
        AnimationStep();
        EXPECT_EQ(rowFrames0[step], RowAt(0)->AnimFrame) << step;
        EXPECT_EQ(rowFrames2[step], RowAt(2)->AnimFrame) << step;
        EXPECT_EQ(g_App.Icon.Anim[rowFrames0[step]], RowAt(0)->Icon) << step;
        EXPECT_EQ(g_App.Icon.Anim[rowFrames2[step]], RowAt(2)->Icon) << step;
        EXPECT_EQ(rowFrames0[step], TrayFrame()) << step;
    }
    EXPECT_EQ(g_App.Icon.Connected, RowAt(1)->Icon);
    EXPECT_EQ(0, RowAt(1)->AnimFrame);
    EXPECT_EQ(g_App.Icon.Dial4, g_App.Icon.Anim[4]);   // the last picture is shown twice

    // The dial runs end (one connected, one given up) without anyone resetting the icons: the
    // next step puts each row at rest and the tray back on its first frame.
    EntryAt(0)->DialState = DS_CONNECTED;
    EntryAt(2)->DialState = 0;
    g_Engine.NoFreeDevice = TRUE;   // every device in use: the idle row is disabled
    AnimationStep();
    EXPECT_EQ(0, TrayFrame());
    EXPECT_EQ(g_App.Icon.Connected, RowAt(0)->Icon);
    EXPECT_EQ(g_App.Icon.NoDevice, RowAt(2)->Icon) << "a disabled row rests on the no-device icon";
    EXPECT_EQ(0, RowAt(2)->AnimFrame);
    EXPECT_EQ(g_App.Icon.Connected, RowAt(1)->Icon);
    AnimationStep();
    EXPECT_EQ(0, TrayFrame()) << "and stands still there";
}

// A shell that is not there yet at start-up, comes up later, and is restarted while the program
// runs (every icon gone, the registered message "TaskbarCreated" broadcast), or only redrawn (the
// icon still there): the icon is added again each time, with the frame it shows and its tip.
TEST_F(TrayTest, IconSurvivesAShellThatStartsLateOrRestarts)
{
    fake_ras::Install(1);   // the ticks scan the connections
    ResetTrayIcon();
    g_Engine.TickCount = 0;
    s_shell = FakeShell();
    g_ShellNotifyIcon = RecordShellCall;
    auto ticks = [&](int n) {
        for (int i = 0; i < n; i++)
            SendMessageA(window, WM_TIMER, ORV_TIMER_ID, 0);
    };
    auto take = [&] {
        std::vector<ShellCall> calls;
        calls.swap(s_shell.Calls);
        return calls;
    };
    const HICON idle = g_App.Icon.Dial, frame1 = g_App.Icon.Anim[1];
    typedef std::vector<ShellCall> Calls;

    AddTrayIcon(window);   // no taskbar yet
    EXPECT_EQ((Calls{{NIM_ADD, idle, FALSE}, {NIM_MODIFY, idle, FALSE}}), take());
    ticks(3);
    EXPECT_EQ(Calls{}, take()) << "tried again once a second";
    ticks(1);
    EXPECT_EQ((Calls{{NIM_ADD, idle, FALSE}, {NIM_MODIFY, idle, FALSE}}), take());
    s_shell.Running = true;
    ticks(4);
    EXPECT_EQ((Calls{{NIM_ADD, idle, TRUE}}), take());
    ticks(8);
    EXPECT_EQ(Calls{}, take()) << "added: no more tries";

    EntryAt(0)->DialState = DS_DIALING | 1;
    AnimationStep();
    EXPECT_EQ((Calls{{NIM_MODIFY, frame1, TRUE}}), take());

    ASSERT_NE(0u, TaskbarCreatedMessage());
    s_shell.HasIcon = false;   // the shell restarted
    SendMessageA(window, TaskbarCreatedMessage(), 0, 0);
    EXPECT_EQ((Calls{{NIM_ADD, frame1, TRUE}}), take()) << "the frame it showed";
    SendMessageA(window, TaskbarCreatedMessage(), 0, 0);   // the taskbar only redrawn
    EXPECT_EQ((Calls{{NIM_ADD, frame1, FALSE}, {NIM_MODIFY, frame1, TRUE}}), take());

    RemoveTrayIcon(window);
    EXPECT_EQ((Calls{{NIM_DELETE, frame1, TRUE}}), take());
    SendMessageA(window, TaskbarCreatedMessage(), 0, 0);
    ticks(4);
    EXPECT_EQ(Calls{}, take()) << "nothing is added after the shutdown";
    EXPECT_EQ(std::vector<std::string>{}, s_shell.Problems) << "every call carries the program's tray record";

    g_ShellNotifyIcon = Shell_NotifyIconA;
    EntryAt(0)->DialState = 0;
    AnimationStep();
}

}  // namespace
