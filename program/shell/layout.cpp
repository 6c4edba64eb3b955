// Layout: builds the display rows of the timer window from the connection array and sizes the
// window to them. Text widths are measured with the program font.
#include "program/shell/main_window.h"
#include "program/shell/app.h"
#include "program/shell/row_look.h"
#include "program/engine/dialer.h"
#include "common/text_builder.h"
#include <string.h>

static const LONG kRowPitch = 22;
static const char kZeroTime[] = "00:00:00";
static const DWORD kStatusRowCommand = 0x4804;
static const LONG kLineHeight = 16;   // the label of a row: one line of the program font

static LONG TextWidth(HDC dc, const char* text, int length)
{
    SIZE size = {0, 0};
    if (length > 0)
        GetTextExtentPoint32A(dc, text, length, &size);
    return size.cx;
}

static void SetLabel(EntryView* row, const char* text)
{
    lstrcpynA(row->Label, text, sizeof row->Label);
    row->LabelLength = lstrlenA(row->Label);
}

// Column geometry shared by every row, from the widest label W1 and the time width W2.
struct Columns {
    LONG W1, W2;
};

// Height of the status row's label at the computed height: the tallest text a dial shows there,
// "Номер <number> :" and the state on the next line (texts 9 to 37) or "Номер <number> -
// разъединено.", for the longest number of the connections, as it wraps in the label column;
// one line at least. A longer text (a reason the service gives) wraps on in a taller window.
static LONG StatusLabelHeight(HDC dc, LONG width)
{
    char number[PHONE_SLOT] = "", phone[PHONE_SLOT];
    LONG widest = -1;
    for (LONG i = 0; i < EntryCount(); i++)
        for (LONG slot = 0; slot < PhoneSlots(i); slot++) {
            PhoneAt(i, slot, phone);
            LONG w = TextWidth(dc, phone, lstrlenA(phone));
            if (w > widest) {
                widest = w;
                lstrcpynA(number, phone, sizeof number);
            }
        }
    // Text 51 stands for the hang-up ("Номер <number> - разъединено."), the others for the
    // states ("Номер <number> :" and the state's text on the next line).
    LONG height = kLineHeight;
    for (int id = 9; id <= 38; id++) {
        bool hangUp = id == 38;
        char text[STATUS_TEXT_SIZE];
        TextBuilder out = TextOver(text, sizeof text);
        Put(&out, Text(50));
        Put(&out, number);
        Put(&out, hangUp ? Text(51) : " :\n");
        if (!hangUp)
            Put(&out, Text(id));
        RECT r = {0, 0, width, 0};
        DrawTextA(dc, text, -1, &r, DT_WORDBREAK | DT_CALCRECT | DT_NOPREFIX);
        if (r.bottom > height)
            height = r.bottom;
    }
    return height;
}

// Row k of the grid; `down` moves it (the status row sits 2 pixels lower).
static EntryView* AppendRow(const Columns& c, LONG k, LONG down)
{
    EntryView* row = (EntryView*)DynAppend(&g_Rows, sizeof(EntryView));
    if (!row)
        return NULL;
    LONG top = kRowPitch * k + down;
    LONG right = c.W1 + 42 + c.W2;
    SetRect(&row->LabelRect, 24, top + 3, c.W1 + 24, top + 19);
    SetRect(&row->ValueRect, c.W1 + 40, top + 3, c.W1 + 40 + c.W2, top + 19);
    SetRect(&row->RowRect, 1, top + 1, right, top + 22);
    SetRect(&row->HighlightRect, 22, top + 1, right, top + 22);
    row->IconX = 4;
    row->IconY = top + 3;
    return row;
}

void Layout(HWND window, BOOL computeHeight)
{
    HDC dc = GetDC(window);
    HGDIOBJ oldFont = dc && g_App.Font ? SelectObject(dc, g_App.Font) : NULL;
    Columns c = {0, 0};
    LONG statusHeight = kLineHeight;
    const char* settingsLabel = Text(41);
    if (dc) {
        c.W1 = TextWidth(dc, settingsLabel, lstrlenA(settingsLabel));
        for (LONG i = 0; i < EntryCount(); i++) {
            const ConnectionEntry* e = EntryAt(i);
            LONG w = TextWidth(dc, e->EntryName, (int)strnlen(e->EntryName, sizeof e->EntryName - 1));
            if (w > c.W1)
                c.W1 = w;
        }
        c.W2 = TextWidth(dc, kZeroTime, sizeof kZeroTime - 1);
        // The window follows its widest name only while it fits the screen; beyond that the name
        // column is cut so the time column stays in view (a longer name ends in an ellipsis).
        LONG widest = g_App.ScreenWidth - (42 + c.W2 + 2 * g_App.FrameWidth + 1);
        if (g_App.ScreenWidth > 0 && c.W1 > widest)
            c.W1 = widest > 0 ? widest : 0;
        if (computeHeight && OptionOn(g_Options.StatusLine))
            statusHeight = StatusLabelHeight(dc, c.W1 + 16 + c.W2);
        if (oldFont)
            SelectObject(dc, oldFont);
        ReleaseDC(window, dc);
    }

    DynClear(&g_Rows);
    ForgetHotRow();   // the highlighted row is gone with the old rows
    LONG k = 0;
    for (LONG i = 0; i < EntryCount(); i++, k++) {
        EntryView* row = AppendRow(c, k, 0);
        if (!row)
            break;
        SetLabel(row, EntryAt(i)->EntryName);
        row->Command = CMD_DIAL;
        row->EntryIndex = i;
        // The look follows the connection's state, so that a rebuild of the rows (a resize, a
        // phonebook change) keeps an open line looking open.
        RefreshRowLook(i, LOOK_LAYOUT, FALSE);
    }
    if (OptionOn(g_Options.Customize)) {
        if (EntryView* row = AppendRow(c, k++, 0)) {
            SetLabel(row, settingsLabel);
            row->Command = CMD_SETTINGS;
            row->EntryIndex = -1;
            row->Icon = g_App.Icon.Settings;
        }
    }
    if (OptionOn(g_Options.StatusLine)) {
        if (EntryView* row = AppendRow(c, k++, 2)) {
            if (computeHeight) {
                // Tall enough for every text of a dial (the other rows hold one line).
                LONG more = statusHeight - kLineHeight;
                row->RowRect.bottom += more;
                row->HighlightRect.bottom += more;
                row->LabelRect.bottom += more;
                row->ValueRect.bottom += more;
            } else {
                // The bottom the computed height gives the row: the client area's last pixel
                // row stays free below it, as the last column does on the right.
                LONG bottom = g_App.WindowHeight - 2 * g_App.FrameHeight - 1;
                row->RowRect.bottom = row->HighlightRect.bottom = bottom;
                row->LabelRect.bottom = row->ValueRect.bottom = bottom - 2;
            }
            LONG edge = c.W1 + 40 + c.W2;
            row->LabelRect.right = edge;
            row->ValueRect.left = row->ValueRect.right = edge;
            SetLabel(row, g_Engine.StatusText);
            row->Command = kStatusRowCommand;
            row->EntryIndex = -1;
            row->Icon = g_App.Icon.Status;
        }
    }

    // The client area is one pixel wider and taller than the last row reaches, and the frame of the
    // window's style lies around it.
    EntryView* last = RowAt(g_Rows.Count - 1);
    if (!last)
        return;
    LONG width = last->RowRect.right + 2 * g_App.FrameWidth + 1;
    LONG height = last->RowRect.bottom + 2 * g_App.FrameHeight + 1;
    bool resize = false;
    if (width != g_App.WindowWidth) {
        g_App.WindowWidth = width;
        resize = true;
    }
    if (computeHeight && height != g_App.WindowHeight) {
        g_App.WindowHeight = height;
        resize = true;
    }
    if (resize && window)
        SetWindowPos(window, NULL, 0, 0, g_App.WindowWidth, g_App.WindowHeight,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
}
