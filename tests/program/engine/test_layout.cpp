// The display rows as data: their geometry from the measured text widths, the settings and
// status rows, the state the rows take from their connections, and the window size.
#include "scenario.h"
#include "program/shell/main_window.h"
#include <algorithm>
#include <string.h>

namespace {

LONG Width(const char* text)
{
    HDC dc = GetDC(NULL);
    HGDIOBJ old = SelectObject(dc, g_App.Font);
    SIZE size = {0, 0};
    GetTextExtentPoint32A(dc, text, lstrlenA(text), &size);
    SelectObject(dc, old);
    ReleaseDC(NULL, dc);
    return size.cx;
}

void ExpectRect(const RECT& r, LONG left, LONG top, LONG right, LONG bottom, const char* what)
{
    EXPECT_EQ(left, r.left) << what;
    EXPECT_EQ(top, r.top) << what;
    EXPECT_EQ(right, r.right) << what;
    EXPECT_EQ(bottom, r.bottom) << what;
}

}  // namespace

TEST_F(Scenario, LayoutGeometry)
{
    const char* wide = "Связь через провайдера номер два";
    AddConnection({"A", {"1"}, nullptr});
    AddConnection({wide, {"2"}, nullptr});
    lstrcpyA(g_Engine.StatusText, "status");
    // Without a window: on the real one the resize that follows lays the rows out again with
    // the status row stretched to the new height.
    ::Layout(NULL, TRUE);
    LONG w1 = Width(wide), w2 = Width("00:00:00");
    ASSERT_GT(w1, Width(Text(41)));
    LONG right = w1 + 42 + w2;
    ASSERT_EQ(4, g_Rows.Count);
    for (LONG k = 0; k < 3; k++) {
        EntryView* row = Row(k);
        std::string what = "row " + std::to_string(k);
        ExpectRect(row->LabelRect, 24, 3 + 22 * k, w1 + 24, 19 + 22 * k, (what + " label").c_str());
        ExpectRect(row->ValueRect, w1 + 40, 3 + 22 * k, w1 + 40 + w2, 19 + 22 * k, (what + " value").c_str());
        ExpectRect(row->RowRect, 1, 1 + 22 * k, right, 22 + 22 * k, (what + " row").c_str());
        ExpectRect(row->HighlightRect, 22, 1 + 22 * k, right, 22 + 22 * k, (what + " highlight").c_str());
        EXPECT_EQ(4, row->IconX) << what;
        EXPECT_EQ(3 + 22 * k, row->IconY) << what;
    }
    for (LONG i = 0; i < 2; i++) {
        EXPECT_STREQ(Entry(i)->EntryName, Row(i)->Label);
        EXPECT_EQ(strlen(Entry(i)->EntryName), Row(i)->LabelLength);
        EXPECT_STREQ("00:00:00", Row(i)->Value);
        EXPECT_EQ(8u, Row(i)->ValueLength);
        EXPECT_EQ((DWORD)CMD_DIAL, Row(i)->Command);
        EXPECT_EQ(i, Row(i)->EntryIndex);
        EXPECT_EQ(g_App.Icon.Dial, Row(i)->Icon);
    }
    EntryView* settings = Row(2);
    EXPECT_STREQ(Text(41), settings->Label);
    EXPECT_STREQ("", settings->Value);
    EXPECT_EQ((DWORD)CMD_SETTINGS, settings->Command);
    EXPECT_EQ(-1, settings->EntryIndex);
    EXPECT_EQ(g_App.Icon.Settings, settings->Icon);

    // The status row, 2 px lower, holds the tallest text of a dial: "Номер 2 :" and, on the
    // next line, the longest state text, which wraps once in this column: three 16-pixel lines,
    // two more than the other rows.
    const LONG column = w1 + 16 + w2;
    ASSERT_GT(Width("Проверка подлинности после обратного вызова"), column);
    ASSERT_LT(Width("Проверка подлинности после обратного вызова"), 2 * column - Width("вызова"));
    const LONG line = 2 * 16;
    EntryView* status = Row(3);
    ExpectRect(status->RowRect, 1, 1 + 66 + 2, right, 22 + 66 + 2 + line, "status row");
    ExpectRect(status->LabelRect, 24, 3 + 66 + 2, w1 + 40 + w2, 19 + 66 + 2 + line, "status label");
    ExpectRect(status->ValueRect, w1 + 40 + w2, 3 + 66 + 2, w1 + 40 + w2, 19 + 66 + 2 + line, "status value");
    EXPECT_STREQ("status", status->Label);
    EXPECT_EQ(0x4804u, status->Command);
    EXPECT_EQ(g_App.Icon.Status, status->Icon);

    LONG width = right + 2 * g_App.FrameWidth + 1, height = 90 + line + 2 * g_App.FrameHeight + 1;
    EXPECT_EQ(width, g_App.WindowWidth);
    EXPECT_EQ(height, g_App.WindowHeight);
    g_App.WindowWidth = g_App.WindowHeight = 0;
    Layout();   // on the window: it takes the computed size
    RECT r;
    GetWindowRect(Window, &r);
    EXPECT_EQ(width, r.right - r.left);
    EXPECT_EQ(height, r.bottom - r.top);
    // The frame is the one the style draws: every row lies inside the client area, with one
    // pixel to spare on the right and at the bottom as on the left and at the top.
    RECT client;
    GetClientRect(Window, &client);
    EXPECT_EQ(right + 1, client.right) << "the time column's last pixel column is shown";
    EXPECT_EQ(90 + line + 1, client.bottom) << "the status row's last pixel row is shown";
    RECT frame = {0, 0, 0, 0};
    AdjustWindowRectEx(&frame, GetWindowLongA(Window, GWL_STYLE), FALSE, GetWindowLongA(Window, GWL_EXSTYLE));
    EXPECT_EQ(-frame.left, g_App.FrameWidth);
    EXPECT_EQ(-frame.top, g_App.FrameHeight);
    EntryView* stretched = Row(3);
    EXPECT_EQ(90 + line, stretched->RowRect.bottom) << "laid out again at the size it asked for, the status row keeps its bottom";
}

// The number line wraps as well: a long number of any connection makes the status row taller at
// the computed height, so that "Номер <number> :" and the state still show whole.
TEST_F(Scenario, LongestNumberMakesTheStatusRowTaller)
{
    AddConnection({"A", {"1"}, nullptr});
    ::Layout(NULL, TRUE);
    const RECT shortNumber = Row(g_Rows.Count - 1)->LabelRect;
    AddConnection({"B", {"2", std::string(60, '7')}, nullptr});
    ::Layout(NULL, TRUE);
    const RECT longNumber = Row(g_Rows.Count - 1)->LabelRect;
    RECT need = {0, 0, longNumber.right - longNumber.left, 0};
    std::string text = std::string(Text(50)) + std::string(60, '7') + " :\n" + Text(21);
    HDC dc = GetDC(Window);
    SelectObject(dc, g_App.Font);
    DrawTextA(dc, text.c_str(), -1, &need, DT_WORDBREAK | DT_CALCRECT | DT_NOPREFIX);
    ReleaseDC(Window, dc);
    EXPECT_GT(longNumber.bottom - longNumber.top, shortNumber.bottom - shortNumber.top);
    EXPECT_GE(longNumber.bottom - longNumber.top, need.bottom) << "the longest state after the longest number";
}

TEST_F(Scenario, LayoutWithoutHeightStretchesTheStatusRow)
{
    AddConnection({"A", {"1"}, nullptr});
    Layout();
    LONG width = g_App.WindowWidth;
    // The user makes the window taller: the status row reaches down to the client area's last
    // pixel row but one, as it does at the computed height.
    SetWindowPos(Window, NULL, 0, 0, width, 200, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    RECT client;
    GetClientRect(Window, &client);
    EntryView* status = Row(g_Rows.Count - 1);
    EXPECT_EQ(200 - 2 * g_App.FrameHeight, client.bottom);
    EXPECT_EQ(client.bottom - 1, status->RowRect.bottom);
    EXPECT_EQ(client.bottom - 1, status->HighlightRect.bottom);
    EXPECT_EQ(client.bottom - 3, status->LabelRect.bottom);
    EXPECT_EQ(client.bottom - 3, status->ValueRect.bottom);
    EXPECT_EQ(200, g_App.WindowHeight);
    EXPECT_EQ(width, g_App.WindowWidth);
}

TEST_F(Scenario, LayoutRowsFollowTheOptions)
{
    struct Case {
        DWORD Customize, StatusLine;
        LONG Rows;
    } cases[] = {{1, 1, 4}, {1, 0, 3}, {0, 1, 3}, {0, 0, 2}, {2, 1, 3}, {1, 2, 3}, {2, 2, 2}};   // on only at 1
    AddConnection({"A", {"1"}, nullptr});
    AddConnection({"B", {"2"}, nullptr});
    for (const Case& c : cases) {
        g_Options.Customize = c.Customize;
        g_Options.StatusLine = c.StatusLine;
        ::Layout(NULL, TRUE);   // the rows as computed, before a resize stretches the status row
        EXPECT_EQ(c.Rows, g_Rows.Count) << c.Customize << c.StatusLine;
        EntryView* last = Row(g_Rows.Count - 1);
        EXPECT_EQ(last->RowRect.bottom + 2 * g_App.FrameHeight + 1, g_App.WindowHeight);
    }
    EXPECT_EQ((DWORD)CMD_DIAL, Row(1)->Command) << "without both, only connection rows";
}

TEST_F(Scenario, LayoutLongerNameWidensTheWindowByItsWidth)
{
    AddConnection({"Short", {"1"}, nullptr});
    g_Options.Customize = 0;
    Layout();
    LONG before = g_App.WindowWidth;
    LONG labelBefore = Row(0)->LabelRect.right;
    AddConnection({"A much longer connection name", {"1"}, nullptr});
    Layout();
    LONG widestBefore = std::max(Width("Short"), Width(Text(41)));   // text 41 is measured even when hidden
    EXPECT_EQ(before + Width("A much longer connection name") - widestBefore, g_App.WindowWidth);
    EXPECT_EQ(16, Row(0)->ValueRect.left - Row(0)->LabelRect.right);
    EXPECT_GT(Row(0)->LabelRect.right, labelBefore);
}

TEST_F(Scenario, LayoutCutsAFullLengthNameToTheLabel)
{
    std::string name(256, 'N');
    AddConnection({name.c_str(), {"1"}, nullptr});
    Layout();
    EXPECT_EQ(255u, Row(0)->LabelLength);
    EXPECT_EQ(name.substr(0, 255), Row(0)->Label);
}

// The width follows the widest name while the window fits the screen; a longer name is cut to
// the column that makes the window exactly as wide as the screen, so the time stays in view.
TEST_F(Scenario, LayoutKeepsTheTimeColumnOnTheScreen)
{
    std::string name(256, 'W');
    AddConnection({"A", {"1"}, nullptr});
    AddConnection({name.c_str(), {"1"}, nullptr});
    LONG w1 = Width(name.c_str()), w2 = Width("00:00:00");
    LONG designed = w1 + 42 + w2 + 2 * g_App.FrameWidth + 1;
    struct Case {
        LONG Screen, Width;
    } cases[] = {{1024, 1024}, {designed, designed}, {designed + 500, designed}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Screen);
        g_App.ScreenWidth = c.Screen;
        ::Layout(NULL, TRUE);
        EXPECT_EQ(c.Width, g_App.WindowWidth);
        for (LONG k = 0; k < 2; k++) {
            EXPECT_EQ(Row(k)->LabelRect.right - 24, Row(k)->ValueRect.left - 40) << "one name column";
            EXPECT_EQ(w2, Row(k)->ValueRect.right - Row(k)->ValueRect.left) << "the whole time column";
            EXPECT_LE(Row(k)->RowRect.right + 2 * g_App.FrameWidth + 1, c.Screen);
        }
    }
    EXPECT_STREQ(name.substr(0, 255).c_str(), Row(1)->Label) << "the row keeps the whole name";
}

TEST_F(Scenario, LayoutWithNoRowsLeavesTheSizeAlone)
{
    g_Options.Customize = 0;
    g_Options.StatusLine = 0;
    g_App.WindowWidth = 123;
    g_App.WindowHeight = 45;
    Layout();
    EXPECT_EQ(0, g_Rows.Count);
    EXPECT_EQ(123, g_App.WindowWidth);
    EXPECT_EQ(45, g_App.WindowHeight);
}

TEST_F(Scenario, LayoutTakesRowStateFromTheConnections)
{
    AddConnection({"Open", {"1"}, [](ConnectionEntry* e) {
        e->RasConn = (HRASCONN)(UINT_PTR)9;
        e->DialState = DS_CONNECTED;
    }});
    AddConnection({"Dialing", {"2"}, [](ConnectionEntry* e) {
        e->RasConn = (HRASCONN)(UINT_PTR)10;
        e->DialState = DS_DIALING | 1;
    }});
    AddConnection({"Idle", {"3"}, nullptr});
    g_Engine.DeviceCount = 2;
    g_Engine.ActiveCount = 2;
    Layout();
    EXPECT_EQ(1, Row(0)->Active);
    EXPECT_EQ(g_App.Icon.Connected, Row(0)->Icon);
    EXPECT_EQ(1, Row(1)->Active);
    EXPECT_EQ(g_App.Icon.Dial, Row(1)->Icon);
    EXPECT_EQ(0u, Row(1)->Disabled);
    EXPECT_EQ(1u, Row(2)->Disabled);
    EXPECT_EQ(g_App.Icon.NoDevice, Row(2)->Icon);

    g_Engine.DeviceCount = 3;   // a device is free
    Layout();
    EXPECT_EQ(0u, Row(2)->Disabled);
    EXPECT_EQ(g_App.Icon.Dial, Row(2)->Icon);
    EXPECT_EQ(g_App.Icon.Connected, Row(0)->Icon);
}
