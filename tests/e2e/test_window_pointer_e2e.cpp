// The timer window under the real pointer of the virtual display (moved with xdotool, as a hand
// moves it): the highlight follows the pointer out of the window, and the window at its default
// size shows the whole status text of a connected line.
#include <gtest/gtest.h>
#include <stdio.h>
#include <string>
#include <vector>
#include "e2e/program_driver.h"
#include "common/messages.h"
#include "tools/screenshot/screen_capture.h"

namespace {

const int kRowPitch = 22;

bool PointerTo(int x, int y)
{
    bool moved = Xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y));
    Sleep(300);
    return moved;
}

class WindowPointerE2E : public RassimRunTest {
protected:
    WindowPointerE2E()
        : RassimRunTest("pointer", "tools/demo.pbk", {"Demo Online", "Busy Provider", "Silent Provider"}) {}
    // Always on top, shown at (300, 200) from the start: it stays shown whatever the focus does.
    void ShownAtStart()
    {
        HKEY key;
        if (RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Menkor\\Orvanta", 0, NULL, 0, KEY_ALL_ACCESS, NULL, &key,
                            NULL) != ERROR_SUCCESS)
            return;
        const struct {
            const char* Name;
            DWORD Value;
        } values[] = {{"AlwaysTop", 1}, {"XPos", 300}, {"YPos", 200}};
        for (const auto& v : values)
            RegSetValueExA(key, v.Name, 0, REG_DWORD, (const BYTE*)&v.Value, 4);
        RegCloseKey(key);
    }
    POINT ScreenPoint(int x, int y)
    {
        POINT p = {x, y};
        ClientToScreen(window, &p);
        return p;
    }
    COLORREF Pixel(int x, int y)
    {
        POINT p = ScreenPoint(x, y);
        return ScreenPixel(p.x, p.y);
    }
    // Pixels of the gap between the label and value columns of row k: the highlight fills it.
    int HighlightedIn(int row)
    {
        RECT c;
        GetClientRect(window, &c);
        int n = 0;
        for (int x = 23; x < c.right - 2; x++)
            n += Pixel(x, 1 + kRowPitch * row) == GetSysColor(COLOR_HIGHLIGHT);
        return n;
    }
};

}  // namespace

// Where the display server gives the pointer's moves to the window under it, the capture brings
// no move outside the window: only the leave notice tells the row to drop its highlight.
TEST_F(WindowPointerE2E, HighlightGoesWhenThePointerLeavesTheWindow)
{
    ShownAtStart();
    ASSERT_TRUE(Start());
    ASSERT_TRUE(WaitVisible(window, true, 5000));
    Sleep(300);
    RECT outer;
    GetWindowRect(window, &outer);

    POINT row0 = ScreenPoint(60, 11);
    ASSERT_TRUE(PointerTo(row0.x, row0.y));
    ASSERT_TRUE(PointerTo(row0.x + 1, row0.y));
    EXPECT_GT(HighlightedIn(0), 20) << "the row under the pointer is highlighted";

    ASSERT_TRUE(PointerTo(outer.right + 150, outer.bottom + 150));
    Sleep(300);
    EXPECT_EQ(0, HighlightedIn(0)) << "the pointer has left the window";
    EXPECT_TRUE(IsWindowVisible(window));
    std::string path = ArtifactFolder() + "\\window-pointer-left.bmp";
    EXPECT_TRUE(CaptureWindow(window, path)) << path;
}

// The status row of a connected line reads "Номер 5550100 :" and "Соединение установлено" on
// the next line, which wraps in the label column of the demo's names into a third: at the
// window's default size every line lies inside the window and shows.
TEST_F(WindowPointerE2E, DefaultSizeShowsTheWholeStatusText)
{
    ShownAtStart();
    ASSERT_TRUE(Start());
    ASSERT_TRUE(WaitVisible(window, true, 5000));
    PostMessageA(window, MSG_ENTRY_COMMAND, CMD_DIAL, 0);
    ASSERT_TRUE(WaitRassimLine("Demo Online", "\tconnected\t", env, 10000)) << RassimLine("Demo Online", env);
    Sleep(1500);
    std::string path = ArtifactFolder() + "\\window-default-size-connected.bmp";
    EXPECT_TRUE(CaptureWindow(window, path)) << path;

    // Rows: three connections and the settings row, then the status row 2 px lower, its text
    // lines 16 px apart.
    const int top = kRowPitch * 4 + 2 + 3;
    RECT c;
    GetClientRect(window, &c);
    for (int line = 1; line < 3; line++) {
        const int y0 = top + 16 * line;
        ASSERT_GE(c.bottom, y0 + 16) << "line " << line + 1 << " lies inside the window";
        int ink = 0;
        for (int y = y0; y < y0 + 16; y++)
            for (int x = 24; x < c.right - 2; x++)
                ink += Pixel(x, y) != GetSysColor(COLOR_MENU);
        EXPECT_GT(ink, 40) << "line " << line + 1 << " of the status text is drawn";
    }
}

// The middle of the program's icon in the notification area this system shows, once the program
// has added it: the taskbar's, or where there is no taskbar the display driver's own tray window
// (at the top of the screen here). The only icon sits at the left end of its client area, in a
// square cell as high as the area.
bool TrayIconPoint(POINT* at, RECT* cell)
{
    for (DWORD t0 = GetTickCount(); GetTickCount() - t0 < 5000; Sleep(100)) {
        for (const char* tray_class : {"Shell_TrayWnd", "__winex11_standalone_tray"}) {
            HWND tray = FindWindowA(tray_class, NULL);
            RECT r;
            if (!tray || !IsWindowVisible(tray) || !GetClientRect(tray, &r) || IsRectEmpty(&r))
                continue;
            POINT p = {r.bottom / 2, r.bottom / 2}, origin = {0, 0};
            ClientToScreen(tray, &p);
            ClientToScreen(tray, &origin);
            *at = p;
            SetRect(cell, origin.x, origin.y, origin.x + r.bottom, origin.y + r.bottom);
            return true;
        }
    }
    return false;
}

// A real click on the tray icon shows the window; it must not cover the icon, or the next click
// on the icon lands on a row and dials it.
TEST_F(WindowPointerE2E, TrayClickShowsTheWindowBesideTheIcon)
{
    ASSERT_TRUE(Start());
    POINT icon;
    RECT cell, overlap;
    ASSERT_TRUE(TrayIconPoint(&icon, &cell)) << "the system shows a notification area";
    ASSERT_TRUE(PointerTo(icon.x, icon.y));
    ASSERT_TRUE(Xdotool("click 1"));
    ASSERT_TRUE(WaitVisible(window, true, 3000));
    Sleep(300);
    RECT r;
    GetWindowRect(window, &r);
    EXPECT_FALSE(IntersectRect(&overlap, &r, &cell)) << "window at (" << r.left << ", " << r.top << "), icon cell "
                                                     << cell.left << ", " << cell.top << " to " << cell.right
                                                     << ", " << cell.bottom;
    std::string path = ArtifactFolder() + "\\window-from-tray.bmp";
    EXPECT_TRUE(CaptureWindow(NULL, path)) << path;

    ASSERT_TRUE(Xdotool("click 1"));   // the icon again: it takes the click, no row does
    Sleep(1000);
    std::string lines;
    RunRassim("list", env, &lines);
    EXPECT_EQ(std::string::npos, lines.find("\tdialing")) << lines;
    EXPECT_EQ(std::string::npos, lines.find("\tconnected")) << lines;
}
