// The timer window: hit testing, hover, clicks on idle, busy, disabled, settings and status rows,
// hiding, dragging, the position and size rules and what painting puts on the screen.
#include "window_fixture.h"
#include "program/shell/main_window.h"
#include "program/shell/tray.h"

namespace {

// Drives the timer window with real messages and checks what follows: the rows, the options, the
// window's rectangle, the commands it asks for and, in the paint test, the pixels on the screen.
// Every test starts with two connections and four rows, so rows 0 and 1 are the connections, 2 is
// settings and 3 is status. Commands that were posted come out of TakeRecorded, those that were
// sent out of TakeSent. Tests that depend on the window being visible call Show first.
class MainWindowTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        ResetConnections({"Alpha", "Beta"});
        BuildRows();   // rows 0, 1: connections; 2: settings; 3: status
        ASSERT_EQ(4, g_Rows.Count);
    }
    // Sends the press with MK_LBUTTON and the release without it, as Windows does. Both have been
    // handled when Click returns, so the results can be checked straight away.
    void Click(LONG row, WPARAM keys = 0)
    {
        SendMessageA(window, WM_LBUTTONDOWN, keys | MK_LBUTTON, RowPoint(row));
        SendMessageA(window, WM_LBUTTONUP, keys, RowPoint(row));
    }
    void Show()
    {
        SetWindowPos(window, HWND_TOPMOST, 100, 100, g_App.WindowWidth, g_App.WindowHeight, SWP_SHOWWINDOW);
        SetForegroundWindow(window);
        PumpMessages();
    }
};

TEST_F(MainWindowTest, HitTestIncludesTheEdgesOfEachRow)
{
    // Both edges belong to a row, unlike PtInRect, which leaves out the right and bottom ones.
    // Rows are 22 high: y 1 to 22 is row 0, 23 to 44 row 1 and 45 to 66 row 2.
    const LONG right = RowAt(0)->RowRect.right;
    const LONG statusBottom = RowAt(3)->RowRect.bottom;   // follows the window's height
    struct Case {
        LONG x, y, row;   // row -1: none
    } cases[] = {
        {1, 1, 0},      {right, 22, 0},  {0, 1, -1},     {right + 1, 1, -1},  {1, 0, -1},
        {1, 23, 1},     {right, 44, 1},  {1, 45, 2},     {1, 66, 2},
        // the status row is moved down by 2: nothing between the settings row and it
        {1, 67, -1},    {1, 68, -1},     {1, 69, 3},     {right, statusBottom, 3},      {1, statusBottom + 1, -1},
    };
    for (const Case& c : cases) {
        EntryView* row = HitTest(c.x, c.y);
        EXPECT_EQ(c.row < 0 ? nullptr : RowAt(c.row), row) << "(" << c.x << ", " << c.y << ")";
    }
}

TEST_F(MainWindowTest, ClicksAskForWhatTheRowStandsFor)
{
    Click(0);
    Click(2);   // the settings row
    Click(3);   // the status row only drags the window
    // The last value is the connection's index, and -1 goes with the settings row, which has no
    // connection.
    std::vector<RecordedMessage> expected = {
        {MSG_ENTRY_COMMAND, CMD_DIAL, 0},
        {MSG_ENTRY_COMMAND, CMD_SETTINGS, -1},
    };
    EXPECT_EQ(expected, TakeRecorded());
    EXPECT_EQ(0u, RowAt(0)->Pressed);
}

TEST_F(MainWindowTest, BusyRowHangsUpAtOnceWithoutConfirmation)
{
    g_Options.ConfirmHungup = 0;
    // The low bits beside two of the flags mustn't matter: each of these states turns the click
    // into a hang-up instead of a dial.
    const DWORD busy[] = {DS_DIALING | 1, DS_WAITING | 2, DS_CONNECTED};
    for (DWORD state : busy) {
        EntryAt(1)->DialState = state;
        Click(1);
        std::vector<RecordedMessage> expected = {{MSG_ENTRY_COMMAND, CMD_HANG_UP, 1}};
        EXPECT_EQ(expected, TakeRecorded()) << std::hex << state;
    }
}

TEST_F(MainWindowTest, BusyRowAsksFirstAndCancelLeavesItAlone)
{
    Show();
    EntryAt(1)->DialState = DS_CONNECTED;
    {
        // The driver has to exist before the click, because the click doesn't return until the
        // menu has been answered.
        MenuDriver cancel(IDM_CANCEL);
        Click(1);
        ASSERT_TRUE(cancel.Finish());
        ASSERT_EQ(2u, cancel.Items.size());
        EXPECT_EQ((UINT)CMD_HANG_UP, cancel.Items[0].Id);
        EXPECT_EQ(Text(42), cancel.Items[0].Text);
        EXPECT_EQ((UINT)IDM_CANCEL, cancel.Items[1].Id);
        EXPECT_EQ(Text(48), cancel.Items[1].Text);
    }
    // Cancelling keeps the remembered connection; only the request is missing and the state is
    // unchanged.
    EXPECT_EQ(1, PendingHangUp());
    EXPECT_TRUE(TakeRecorded().empty());
    EXPECT_EQ((DWORD)DS_CONNECTED, EntryAt(1)->DialState);

    {
        MenuDriver hangUp(CMD_HANG_UP);
        Click(1);
        ASSERT_TRUE(hangUp.Finish());
    }
    std::vector<RecordedMessage> expected = {{MSG_ENTRY_COMMAND, CMD_HANG_UP, 1}};
    EXPECT_EQ(expected, TakeRecorded());
}

// The hang-up chosen in the confirmation menu is sent, so it is done before the command returns.
TEST_F(MainWindowTest, ConfirmedHangUpIsDoneBeforeTheMenuCommandReturns)
{
    Show();
    EntryAt(1)->DialState = DS_CONNECTED;
    {
        MenuDriver cancel(IDM_CANCEL);
        Click(1);   // asks, and remembers connection 1 for the menu's choice
        ASSERT_TRUE(cancel.Finish());
    }
    ASSERT_EQ(1, PendingHangUp());
    // Empties the record, so that what is checked below can only come from the command sent next.
    TakeRecorded();
    // The command carries no connection. The index 1 in the expected message comes from the one
    // remembered by the cancelled menu.
    SendMessageA(window, WM_COMMAND, CMD_HANG_UP, 0);
    std::vector<RecordedMessage> expected = {{MSG_ENTRY_COMMAND, CMD_HANG_UP, 1}};
    EXPECT_EQ(expected, TakeSent());
    EXPECT_TRUE(TakeRecorded().empty()) << "nothing left in the queue";
}

TEST_F(MainWindowTest, DisabledRowHighlightsButDoesNotReact)
{
    EntryView* row = RowAt(0);
    row->Disabled = 1;
    row->Icon = g_App.Icon.NoDevice;
    // The same message presses an enabled row; a disabled one only becomes the hot row.
    SendMessageA(window, WM_MOUSEMOVE, MK_LBUTTON, RowPoint(0));
    EXPECT_EQ(row, HotRow());
    EXPECT_EQ(0u, row->Pressed);
    Click(0);
    EXPECT_EQ(0u, row->Pressed);
    EXPECT_TRUE(TakeRecorded().empty());
    EXPECT_EQ(g_App.Icon.NoDevice, row->Icon);
}

TEST_F(MainWindowTest, HoverPressesTheHeldRowAndResetsFailureIcons)
{
    // Both icons are leftovers of an ended attempt. Each is set back to the dial icon only when
    // the mouse enters or leaves its own row, so hovering over row 0 must leave row 1 as it is.
    RowAt(0)->Icon = g_App.Icon.Failed;
    RowAt(1)->Icon = g_App.Icon.Disconnected;
    RowAt(1)->Active = 1;

    SendMessageA(window, WM_MOUSEMOVE, MK_LBUTTON, RowPoint(0));
    EXPECT_TRUE(IsTracking());
    EXPECT_EQ(RowAt(0), HotRow());
    EXPECT_EQ(1u, RowAt(0)->Pressed);
    EXPECT_EQ(g_App.Icon.Dial, RowAt(0)->Icon);
    EXPECT_EQ(g_App.Icon.Disconnected, RowAt(1)->Icon);

    SendMessageA(window, WM_MOUSEMOVE, 0, RowPoint(1));   // leaving row 0 clears its press
    EXPECT_EQ(0u, RowAt(0)->Pressed);
    EXPECT_EQ(RowAt(1), HotRow());
    EXPECT_EQ(g_App.Icon.Dial, RowAt(1)->Icon);

    RowAt(1)->Icon = g_App.Icon.Failed;                    // fails while highlighted
    SendMessageA(window, WM_MOUSEMOVE, 0, RowPoint(3));   // the status row highlights nothing
    EXPECT_EQ(nullptr, HotRow());
    EXPECT_FALSE(IsTracking());
    EXPECT_EQ(g_App.Icon.Dial, RowAt(1)->Icon);

    SendMessageA(window, WM_MOUSEMOVE, 0, RowPoint(2));
    EXPECT_EQ(RowAt(2), HotRow());
    SendMessageA(window, WM_MOUSEMOVE, 0, MAKELPARAM(-5, 10));   // outside the client area
    EXPECT_EQ(nullptr, HotRow());
    EXPECT_FALSE(IsTracking());
}

TEST_F(MainWindowTest, EscapeAndDeactivationHideUnlessAlwaysTop)
{
    struct Case {
        UINT message;
        WPARAM wParam;
        DWORD alwaysTop;
        bool visibleAfter;
    } cases[] = {
        {WM_KEYDOWN, VK_ESCAPE, 0, false}, {WM_KEYDOWN, VK_ESCAPE, 1, true},
        {WM_KEYDOWN, VK_RETURN, 0, true},  {WM_ACTIVATE, WA_INACTIVE, 0, false},
        {WM_ACTIVATE, WA_INACTIVE, 1, true},
    };
    for (const Case& c : cases) {
        g_Options.AlwaysTop = c.alwaysTop;
        // Shown again for each case, since the one before may have hidden the window.
        Show();
        // Gives the window a hot, pressed and tracked row, so that there is something for the
        // deactivation to clear.
        SendMessageA(window, WM_MOUSEMOVE, MK_LBUTTON, RowPoint(0));
        SendMessageA(window, c.message, c.wParam, 0);
        EXPECT_EQ(c.visibleAfter, IsWindowVisible(window) != 0) << c.message << " " << c.alwaysTop;
        // This holds with AlwaysTop set too: the window then stays visible but still drops its
        // highlight and press.
        if (c.message == WM_ACTIVATE) {
            EXPECT_EQ(nullptr, HotRow());
            EXPECT_EQ(0u, RowAt(0)->Pressed);
            EXPECT_FALSE(IsTracking());
        }
        // The key cases may leave tracking on, which would carry over into the next case.
        StopTracking();
    }
}

TEST_F(MainWindowTest, OnlyTheStatusRowDragsTheWindow)
{
    Show();
    RECT outer;
    GetWindowRect(window, &outer);
    auto hit = [&](LONG row) {
        const RECT& r = RowAt(row)->RowRect;
        // WM_NCHITTEST takes screen coordinates, so the window's corner is added to a point 5
        // pixels inside the row. Answering HTCAPTION is what lets Windows drag the window by that
        // row.
        return SendMessageA(window, WM_NCHITTEST, 0, MAKELPARAM(outer.left + r.left + 5, outer.top + r.top + 5));
    };
    EXPECT_EQ(HTCAPTION, hit(3));
    EXPECT_NE(HTCAPTION, hit(0));
    EXPECT_NE(HTCAPTION, hit(2));

    g_Options.StatusLine = 0;
    BuildRows();
    // Without the status line the last row is an ordinary one, and no row may take over the
    // dragging.
    for (LONG i = 0; i < g_Rows.Count; i++)
        EXPECT_NE(HTCAPTION, hit(i)) << i;
}

TEST_F(MainWindowTest, PositionIsKeptOnScreen)
{
    // Each coordinate is corrected by itself, and one that is off the screen becomes 0 and isn't
    // moved to the nearest edge: a y of 5 below the screen gives 0, while x stays 40.
    struct Case {
        LONG x, y, wantX, wantY;
    } cases[] = {
        {50, 60, 50, 60},
        {-30, 60, 0, 60},
        {50, -1, 50, 0},
        {g_App.ScreenWidth, 60, 0, 60},
        {40, g_App.ScreenHeight + 5, 40, 0},
    };
    for (const Case& c : cases) {
        SetWindowPos(window, NULL, c.x, c.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        RECT r;
        GetWindowRect(window, &r);
        EXPECT_EQ(c.wantX, g_Options.XPos) << c.x << "," << c.y;
        EXPECT_EQ(c.wantY, g_Options.YPos) << c.x << "," << c.y;
        EXPECT_EQ(c.wantX, r.left);
        EXPECT_EQ(c.wantY, r.top);
    }
}

TEST_F(MainWindowTest, HeightFollowsTheUserAndWidthTheContent)
{
    const LONG width = g_App.WindowWidth, height = g_App.WindowHeight;
    // Asks for 40 more in width and 30 more in height. The width goes back to what the content
    // needs, the height is accepted and stored.
    SetWindowPos(window, NULL, 0, 0, width + 40, height + 30, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    RECT r;
    GetWindowRect(window, &r);
    EXPECT_EQ(width, r.right - r.left);
    EXPECT_EQ(height + 30, r.bottom - r.top);
    EXPECT_EQ(height + 30, g_App.WindowHeight);
    EXPECT_EQ(width, g_App.WindowWidth);
}

// While start-up's threads load the connections and options, the window's move and size leave
// both alone (the handlers would race the threads); afterwards they take effect again.
TEST_F(MainWindowTest, MoveAndSizeKeepOffWhatStartUpIsLoading)
{
    const LONG rows = g_Rows.Count, height = g_App.WindowHeight;
    // A value that no move in this test asks for, so a handler that stored the position would
    // show.
    g_Options.XPos = 7;
    g_App.Loading = TRUE;
    SetWindowPos(window, NULL, 50, 60, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // With the rows cleared, any layout done by the resize would bring the count back above 0.
    DynClear(&g_Rows);
    SetWindowPos(window, NULL, 0, 0, g_App.WindowWidth, height + 30, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(7, g_Options.XPos);
    EXPECT_EQ(0, g_Rows.Count) << "no layout";
    EXPECT_EQ(height, g_App.WindowHeight);

    g_App.Loading = FALSE;
    SetWindowPos(window, NULL, 40, 60, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // 20 more differs from both heights used so far, so this is a real change of size and the
    // layout has to run, which restores the rows.
    SetWindowPos(window, NULL, 0, 0, g_App.WindowWidth, height + 20, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(40, g_Options.XPos);
    EXPECT_EQ(rows, g_Rows.Count);
    EXPECT_EQ(height + 20, g_App.WindowHeight);
}

TEST_F(MainWindowTest, DisplayChangeTakesTheNewScreenSize)
{
    // The screen size is global, so it's put back at the end for the tests that follow.
    const LONG w = g_App.ScreenWidth, h = g_App.ScreenHeight;
    SendMessageA(window, WM_DISPLAYCHANGE, 24, MAKELPARAM(640, 480));
    EXPECT_EQ(640, g_App.ScreenWidth);
    EXPECT_EQ(480, g_App.ScreenHeight);
    // 700 lies beyond the new width of 640, so x becomes 0. This shows that the position rule uses
    // the size from the message.
    SetWindowPos(window, NULL, 700, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(0, g_Options.XPos);
    g_App.ScreenWidth = w;
    g_App.ScreenHeight = h;
}

TEST_F(MainWindowTest, StatusTextGoesToTheLastRowOnlyWhenShown)
{
    lstrcpyA(g_Engine.StatusText, "Номер 123 :\nСоединение установлено");
    ShowStatusText();
    EXPECT_STREQ(g_Engine.StatusText, RowAt(3)->Label);
    // The line feed in the text is copied and counted like any other character.
    EXPECT_EQ((DWORD)lstrlenA(g_Engine.StatusText), RowAt(3)->LabelLength);

    g_Options.StatusLine = 0;
    BuildRows();
    // Kept as a copy, because comparing the label with itself would hide a text written over it.
    const std::string settingsLabel = RowAt(g_Rows.Count - 1)->Label;
    lstrcpyA(g_Engine.StatusText, "other");
    // The last row is now the settings row, and its label must survive a new status text.
    ShowStatusText();
    EXPECT_EQ(settingsLabel, RowAt(g_Rows.Count - 1)->Label);
}

// What a person sees: read back from the screen after a paint.
class PaintTest : public MainWindowTest {
protected:
    // Reads the window's own client area, so the window has to be visible and painted; GetPixel
    // answers CLR_INVALID for a clipped point.
    COLORREF Pixel(LONG x, LONG y)
    {
        HDC dc = GetDC(window);
        COLORREF c = GetPixel(dc, x, y);
        ReleaseDC(window, dc);
        return c;
    }
};

TEST_F(PaintTest, SeparatorHotRowAndPressedIcon)
{
    g_Options.AlwaysTop = 1;   // stays shown whatever the focus does on the virtual display
    Show();
    ASSERT_TRUE(IsWindowVisible(window));
    RedrawWindowNow();
    const RECT& status = RowAt(3)->RowRect;
    // The separator is two lines above the status row, a dark one with a light one right below it.
    EXPECT_EQ(GetSysColor(COLOR_BTNSHADOW), Pixel(10, status.top - 3));
    EXPECT_EQ(GetSysColor(COLOR_BTNHIGHLIGHT), Pixel(10, status.top - 2));
    // the gap between the label and value columns lies inside the highlight area
    const LONG gapX = RowAt(0)->LabelRect.right + 8, gapY = RowAt(0)->LabelRect.top + 1;
    EXPECT_EQ(GetSysColor(COLOR_MENU), Pixel(gapX, gapY));

    SendMessageA(window, WM_MOUSEMOVE, 0, RowPoint(0));   // hot: highlight from x = 22
    EntryView* row = RowAt(0);
    EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), Pixel(gapX, gapY));
    // The left and right edges tell the frame's look: light on the left and dark on the right is
    // raised, and a press swaps the two.
    EXPECT_EQ(GetSysColor(COLOR_BTNHIGHLIGHT), Pixel(row->IconX - 2, row->IconY + 8));   // raised
    EXPECT_EQ(GetSysColor(COLOR_BTNSHADOW), Pixel(row->IconX + 18, row->IconY + 8));

    SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, RowPoint(0));                         // sunken
    EXPECT_EQ(GetSysColor(COLOR_BTNSHADOW), Pixel(row->IconX - 2, row->IconY + 8));
    EXPECT_EQ(GetSysColor(COLOR_BTNHIGHLIGHT), Pixel(row->IconX + 18, row->IconY + 8));
    EXPECT_EQ(GetSysColor(COLOR_3DLIGHT), Pixel(row->IconX - 1, row->IconY - 1));

    RedrawWindowNow();                                   // a repaint keeps the hot row
    EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), Pixel(gapX, gapY));
    // Leaving the client area has to remove both the highlight and the icon's frame, so the gap
    // and the frame's left edge are plain menu colour again.
    SendMessageA(window, WM_MOUSEMOVE, 0, MAKELPARAM(-5, 10));
    EXPECT_EQ(GetSysColor(COLOR_MENU), Pixel(gapX, gapY));
    EXPECT_EQ(GetSysColor(COLOR_MENU), Pixel(row->IconX - 2, row->IconY + 8));
}

}  // namespace
