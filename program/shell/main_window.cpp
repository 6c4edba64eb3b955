// The timer window: painting of the display rows, the hot (highlighted) row, the pressed icon
// frame, hit testing, and the mouse, keyboard and window-management messages of the main window.
// The rows themselves are built by Layout.
#include "program/shell/main_window.h"
#include "program/shell/app.h"
#include "program/shell/tray.h"
#include "program/shell/row_look.h"
#include "program/engine/dialer.h"
#include <windowsx.h>
#include <string.h>

static LONG s_hotRow = -1;      // index of the highlighted row, or -1
static BOOL s_tracking;         // the window holds the mouse capture
static BOOL s_leaveAsked;       // WM_MOUSELEAVE is asked for

static BOOL IsStatusRow(const EntryView* row) { return row->Command == CMD_RETRY; }

EntryView* HotRow()
{
    return s_hotRow >= 0 ? RowAt(s_hotRow) : NULL;
}

void ForgetHotRow() { s_hotRow = -1; }

BOOL IsTracking() { return s_tracking; }

static BOOL IsHot(const EntryView* row) { return row && HotRow() == row; }

EntryView* HitTest(LONG x, LONG y)
{
    for (LONG i = 0; i < g_Rows.Count; i++) {
        EntryView* row = RowAt(i);
        const RECT& r = row->RowRect;
        if (x >= r.left && x <= r.right && y >= r.top && y <= r.bottom)
            return row;
    }
    return NULL;
}

// --- drawing primitives -------------------------------------------------------------------------

// A hidden window is not drawn into: it is painted in full when it is shown.
static HDC BeginDraw()
{
    if (!g_App.MainWindow || !IsWindowVisible(g_App.MainWindow))
        return NULL;
    HDC dc = GetDC(g_App.MainWindow);
    if (dc) {
        if (g_App.Font)
            SelectObject(dc, g_App.Font);
        SetBkMode(dc, TRANSPARENT);
    }
    return dc;
}

static void EndDraw(HDC dc)
{
    if (dc)
        ReleaseDC(g_App.MainWindow, dc);
}

static void Fill(HDC dc, LONG left, LONG top, LONG right, LONG bottom, int colour)
{
    RECT r = {left, top, right, bottom};
    FillRect(dc, &r, GetSysColorBrush(colour));
}

static void Fill(HDC dc, const RECT& r, int colour)
{
    FillRect(dc, &r, GetSysColorBrush(colour));
}

// Text of a fixed 256-byte field; the length is taken from the text itself so that a field
// whose length word was not kept up to date is still drawn whole and never beyond its end.
static void DrawField(HDC dc, const char* text, size_t size, RECT r, UINT format, int colour)
{
    SetTextColor(dc, GetSysColor(colour));
    DrawTextA(dc, text, (int)strnlen(text, size), &r, format | DT_NOPREFIX);
}

static void DrawLabel(HDC dc, const EntryView* row, UINT format, int colour)
{
    // A connection's name is one line; one wider than its column (held to the screen's width)
    // ends in an ellipsis.
    if (row->EntryIndex >= 0)
        format = DT_SINGLELINE | DT_END_ELLIPSIS;
    DrawField(dc, row->Label, sizeof row->Label, row->LabelRect, format, colour);
}

static void DrawValue(HDC dc, const EntryView* row, int colour)
{
    if (row->Value[0])
        DrawField(dc, row->Value, sizeof row->Value, row->ValueRect, DT_SINGLELINE, colour);
}

static void DrawIconAt(HDC dc, HICON icon, LONG x, LONG y)
{
    DrawIconEx(dc, x, y, icon, 16, 16, 0, NULL, DI_NORMAL);
}

// The 18x18 cell around the icon; a pressed icon sits one pixel right and down on a light ground.
static void DrawIconCell(HDC dc, const EntryView* row)
{
    LONG x = row->IconX, y = row->IconY;
    if (!row->Icon) {
        Fill(dc, x - 1, y - 1, x + 17, y + 17, IsHot(row) ? COLOR_HIGHLIGHT : COLOR_MENU);
    } else if (row->Pressed) {
        Fill(dc, x - 1, y - 1, x + 17, y + 17, COLOR_3DLIGHT);
        DrawIconAt(dc, row->Icon, x + 1, y + 1);
    } else {
        Fill(dc, x - 1, y - 1, x + 17, y + 17, COLOR_MENU);
        DrawIconAt(dc, row->Icon, x, y);
    }
}

// A raised button frame around the icon cell, or a sunken one while the row is pressed.
static void DrawIconFrameDC(HDC dc, const EntryView* row)
{
    LONG x = row->IconX, y = row->IconY;
    int light = row->Pressed ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT;
    int dark = row->Pressed ? COLOR_BTNHIGHLIGHT : COLOR_BTNSHADOW;
    Fill(dc, x - 2, y - 2, x + 18, y - 1, light);    // top
    Fill(dc, x - 2, y - 2, x - 1, y + 18, light);    // left
    Fill(dc, x + 18, y - 2, x + 19, y + 19, dark);   // right
    Fill(dc, x - 2, y + 18, x + 18, y + 19, dark);   // bottom
    DrawIconCell(dc, row);
}

void DrawRowHot(HDC dc, EntryView* row)
{
    if (row->Icon) {
        Fill(dc, row->HighlightRect, COLOR_HIGHLIGHT);
        DrawIconCell(dc, row);
        if (!row->Disabled)
            DrawIconFrameDC(dc, row);
    } else {
        Fill(dc, row->RowRect, COLOR_HIGHLIGHT);
    }
    DrawLabel(dc, row, DT_SINGLELINE, row->Disabled ? COLOR_GRAYTEXT : COLOR_HIGHLIGHTTEXT);
    DrawValue(dc, row, row->Active == 1 ? COLOR_HIGHLIGHTTEXT : COLOR_GRAYTEXT);
}

void DrawRowNormal(HDC dc, EntryView* row)
{
    row->Pressed = 0;
    Fill(dc, row->RowRect, COLOR_MENU);
    if (row->Icon)
        DrawIconAt(dc, row->Icon, row->IconX, row->IconY);
    DrawLabel(dc, row, DT_SINGLELINE, row->Disabled ? COLOR_GRAYTEXT : COLOR_MENUTEXT);
    DrawValue(dc, row, row->Active == 1 ? COLOR_MENUTEXT : COLOR_GRAYTEXT);
}

// --- redraw operations used by the view and the row look ----------------------------------------

void RedrawLabel(EntryView* row)
{
    HDC dc = BeginDraw();
    if (!dc || !row)
        return EndDraw(dc);
    BOOL hot = IsHot(row);
    Fill(dc, row->LabelRect, hot ? COLOR_HIGHLIGHT : COLOR_MENU);
    DrawLabel(dc, row, DT_WORDBREAK,
              row->Disabled ? COLOR_GRAYTEXT : hot ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
    EndDraw(dc);
}

void RedrawValue(EntryView* row)
{
    HDC dc = BeginDraw();
    if (!dc || !row)
        return EndDraw(dc);
    BOOL hot = IsHot(row);
    Fill(dc, row->ValueRect, hot ? COLOR_HIGHLIGHT : COLOR_MENU);
    DrawValue(dc, row, hot ? COLOR_HIGHLIGHTTEXT : row->Active == 1 ? COLOR_MENUTEXT : COLOR_GRAYTEXT);
    EndDraw(dc);
}

void RedrawIcon(EntryView* row)
{
    HDC dc = BeginDraw();
    if (dc && row)
        DrawIconCell(dc, row);
    EndDraw(dc);
}

void DrawIconFrame(EntryView* row)
{
    HDC dc = BeginDraw();
    if (dc && row)
        DrawIconFrameDC(dc, row);
    EndDraw(dc);
}

void ShowStatusText()
{
    if (!OptionOn(g_Options.StatusLine) || g_Rows.Count == 0)
        return;
    EntryView* row = RowAt(g_Rows.Count - 1);
    if (!IsStatusRow(row))
        return;
    lstrcpynA(row->Label, g_Engine.StatusText, sizeof row->Label);
    row->LabelLength = lstrlenA(row->Label);
    RedrawLabel(row);
}

void RedrawWindowNow()
{
    if (!g_App.MainWindow)
        return;
    InvalidateRect(g_App.MainWindow, NULL, FALSE);
    UpdateWindow(g_App.MainWindow);
}

// --- hot row ------------------------------------------------------------------------------------

// The failure and hang-up icons stay until the pointer passes over the row.
static void ResetRowIcon(EntryView* row)
{
    RefreshRowLook(row->EntryIndex, LOOK_HOVER, FALSE);
}

static void LeaveHotRow(BOOL resetIcon)
{
    EntryView* hot = HotRow();
    if (!hot)
        return;
    if (resetIcon)
        ResetRowIcon(hot);
    HDC dc = BeginDraw();
    if (dc)
        DrawRowNormal(dc, hot);
    else
        hot->Pressed = 0;
    EndDraw(dc);
    s_hotRow = -1;
}

static void ReleaseTracking()
{
    if (s_tracking)
        ReleaseCapture();
    s_tracking = FALSE;
}

void StopTracking()
{
    if (!s_tracking)
        return;
    ReleaseTracking();
    LeaveHotRow(FALSE);
}

static void HideUnlessAlwaysTop(HWND window)
{
    if (!OptionOn(g_Options.AlwaysTop))
        ShowWindow(window, SW_HIDE);
}

// --- mouse and keyboard -------------------------------------------------------------------------

// The capture does not bring every move outside the window: where the system's pointer belongs
// to another window (a display server without a grab) the move off the window never arrives,
// and the row under the pointer would stay highlighted. The leave notice arrives either way.
static void AskForLeave(HWND window)
{
    if (s_leaveAsked)
        return;
    TRACKMOUSEEVENT track = {sizeof track, TME_LEAVE, window, 0};
    s_leaveAsked = TrackMouseEvent(&track);
}

int OnMouseMove(HWND window, WPARAM wParam, LPARAM lParam, LRESULT*)
{
    if (!s_tracking || GetCapture() != window) {   // taken again if someone else took it
        SetCapture(window);
        s_tracking = TRUE;
    }
    AskForLeave(window);
    LONG x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
    RECT client;
    GetClientRect(window, &client);
    if (x < client.left || x > client.right || y < client.top || y > client.bottom) {
        ReleaseTracking();
        LeaveHotRow(TRUE);
        return 0;
    }
    EntryView* row = HitTest(x, y);
    if (!row) {
        LeaveHotRow(TRUE);
        return 0;
    }
    if (row == HotRow())
        return 0;
    LeaveHotRow(TRUE);
    if (IsStatusRow(row)) {
        // The status row answers as a caption: it drags the window and is never highlighted.
        ReleaseTracking();
        return 0;
    }
    ResetRowIcon(row);
    if (!row->Disabled && (wParam & MK_LBUTTON))
        row->Pressed = 1;
    HDC dc = BeginDraw();
    if (dc)
        DrawRowHot(dc, row);
    EndDraw(dc);
    s_hotRow = DynFind(&g_Rows, row);
    return 0;
}

// The pointer has left the window: as a move outside the client area.
int OnMouseLeave(HWND, WPARAM, LPARAM, LRESULT*)
{
    s_leaveAsked = FALSE;
    ReleaseTracking();
    LeaveHotRow(TRUE);
    return 0;
}

static EntryView* ClickableRowAt(LPARAM lParam)
{
    EntryView* row = HitTest(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    if (!row || row->Disabled || IsStatusRow(row))
        return NULL;
    return row;
}

int OnLButtonDown(HWND, WPARAM, LPARAM lParam, LRESULT*)
{
    EntryView* row = ClickableRowAt(lParam);
    if (row) {
        row->Pressed = 1;
        DrawIconFrame(row);
    }
    return 0;
}

int OnLButtonUp(HWND window, WPARAM, LPARAM lParam, LRESULT*)
{
    EntryView* row = ClickableRowAt(lParam);
    if (!row)
        return 0;
    row->Pressed = 0;
    DrawIconFrame(row);
    LONG index = row->EntryIndex;
    if (index < 0) {
        PostMessageA(window, MSG_ENTRY_COMMAND, row->Command, index);
        return 0;
    }
    ConnectionEntry* entry = EntryAt(index);
    if (!entry)
        return 0;
    if (!(entry->DialState & (DS_WAITING | DS_DIALING | DS_CONNECTED)))
        UserDial(index);
    else if (g_Options.ConfirmHungup == 1)
        ShowConfirmMenu(index);
    else
        UserHangUp(index, FALSE);
    return 0;
}

int OnKeyDown(HWND window, WPARAM wParam, LPARAM, LRESULT*)
{
    if (wParam == VK_ESCAPE)
        HideUnlessAlwaysTop(window);
    return 0;
}

int OnWindowActivate(HWND window, WPARAM wParam, LPARAM, LRESULT*)
{
    if (LOWORD(wParam) != WA_INACTIVE)
        return 0;
    ReleaseTracking();
    LeaveHotRow(FALSE);
    HideUnlessAlwaysTop(window);
    return 0;
}

// --- painting and window management -------------------------------------------------------------

int OnWindowPaint(HWND window, WPARAM, LPARAM, LRESULT* result)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    if (!dc)
        return 0;
    // The window is invalidated without erasing; clearing first keeps text drawn in transparent
    // mode from piling up over what an earlier paint left (a renamed row, a value turned grey).
    FillRect(dc, &ps.rcPaint, GetSysColorBrush(COLOR_MENU));
    HGDIOBJ oldFont = g_App.Font ? SelectObject(dc, g_App.Font) : NULL;
    SetBkMode(dc, TRANSPARENT);
    for (LONG i = 0; i < g_Rows.Count; i++) {
        EntryView* row = RowAt(i);
        DrawLabel(dc, row, DT_WORDBREAK, row->Disabled ? COLOR_GRAYTEXT : COLOR_MENUTEXT);
        DrawValue(dc, row, row->Active == 1 ? COLOR_MENUTEXT : COLOR_GRAYTEXT);
        if (row->Icon)
            DrawIconCell(dc, row);
    }
    if (EntryView* hot = HotRow())
        DrawRowHot(dc, hot);
    if (OptionOn(g_Options.StatusLine) && g_Rows.Count > 0) {
        const RECT& last = RowAt(g_Rows.Count - 1)->RowRect;
        Fill(dc, 1, last.top - 3, last.right, last.top - 2, COLOR_BTNSHADOW);
        Fill(dc, 1, last.top - 2, last.right, last.top - 1, COLOR_BTNHIGHLIGHT);
    }
    if (oldFont)
        SelectObject(dc, oldFont);
    EndPaint(window, &ps);
    *result = 0;
    return 1;
}

int OnNcHitTest(HWND window, WPARAM, LPARAM lParam, LRESULT* result)
{
    RECT outer;
    GetWindowRect(window, &outer);
    EntryView* row = HitTest(GET_X_LPARAM(lParam) - outer.left, GET_Y_LPARAM(lParam) - outer.top);
    if (row && IsStatusRow(row)) {
        *result = HTCAPTION;
        return 1;
    }
    return 0;
}

int OnWindowMove(HWND window, WPARAM, LPARAM, LRESULT*)
{
    RECT outer;
    GetWindowRect(window, &outer);
    g_Options.XPos = outer.left;
    g_Options.YPos = outer.top;
    if (g_Options.XPos < 0 || g_Options.XPos >= g_App.ScreenWidth)
        g_Options.XPos = 0;
    if (g_Options.YPos < 0 || g_Options.YPos >= g_App.ScreenHeight)
        g_Options.YPos = 0;
    if (g_Options.XPos != outer.left || g_Options.YPos != outer.top)
        SetWindowPos(window, NULL, g_Options.XPos, g_Options.YPos, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return 0;
}

int OnWindowSize(HWND window, WPARAM, LPARAM, LRESULT*)
{
    RECT outer;
    GetWindowRect(window, &outer);
    LONG width = outer.right - outer.left, height = outer.bottom - outer.top;
    g_App.WindowHeight = height;
    // The width follows the content; only the height is the user's.
    if (width != g_App.WindowWidth)
        SetWindowPos(window, NULL, 0, 0, g_App.WindowWidth, height,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    Layout(window, FALSE);
    InvalidateRect(window, NULL, FALSE);
    UpdateWindow(window);
    return 0;
}

// The frame that the window's style gives it, as the system draws it: a sizing frame is thicker
// than the dialog frame (SM_CXDLGFRAME) that the style also names, and sizing the window by the
// dialog frame cut the right column and the bottom pixel row of the rows off.
void ReadFrameSize()
{
    RECT frame = {0, 0, 0, 0};
    if (!AdjustWindowRectEx(&frame, ORV_WINDOW_STYLE, FALSE, 0)) {
        g_App.FrameWidth = GetSystemMetrics(SM_CXSIZEFRAME);
        g_App.FrameHeight = GetSystemMetrics(SM_CYSIZEFRAME);
        return;
    }
    g_App.FrameWidth = -frame.left;
    g_App.FrameHeight = -frame.top;
}

int OnDisplayChange(HWND window, WPARAM, LPARAM lParam, LRESULT*)
{
    g_App.ScreenWidth = LOWORD(lParam);
    g_App.ScreenHeight = HIWORD(lParam);
    ReadFrameSize();
    InvalidateRect(window, NULL, FALSE);
    UpdateWindow(window);
    return 0;
}
