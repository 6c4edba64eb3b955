// Every text of the settings dialog fits its control at 96 DPI, in both languages: the labels,
// buttons, check boxes and radios of each page, sub-dialog and template, measured with the
// control's own font, the currency symbol fields with an eight-character symbol, and the cells of
// the timer list.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <string>
#include "frame_fixture.h"
#include "page_fixture.h"
#include "support/actions_modal.h"
#include "settings/actions.h"
#include "common/messages.h"
#include "tools/screenshot/screen_capture.h"

namespace {

std::string ClassOf(HWND w)
{
    char name[64] = "";
    GetClassNameA(w, name, sizeof name);
    return name;
}

// Room the control leaves for its text, or -1 when it shows none that can be cut.
int TextRoom(HWND c)
{
    RECT r;
    GetClientRect(c, &r);
    LONG style = GetWindowLongA(c, GWL_STYLE);
    std::string cls = ClassOf(c);
    if (lstrcmpiA(cls.c_str(), "Static") == 0) {
        DWORD kind = style & SS_TYPEMASK;
        return kind == SS_LEFT || kind == SS_RIGHT || kind == SS_CENTER || kind == SS_LEFTNOWORDWRAP ? r.right : -1;
    }
    if (lstrcmpiA(cls.c_str(), "Edit") == 0) {
        // A value the page writes is shown whole between the edit's margins.
        DWORD margins = (DWORD)SendMessageA(c, EM_GETMARGINS, 0, 0);
        return (style & ES_MULTILINE) ? -1 : r.right - LOWORD(margins) - HIWORD(margins);
    }
    if (lstrcmpiA(cls.c_str(), "Button") == 0) {
        if (style & (BS_ICON | BS_BITMAP))
            return -1;
        DWORD kind = style & BS_TYPEMASK;
        if (kind == BS_GROUPBOX)
            return r.right - 16;
        if ((kind == BS_AUTOCHECKBOX || kind == BS_CHECKBOX || kind == BS_AUTORADIOBUTTON || kind == BS_RADIOBUTTON) &&
            !(style & BS_PUSHLIKE))
            return r.right - GetSystemMetrics(SM_CXMENUCHECK) - 4;
        return r.right - 4;   // the push button's frame
    }
    return -1;
}

// The texts of `dialog`'s visible controls that do not fit, as "id 'text' needs N of M".
std::string CutTexts(HWND dialog)
{
    std::string cut;
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        int room = TextRoom(c);
        char text[512] = "";
        GetWindowTextA(c, text, sizeof text);
        if (room < 0 || !text[0] || !IsWindowVisible(c))
            continue;
        HDC dc = GetDC(c);
        HGDIOBJ old = SelectObject(dc, (HGDIOBJ)SendMessageA(c, WM_GETFONT, 0, 0));
        RECT need = {0, 0, room, 0};
        RECT client;
        GetClientRect(c, &client);
        LONG style = GetWindowLongA(c, GWL_STYLE);
        UINT prefix = (ClassOf(c) == "Static" && (style & SS_NOPREFIX)) ? DT_NOPREFIX : 0;
        DrawTextA(dc, text, -1, &need, DT_CALCRECT | DT_SINGLELINE | prefix);
        bool fits = need.right <= room;
        if (!fits && ClassOf(c) == "Static") {
            // A label of several lines wraps: it fits when its lines do.
            RECT wrap = {0, 0, room, 0};
            DrawTextA(dc, text, -1, &wrap, DT_CALCRECT | DT_WORDBREAK | prefix);
            fits = wrap.right <= room && wrap.bottom <= client.bottom;
        }
        SelectObject(dc, old);
        ReleaseDC(c, dc);
        if (!fits)
            cut += "id " + std::to_string(GetDlgCtrlID(c)) + " '" + text + "' needs " + std::to_string(need.right) +
                   " of " + std::to_string(room) + "\n";
    }
    return cut;
}

const char* Code(UiLanguage language)
{
    return language == LANGUAGE_RUSSIAN ? "ru" : "en";
}

// The screenshots' names: the English ones keep theirs.
std::string Suffix(UiLanguage language)
{
    return language == LANGUAGE_RUSSIAN ? "-ru" : "";
}

INT_PTR CALLBACK QuietProc(HWND, UINT message, WPARAM, LPARAM)
{
    return message == WM_INITDIALOG;
}

TimerRecord Timer(DWORD flags, DWORD date, DWORD time, DWORD tryMs, DWORD afterMs)
{
    TimerRecord t = {};
    t.TimerFlags = flags;
    t.TimerDate = date;
    t.TimerTime = time;
    t.TryToConnect = tryMs;
    t.DisconnectAfter = afterMs;
    return t;
}

}  // namespace

TEST(TextsFit, EveryPageWithAnEightCharacterSymbol)
{
    for (UiLanguage language : {LANGUAGE_ENGLISH, LANGUAGE_RUSSIAN}) {
        FrameFixture f;
        f.Speak(language);
        ConnectionEntry* e = f.Main.AddEntry("Office");
        memcpy(e->CurrencySymbol, "RUBLRUBL", 8);
        e->DayCounter = 3600000;
        e->DayRate = 277775;   // 999.99 an hour
        // A month's traffic of 100 GB each way (the widest digits) beside the time figures.
        f.Main.Lists(0).TrafficFigures.Received[TRAFFIC_SHOWN_MONTH] = 99999999999ull;
        f.Main.Lists(0).TrafficFigures.Sent[TRAFFIC_SHOWN_MONTH] = 88888888888ull;
        ASSERT_NE(nullptr, f.Open(false, true));
        EXPECT_EQ("", CutTexts(f.Frame)) << "the frame, " << Code(language);
        for (int tab = 0; tab < 5; tab++) {
            f.ChooseTab(tab);
            f.Pump();
            EXPECT_EQ("", CutTexts(g_Prop.CurrentPage)) << "tab " << tab << ", " << Code(language);
            if (tab == 2 || tab == 3) {
                RedrawWindow(f.Frame, NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
                std::string shot = ArtifactFolder() + "\\settings-" + (tab == 2 ? "rates" : "stats") +
                                   Suffix(language) + "-eight-character-symbol.bmp";
                EXPECT_TRUE(CaptureWindow(f.Frame, shot)) << shot;
            }
        }
    }
}

TEST(TextsFit, EveryDialogTemplate)
{
    for (UiLanguage language : {LANGUAGE_ENGLISH, LANGUAGE_RUSSIAN}) {
        PageFixture f;
        f.Language = language;
        f.Main.AddEntry("Office");
        f.Open(ActionsPage, 0);
        for (int id : {IDD_APP_DIALOG, IDD_TIMER_DIALOG, IDD_TIMER_DAILY, IDD_TIMER_WEEKLY, IDD_TIMER_MONTHLY,
                       IDD_TIMER_HOURLY, IDD_TIMER_PERIODIC, IDD_TIMER_ONCE, IDD_CALENDAR, 134, 160}) {
            HWND d = CreateSettingsDialog(id, f.Frame, QuietProc, 0);
            ASSERT_TRUE(d != NULL) << id << ", " << Code(language);
            if (id == IDD_CALENDAR) {
                char header[128];
                FormatDateText(30, 9, 2027, header, sizeof header);   // the longest month
                SetDlgItemTextA(d, IDC_CALENDAR_HEADER, header);
                RECT r;
                GetClientRect(GetDlgItem(d, IDC_CALENDAR_HEADER), &r);
                HDC dc = GetDC(d);
                HGDIOBJ old = SelectObject(dc, (HGDIOBJ)SendMessageA(d, WM_GETFONT, 0, 0));
                SIZE size;
                GetTextExtentPoint32A(dc, header, lstrlenA(header), &size);
                SelectObject(dc, old);
                ReleaseDC(d, dc);
                EXPECT_LE(size.cx, r.right) << header << ", " << Code(language);
            }
            EXPECT_EQ("", CutTexts(d)) << "dialog " << id << ", " << Code(language);
            DestroyWindow(d);
        }
    }
}

// The timer list in both languages: each setting and action whole in its column (the list scrolls
// sideways), and each column at least as wide as its header's text.
TEST(TextsFit, TheTimerListsCells)
{
    for (UiLanguage language : {LANGUAGE_ENGLISH, LANGUAGE_RUSSIAN}) {
        PageFixture f;
        f.Language = language;
        f.Main.AddEntry("Office");
        f.Main.Lists(0).Timers = {
            Timer(TF_ONCE | TF_CONNECT, PackTimerDate(25, 9, 2027, 6), 10 * 3600000, 5 * 60000, 90 * 60000),
            Timer(TF_MONTHLY, PackTimerDate(15, 0, 0, 0), 8 * 3600000, 0, 0),
            Timer(TF_HOURLY | TF_CONNECT, 0, 45 * 60000, 0, 0),
            Timer(TF_DAILY | TF_CONNECT, 0, 7 * 3600000, 0, 0),
            Timer(TF_WEEKLY, 3u << 28, 6 * 3600000, 0, 0),
        };
        f.Main.Lists(0).Timers[3].WeekdayMask = 0x01 | 0x04 | 0x10;
        f.Open(ActionsPage, 0);
        ClickIn(f.Page, IDC_TIMERS_RADIO);
        HWND list = f.Item(IDC_ACTIONS_LIST);
        int rows = (int)SendMessageA(list, LVM_GETITEMCOUNT, 0, 0);
        ASSERT_EQ(5, rows) << Code(language);
        for (int row = -1; row < rows; row++)
            for (int column = 0; column < 2; column++) {
                char text[256] = "";
                if (row < 0) {
                    LVCOLUMNA header = {};
                    header.mask = LVCF_TEXT;
                    header.pszText = text;
                    header.cchTextMax = sizeof text;
                    SendMessageA(list, LVM_GETCOLUMNA, column, (LPARAM)&header);
                } else {
                    LVITEMA item = {};
                    item.iSubItem = column;
                    item.pszText = text;
                    item.cchTextMax = sizeof text;
                    SendMessageA(list, LVM_GETITEMTEXTA, row, (LPARAM)&item);
                }
                int needed = (int)SendMessageA(list, LVM_GETSTRINGWIDTHA, 0, (LPARAM)text) + 12;
                int width = (int)SendMessageA(list, LVM_GETCOLUMNWIDTH, column, 0);
                EXPECT_LE(needed, width) << Code(language) << " " << row << ", " << column << ": " << text;
            }
    }
}
