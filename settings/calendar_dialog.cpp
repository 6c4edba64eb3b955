// The calendar dialog of the once-timer page: one month as six weeks of day buttons beginning on
// Monday, an up-down moving through the months of the current year and the nine years after it,
// and the date helpers the timer dialog shares with it.
#include "settings/actions.h"
#include "settings/prop_state.h"
#include "common/text_builder.h"
#include "formats/orvanta1.h"
#include <commctrl.h>
#include <string.h>
#include <time.h>

void (WINAPI* SettingsLocalTime)(SYSTEMTIME* now) = GetLocalTime;

// Noon of the date, normalised by the C run-time (day 0 is the last day of the month before).
static struct tm NormalisedDate(int year, int month, int day)
{
    struct tm t = {};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = 12;
    t.tm_isdst = -1;
    mktime(&t);
    return t;
}

int DaysInMonth(int year, int month)
{
    return NormalisedDate(year, month + 1, 0).tm_mday;
}

int WeekdayOfDate(int year, int month, int day)
{
    int w = NormalisedDate(year, month, day).tm_wday;
    return w == 0 ? 7 : w;
}

DWORD PackTimerDate(int day, int month, int year, int weekday)
{
    return ((DWORD)day & 0xFF) | ((DWORD)month & 0xFF) << 8 | ((DWORD)year & 0xFFF) << 16 |
           ((DWORD)weekday & 0xF) << 28;
}

void FormatDateText(int day, int month, int year, char* buffer, int size)
{
    char dd[16] = "", yyyy[16] = "", name[64] = "";
    TextBuilder out = TextOver(dd, sizeof dd);
    PutNumber(&out, (unsigned long)day, 2);
    out = TextOver(yyyy, sizeof yyyy);
    PutNumber(&out, (unsigned long)year, 4);
    if (month >= 1 && month <= 12)
        LoadTableString(IDS_MONTH_BASE + month, name, sizeof name);
    const char* inserts[] = {dd, name, yyyy};
    FormatTableText(IDS_DATE_TEXT, buffer, size, inserts);
}

// The dialog's state: the selected date and the shown month's shape.
struct CalendarState {
    int Year, Month, Day;
    int BaseYear;
    int Length;        // days of the shown month
    int FirstColumn;   // column of its first day, 0 Monday ... 6 Sunday
};

static CalendarState s_cal;

static void FillGrid(HWND dialog)
{
    s_cal.Length = DaysInMonth(s_cal.Year, s_cal.Month);
    s_cal.FirstColumn = WeekdayOfDate(s_cal.Year, s_cal.Month, 1) - 1;
    if (s_cal.Day > s_cal.Length)
        s_cal.Day = s_cal.Length;
    if (s_cal.Day < 1)
        s_cal.Day = 1;
    for (int k = 0; k < CALENDAR_CELLS; k++) {
        HWND cell = GetDlgItem(dialog, CALENDAR_CELL_ID(k));
        int day = k - s_cal.FirstColumn + 1;
        SendMessageA(cell, BM_SETCHECK, BST_UNCHECKED, 0);
        if (day < 1 || day > s_cal.Length) {
            ShowWindow(cell, SW_HIDE);
            continue;
        }
        char label[12];
        PrintNumberToString((unsigned long)day, label, 0);
        SetWindowTextA(cell, label);
        ShowWindow(cell, SW_SHOWNA);
    }
    // A radio button is a tab stop while it is checked: the grid is one stop, on the chosen day,
    // and the arrow keys move within it.
    SendDlgItemMessageA(dialog, CALENDAR_CELL_ID(s_cal.FirstColumn + s_cal.Day - 1), BM_SETCHECK,
                        BST_CHECKED, 0);
    char header[128];
    FormatDateText(s_cal.Day, s_cal.Month, s_cal.Year, header, sizeof header);
    SetDlgItemTextA(dialog, IDC_CALENDAR_HEADER, header);
}

static int CellOfButton(int id)
{
    if (id >= CALENDAR_CELL_ID(0) && id <= CALENDAR_CELL_ID(6))
        return id - CALENDAR_CELL_ID(0);
    if (id >= CALENDAR_CELL_ID(7) && id <= CALENDAR_CELL_ID(CALENDAR_CELLS - 1))
        return id - CALENDAR_CELL_ID(7) + 7;
    return -1;
}

static void OnInit(HWND dialog)
{
    SYSTEMTIME now;
    SettingsLocalTime(&now);
    s_cal = CalendarState();
    s_cal.Year = s_cal.BaseYear = now.wYear;
    s_cal.Month = now.wMonth;
    s_cal.Day = now.wDay;
    CentreOver(dialog, GetWindow(dialog, GW_OWNER));
    HWND spin = GetDlgItem(dialog, IDC_CALENDAR_SPIN);
    SendMessageA(spin, UDM_SETRANGE32, 1, 120);
    SendMessageA(spin, UDM_SETPOS32, 0, s_cal.Month);
    // The month's header takes the focus and hands the arrow keys to the up-down.
    SendMessageA(spin, UDM_SETBUDDY, (WPARAM)GetDlgItem(dialog, IDC_CALENDAR_HEADER), 0);
    FillGrid(dialog);
}

// Position p of the up-down: month p mod 12 of base year + p div 12, month 0 being December of
// the year before.
static void OnSpin(HWND dialog, int position)
{
    s_cal.Month = position % 12;
    s_cal.Year = s_cal.BaseYear + position / 12;
    if (s_cal.Month == 0) {
        s_cal.Month = 12;
        s_cal.Year--;
    }
    FillGrid(dialog);
}

static INT_PTR CALLBACK CalendarProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        OnInit(dialog);
        // The focus starts on the chosen day, not on the month above it.
        SetFocus(GetDlgItem(dialog, CALENDAR_CELL_ID(s_cal.FirstColumn + s_cal.Day - 1)));
        return FALSE;
    case WM_VSCROLL: {
        int code = LOWORD(wParam);
        if ((HWND)lParam == GetDlgItem(dialog, IDC_CALENDAR_SPIN) &&
            (code == SB_THUMBPOSITION || code == SB_THUMBTRACK))
            OnSpin(dialog, (short)HIWORD(wParam));
        return TRUE;
    }
    case WM_COMMAND: {
        int id = LOWORD(wParam);
        if (id == IDOK) {
            // The weekday is the chosen date's, so that a weekly timer made from it fires on
            // that day.
            int weekday = WeekdayOfDate(s_cal.Year, s_cal.Month, s_cal.Day);
            EndDialog(dialog, (INT_PTR)PackTimerDate(s_cal.Day, s_cal.Month, s_cal.Year, weekday));
            return TRUE;
        }
        if (id == IDCANCEL) {
            EndDialog(dialog, 0);
            return TRUE;
        }
        int cell = CellOfButton(id);
        if (cell >= 0 && HIWORD(wParam) == BN_CLICKED) {
            int day = cell - s_cal.FirstColumn + 1;
            if (day >= 1 && day <= s_cal.Length) {
                s_cal.Day = day;
                FillGrid(dialog);
            }
            return TRUE;
        }
        return FALSE;
    }
    }
    (void)lParam;
    return FALSE;
}

DWORD RunCalendar(HWND owner)
{
    INT_PTR result = SettingsDialogBox(IDD_CALENDAR, owner, CalendarProc, 0);
    return result == -1 ? 0 : (DWORD)result;
}
