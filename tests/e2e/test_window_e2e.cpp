// The visible program on the simulated dial-up service: the timer window after a tray click, while
// dialing, connected and after a failed attempt (kept as screenshots and checked by pixels), a
// whole dial and confirmed hang-up driven by mouse messages and the confirmation menu, and the
// figures of the window's size, its show time and the program's CPU use.
#include <gtest/gtest.h>
#include <algorithm>
#include <set>
#include <stdio.h>
#include <string.h>
#include <vector>
#include "e2e/program_driver.h"
#include "common/messages.h"
#include "tools/screenshot/screen_capture.h"

namespace {

const int kRowPitch = 22;

// Client point of row k: x = 30 lies in the label column, y the row's middle.
LPARAM RowPoint(int row) { return MAKELPARAM(30, 12 + kRowPitch * row); }

class WindowE2E : public RassimRunTest {
protected:
    WindowE2E()
        : RassimRunTest("window", "tests/fixtures/e2e/window.pbk", {"Online", "Slow Dial", "Busy Line", "Demo Online"})
    {
    }
    void UsePhonebook(const char* relative) { UsePhonebookFile(SourcePath(relative)); }
    // Shows the window as a left click on the tray icon does, and lets it paint.
    bool TrayClick()
    {
        PostMessageA(window, MSG_TRAY_NOTIFY, 1, WM_LBUTTONDOWN);
        bool shown = WaitVisible(window, true, 3000);
        Sleep(300);
        return shown;
    }
    void Command(WPARAM code, LPARAM index) { PostMessageA(window, MSG_ENTRY_COMMAND, code, index); }
    void Click(int row)
    {
        PostMessageA(window, WM_MOUSEMOVE, 0, RowPoint(row));
        PostMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, RowPoint(row));
        PostMessageA(window, WM_LBUTTONUP, 0, RowPoint(row));
    }
    bool Wait(const char* entry, const char* part, DWORD ms) { return WaitRassimLine(entry, part, env, ms); }
    std::string Line(const char* entry) { return RassimLine(entry, env); }
    void Shot(const char* name)
    {
        std::string path = ArtifactFolder() + "\\" + name + ".bmp";
        EXPECT_TRUE(CaptureWindow(window, path)) << path;
    }

    // --- what the screen shows, in client coordinates of the window ---
    COLORREF Pixel(int x, int y)
    {
        POINT p = {x, y};
        ClientToScreen(window, &p);
        return ScreenPixel(p.x, p.y);
    }
    int ClientWidth()
    {
        RECT r;
        GetClientRect(window, &r);
        return r.right;
    }
    // The 16x16 icon of row k.
    std::vector<COLORREF> Icon(int row) { return RowIconPixels(window, row); }
    static int CountNot(const std::vector<COLORREF>& px, COLORREF colour)
    {
        return (int)std::count_if(px.begin(), px.end(), [&](COLORREF c) { return c != colour; });
    }
    static int CountOf(const std::vector<COLORREF>& px, COLORREF colour)
    {
        return (int)std::count(px.begin(), px.end(), colour);
    }
    // The right end of row k, where the value column (the online time) is drawn.
    std::vector<COLORREF> Value(int row)
    {
        std::vector<COLORREF> px;
        int right = ClientWidth() - 3;
        for (int y = 3 + kRowPitch * row; y < 19 + kRowPitch * row; y++)
            for (int x = right - 40; x < right; x++)
                px.push_back(Pixel(x, y));
        return px;
    }
    // The label column of row k from x = 24 to the right end, `drop` pixels lower (status row).
    std::vector<COLORREF> Label(int row, int drop = 0)
    {
        std::vector<COLORREF> px;
        for (int y = 3 + kRowPitch * row + drop; y < 19 + kRowPitch * row + drop; y++)
            for (int x = 24; x < ClientWidth() - 3; x++)
                px.push_back(Pixel(x, y));
        return px;
    }

    const COLORREF menu = GetSysColor(COLOR_MENU);
    const COLORREF text = GetSysColor(COLOR_MENUTEXT);
};

// Rows of the window phonebook: three connections, the settings row, then the status row 2 px lower.
const int kOnline = 0, kSlow = 1, kBusy = 2, kSettings = 3, kStatus = 4;
const int kStatusDrop = 2;

}  // namespace

TEST_F(WindowE2E, IdleWindowAfterATrayClickShowsEveryRow)
{
    ASSERT_TRUE(Start());
    EXPECT_FALSE(IsWindowVisible(window)) << "the window waits for the tray icon";
    PostMessageA(window, MSG_TRAY_NOTIFY, 1, WM_LBUTTONUP);
    Sleep(300);
    EXPECT_FALSE(IsWindowVisible(window)) << "only a button press on the tray icon shows the window";
    ASSERT_TRUE(TrayClick());
    Shot("window-idle");

    EXPECT_TRUE(GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOPMOST);
    std::vector<COLORREF> dial = Icon(kOnline);
    EXPECT_GT(CountNot(dial, menu), 20) << "the idle icon is drawn";
    EXPECT_EQ(dial, Icon(kSlow));
    EXPECT_EQ(dial, Icon(kBusy));
    EXPECT_GT(CountNot(Icon(kSettings), menu), 20);
    EXPECT_NE(dial, Icon(kSettings));
    EXPECT_GT(CountNot(Icon(kStatus), menu), 20) << "the status row's icon sits 2 px lower, still mostly inside";
    for (int row : {kOnline, kSlow, kBusy, kSettings})
        EXPECT_GT(CountNot(Label(row), menu), 30) << "row " << row << " has its name";
    EXPECT_EQ(0, CountOf(Value(kOnline), text)) << "the time of a closed connection is grey";
    EXPECT_GT(CountNot(Value(kOnline), menu), 10) << "00:00:00 is shown";
    EXPECT_EQ(0, CountNot(Value(kSettings), menu)) << "the settings row has no value";

    PostMessageA(window, WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_TRUE(WaitVisible(window, false, 2000)) << "Escape hides the window";
}

// An option is on only when it holds 1: stored as 2, AlwaysTop does not show the window at start
// and Customize and StatusLine add no rows.
TEST_F(WindowE2E, OptionsStoredAsTwoCountAsOff)
{
    HKEY key;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Menkor\\Orvanta", 0, NULL, 0,
                                             KEY_ALL_ACCESS, NULL, &key, NULL));
    const DWORD two = 2;
    for (const char* name : {"AlwaysTop", "Customize", "StatusLine"})
        RegSetValueExA(key, name, 0, REG_DWORD, (const BYTE*)&two, sizeof two);
    RegCloseKey(key);
    ASSERT_TRUE(Start());
    Sleep(500);
    EXPECT_FALSE(IsWindowVisible(window)) << "not shown at start";
    EXPECT_FALSE(GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOPMOST);
    ASSERT_TRUE(TrayClick());
    RECT r;
    GetClientRect(window, &r);
    EXPECT_GT(r.bottom, 2 * kRowPitch);
    EXPECT_LT(r.bottom, 4 * kRowPitch) << "the three connection rows only";
}

TEST_F(WindowE2E, DialingRowAnimatesAndTheStatusRowFollowsTheDial)
{
    ASSERT_TRUE(Start());
    ASSERT_TRUE(TrayClick());
    std::vector<COLORREF> status = Label(kStatus, kStatusDrop);
    std::vector<COLORREF> dial = Icon(kOnline);
    Command(CMD_DIAL, kSlow);
    ASSERT_TRUE(Wait("Slow Dial", "\tdialing\t", 5000)) << Line("Slow Dial");
    Sleep(1000);
    Shot("window-dialing");

    std::set<std::vector<COLORREF>> frames;
    for (int i = 0; i < 8; i++, Sleep(130))
        frames.insert(Icon(kSlow));
    EXPECT_GE(frames.size(), 2u) << "the dialing row's icon runs through the animation";
    EXPECT_NE(status, Label(kStatus, kStatusDrop)) << "the status row shows the dial's progress";
    EXPECT_EQ(dial, Icon(kOnline)) << "the other rows stand still";
    EXPECT_EQ(0, CountOf(Value(kSlow), text)) << "a dialing connection's time stays grey";
}

TEST_F(WindowE2E, ConnectedRowShowsItsRunningTime)
{
    ASSERT_TRUE(Start());
    ASSERT_TRUE(TrayClick());
    std::vector<COLORREF> dial = Icon(kOnline);
    std::vector<COLORREF> zero = Value(kOnline);
    Command(CMD_DIAL, kOnline);
    ASSERT_TRUE(Wait("Online", "\tconnected\t", 10000)) << Line("Online");
    Sleep(3200);
    Shot("window-connected");

    EXPECT_GT(CountOf(Value(kOnline), text), 10) << "an open connection's time is in the text colour";
    EXPECT_NE(zero, Value(kOnline)) << "the time has moved on from 00:00:00";
    EXPECT_NE(dial, Icon(kOnline)) << "the connected icon replaces the dial icon";
    EXPECT_GT(CountNot(Icon(kOnline), menu), 20);
    std::vector<COLORREF> before = Value(kOnline);
    Sleep(1100);
    EXPECT_NE(before, Value(kOnline)) << "the time is rewritten every second";
    EXPECT_EQ(0, CountOf(Value(kSlow), text)) << "the other rows stay grey";
}

TEST_F(WindowE2E, FailedAttemptEndsIdleWithTheFailureIconUntilThePointerPasses)
{
    SetEntryDwordOf("Busy Line", "AutoRedile", 0);
    ASSERT_TRUE(Start());
    ASSERT_TRUE(TrayClick());
    std::vector<COLORREF> dial = Icon(kOnline);
    // Hidden first, so that the window showing again is the failure's doing.
    PostMessageA(window, WM_KEYDOWN, VK_ESCAPE, 0);
    ASSERT_TRUE(WaitVisible(window, false, 2000));
    Command(CMD_DIAL, kBusy);
    EXPECT_TRUE(WaitVisible(window, true, 5000)) << "a failed attempt shows the window";
    Sleep(500);
    Shot("window-failed");

    EXPECT_NE(std::string::npos, Line("Busy Line").find("\tidle")) << Line("Busy Line");
    std::vector<COLORREF> failed = Icon(kBusy);
    EXPECT_GT(CountNot(failed, menu), 20);
    EXPECT_NE(dial, failed) << "the failure icon marks the row";
    EXPECT_GT(CountNot(Label(kStatus, kStatusDrop), menu), 60) << "the status row explains the failure";

    PostMessageA(window, WM_MOUSEMOVE, 0, RowPoint(kBusy));
    Sleep(300);
    EXPECT_EQ(dial, Icon(kBusy)) << "the pointer passing over the row brings back the dial icon";
    PostMessageA(window, WM_MOUSEMOVE, 0, MAKELPARAM(-5, -5));
}

// A user's whole path: a click dials, a second click asks with the confirmation menu, the hang-up
// chosen there closes the line and writes the session log.
TEST_F(WindowE2E, ClickDialsAndAConfirmedClickHangsUp)
{
    SetEntryDwordOf("Online", "LogRecords", 1);
    ASSERT_TRUE(Start());
    ASSERT_TRUE(TrayClick());
    Click(kOnline);
    ASSERT_TRUE(Wait("Online", "\tconnected\t", 10000)) << Line("Online");
    Sleep(1500);

    Click(kOnline);
    HWND menuWindow = WaitMenuWindow(program.Process.dwProcessId, 5000);
    ASSERT_TRUE(menuWindow) << "a click on a busy row asks first";
    Sleep(200);
    CaptureWindow(menuWindow, ArtifactFolder() + "\\window-confirm-menu.bmp");
    EXPECT_NE(std::string::npos, Line("Online").find("\tconnected\t")) << "nothing happens before the choice";
    PostMessageA(menuWindow, WM_KEYDOWN, VK_DOWN, 0);
    PostMessageA(menuWindow, WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_TRUE(Wait("Online", "\tidle", 5000)) << Line("Online");

    HKEY key = OpenEntryKeyOf("Online\\LogRecords", false);
    ASSERT_TRUE(key != NULL) << "the hang-up writes the session log";
    BYTE rec[64];
    DWORD size = sizeof rec;
    EXPECT_EQ(ERROR_SUCCESS, RegQueryValueExA(key, "rec000", NULL, NULL, rec, &size));
    EXPECT_EQ(24u, size);
    RegCloseKey(key);
}

// Figure: the outer size of the window for the demo phonebook (3 entries, settings and status rows).
TEST_F(WindowE2E, DemoWindowSizeFigure)
{
    UsePhonebook("tools/demo.pbk");
    ASSERT_TRUE(Start());
    ASSERT_TRUE(TrayClick());
    Shot("window-demo");
    RECT r;
    GetWindowRect(window, &r);
    RECT c;
    GetClientRect(window, &c);
    printf("demo window: outer %ld x %ld px, client %ld x %ld px, at (%ld, %ld)\n", r.right - r.left,
           r.bottom - r.top, c.right, c.bottom, r.left, r.top);
    // Five rows 22 px apart, the status row 2 px lower and tall enough for the longest text of a
    // dial (three lines of 16 px in this column), ending at y = 144: the client area holds it and
    // one pixel row more.
    EXPECT_EQ(145, c.bottom);
    EXPECT_GT(CountNot(Icon(kStatus), menu), 20);
}

// Figure: time from the tray click (the posted tray callback) to the window being visible. Under
// Xvfb without a window manager, showing a window within 2 s of hiding it waits out the rest of
// those 2 s for the X server to report it withdrawn: the rounds pause 2.5 s after hiding, as a
// user would, and one round with a short pause shows that wait.
TEST_F(WindowE2E, DISABLED_TrayClickToVisibleFigure)
{
    ASSERT_TRUE(Start());
    LARGE_INTEGER freq;
    QueryPerformanceFrequency(&freq);
    auto round = [&](DWORD pauseMs) {
        PostMessageA(window, WM_KEYDOWN, VK_ESCAPE, 0);
        EXPECT_TRUE(WaitVisible(window, false, 2000));
        Sleep(pauseMs);
        LARGE_INTEGER t0, t1;
        QueryPerformanceCounter(&t0);
        PostMessageA(window, MSG_TRAY_NOTIFY, 1, WM_LBUTTONDOWN);
        EXPECT_TRUE(WaitVisible(window, true, 3000));
        QueryPerformanceCounter(&t1);
        return (t1.QuadPart - t0.QuadPart) * 1000.0 / freq.QuadPart;
    };
    std::vector<double> times;
    for (int i = 0; i < 5; i++)
        times.push_back(round(2500));
    double quick = round(200);
    std::sort(times.begin(), times.end());
    printf("tray click to visible window, median of 5: %.1f ms (min %.1f, max %.1f); 200 ms after hiding: %.1f ms\n",
           times[2], times[0], times[4], quick);
    EXPECT_LT(times[2], 1000.0);
}

// Figure: the program's CPU use over 60 s with the window shown and one connection up.
TEST_F(WindowE2E, DISABLED_CpuUseFigure)
{
    ASSERT_TRUE(Start());
    ASSERT_TRUE(TrayClick());
    Command(CMD_DIAL, kOnline);
    ASSERT_TRUE(Wait("Online", "\tconnected\t", 10000));
    Sleep(2000);
    auto cpu = [&] {
        FILETIME created, exited, kernel, user;
        GetProcessTimes(program.Process.hProcess, &created, &exited, &kernel, &user);
        ULARGE_INTEGER k = {{kernel.dwLowDateTime, kernel.dwHighDateTime}};
        ULARGE_INTEGER u = {{user.dwLowDateTime, user.dwHighDateTime}};
        return (k.QuadPart + u.QuadPart) / 1e4;
    };
    std::string exe = BinFolder() + "\\orvanta.exe";
    double win0 = cpu(), linux0 = LinuxProcessCpuMs(exe);
    DWORD t0 = GetTickCount();
    Sleep(60000);
    double win1 = cpu(), linux1 = LinuxProcessCpuMs(exe);
    DWORD elapsed = GetTickCount() - t0;
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_NE(std::string::npos, Line("Online").find("\tconnected\t"));
    printf("CPU use over %lu ms, window shown, one connection up: GetProcessTimes %.1f ms (%.3f %% of one CPU); "
           "/proc stat %.0f ms (%.3f %% of one CPU)\n",
           elapsed, win1 - win0, (win1 - win0) * 100.0 / elapsed, linux1 - linux0,
           (linux1 - linux0) * 100.0 / elapsed);
    EXPECT_GE(linux0, 0.0) << "the program's Linux process was found";
}
