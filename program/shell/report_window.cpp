// The usage report window: a row of controls (connection, this or the previous month, the three
// exports) over the chart, which is drawn into a memory bitmap and copied in one piece, so a
// resize or a repaint never flickers. The figures are read from the store when the window opens
// and whenever the choice or the connection list changes. The controls take the keyboard as a
// dialog's do (the program's message loop passes the window's messages through
// ReportDialogMessage); the Save dialog starts in the folder of the last export, else in the
// user's documents.
#include "program/shell/report_window.h"
#include "program/shell/report_chart.h"
#include "program/shell/report_export.h"
#include "program/shell/usage_report.h"
#include "program/shell/app.h"
#include "program/engine/limit_watch.h"
#include "program/engine/traffic_watch.h"
#include "program/store/lists.h"
#include "formats/orvanta1.h"
#include "common/system_library.h"
#include "common/language.h"
#include <commdlg.h>
#include <shlobj.h>
#include <string.h>

// Runs a single report window whose whole state lies in s_report. A new choice of connection or
// month goes through Refresh: LoadFigures rebuilds the month, title and note from the store, and
// the chart area is marked for repainting. Paint, ExportDays and ExportChart use those kept
// figures, while ExportSessions reads the logs again. OpenReportWindow has to set the DPI before
// anything is measured and the window handle before controls are created. WM_DESTROY clears that
// handle, which makes the next opening build a new window.
#define REPORT_CLASS "OrvantaUsageReport"

struct ReportState {
    HWND       Window;
    HFONT      Font;
    int        Dpi;
    LONG       Connection;   // -1: all
    char       Chosen[257];  // its name, so that the choice follows it through list changes
    HWND       Focus;        // the control that had the focus when the window was left
    char       Folder[MAX_PATH];   // of the last export, empty before the first
    BOOL       Previous;     // the month before the current one
    UsageMonth Month;
    DWORD      Today;        // the day marked, 0 for none
    char       Title[400];
    char       Note[400];
};

static ReportState s_report;

// Null when no report is open, as WM_DESTROY resets it.
HWND ReportWindow() { return s_report.Window; }

// Gives 0 until OpenReportWindow has stored the DPI.
static int Px(int v) { return MulDiv(v, s_report.Dpi, 96); }

// A list of connection `index` from the store (read by `read` in records of `size` bytes), on the
// process heap; null when it is empty.
static void* ReadStoredList(LONG index, DWORD (*read)(LONG, void*), DWORD size, DWORD* count)
{
    *count = 0;
    DWORD need = read(index, NULL);
    if (need < size)
        return NULL;
    void* records = HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, need);
    if (!records)
        return NULL;
    *(DWORD*)records = need;
    if (read(index, records) != 1) {
        HeapFree(GetProcessHeap(), 0, records);
        return NULL;
    }
    *count = need / size;
    return records;
}

// The session log of connection `index`.
static LogRecord* ReadLog(LONG index, DWORD* count)
{
    return (LogRecord*)ReadStoredList(index, ReadLogRecords, sizeof(LogRecord), count);
}

// The calls' traffic beside that log; null also when the service counts no traffic.
static SessionTraffic* ReadTraffic(LONG index, DWORD* count)
{
    *count = 0;
    if (!TrafficCounted())
        return NULL;
    return (SessionTraffic*)ReadStoredList(index, ReadLogTraffic, sizeof(SessionTraffic), count);
}

static bool Shown(LONG index)
{
    return s_report.Connection < 0 || s_report.Connection == index;
}

// The decrement happens only for the previous month: January goes from 1 to 0 and becomes 12 of
// the year before.
static void ShownMonth(DWORD* year, DWORD* month)
{
    *year = g_Options.CurrentYear;
    *month = g_Options.CurrentMonth;
    if (s_report.Previous && --*month == 0) {
        *month = 12;
        --*year;
    }
}

// The month budget of connection `index`, 0 for none.
static ULONGLONG MonthBudgetOf(LONG index)
{
    EntryLimits limits;
    return GetEntryLimits(index, &limits) ? limits.MonthBudget : 0;
}

// The choice of connection `index` (-1: all), kept by its name.
static void Choose(LONG index)
{
    ConnectionEntry* e = index >= 0 ? EntryAt(index) : NULL;
    s_report.Connection = e ? index : -1;
    lstrcpynA(s_report.Chosen, e ? e->EntryName : "", sizeof s_report.Chosen);
}

// "12.04.2024 10:00" of a log record's hang-up.
static void RecordMoment(DWORD logDate, DWORD logTime, char* text)
{
    DWORD minutes = logTime % 86400000u / 60000;
    wsprintfA(text, "%02lu.%02lu.%04lu %02lu:%02lu", logDate & 0xFF, logDate >> 8 & 0xFF, logDate >> 16,
              minutes / 60, minutes % 60);
}

// The note's sentences on the records left out of the bars, after what `note` holds.
static void NoteLeftOut(const UsageMonth& m, char* note, int size)
{
    struct LeftOut { DWORD Count, Date, Time; int Text; } kinds[] = {
        {m.Future, m.FutureDate, m.FutureTime, TXT_REPORT_FUTURE},
        {m.Overlapping, m.OverlapDate, m.OverlapTime, TXT_REPORT_OVERLAPPING},
    };
    for (const LeftOut& k : kinds) {
        if (!k.Count)
            continue;
        char when[32], count[16], sentence[320];
        RecordMoment(k.Date, k.Time, when);
        wsprintfA(count, "%lu", k.Count);
        const char* inserts[] = {count, when};
        if (*note)
            lstrcpyA(sentence, " ");
        else
            sentence[0] = 0;
        int at = lstrlenA(sentence);
        FormatText(k.Text, inserts, 2, sentence + at, sizeof sentence - at);
        if (lstrlenA(note) + lstrlenA(sentence) < size)
            lstrcatA(note, sentence);
    }
}

static void LoadFigures()
{
    // The connection list may have changed since the choice was made.
    if (s_report.Connection >= EntryCount())
        Choose(-1);
    DWORD year, month;
    ShownMonth(&year, &month);
    UsageMonth& m = s_report.Month;
    StartUsageMonth(&m, year, month);
    m.Traffic = TrafficCounted();
    s_report.Today = s_report.Previous ? 0 : g_Options.CurrentDay;
    LONG logOff = -1;
    DWORD offCount = 0;
    SYSTEMTIME now;
    GetLocalTime(&now);
    bool symbolTaken = false;
    for (LONG i = 0; i < EntryCount(); i++) {
        ConnectionEntry* e = EntryAt(i);
        if (!e || !Shown(i))
            continue;
        if (!symbolTaken) {
            memcpy(m.Symbol, e->CurrencySymbol, 8);
            m.Symbol[8] = 0;
            symbolTaken = true;
        }
        if (e->LogRecords != 1) {
            m.LogOff = TRUE;
            logOff = i;
            offCount++;
        }
        if (s_report.Previous) {
            PrevMonthStat prev;
            if (ReadPrevMonth(i, &prev))
                m.CounterTime += (ULONGLONG)prev.PrevDayCounter + prev.PrevNightCounter + prev.PrevWeekendCounter;
        } else {
            m.CounterTime += (ULONGLONG)e->DayCounter + e->NightCounter + e->WeekendCounter;
        }
        m.Budget += MonthBudgetOf(i);
        PeriodRules rules = PeriodRulesOf(e);
        DWORD count;
        LogRecord* records = ReadLog(i, &count);
        AddLogToMonth(&m, records, count, &rules, &now);
        DWORD trafficCount;
        SessionTraffic* traffic = ReadTraffic(i, &trafficCount);
        if (traffic) {
            // The calls' traffic, priced at the connection's traffic prices into the days' costs.
            DWORD kept = KeepSessionsOfMonth(&m, records, count, &now);
            TrafficLimits prices = {sizeof prices, 0, 0, 0, 0, 0};
            BOOL priced = GetTrafficLimits(i, &prices);
            AddTrafficToMonth(&m, records, kept, traffic, trafficCount, priced ? &prices : NULL);
            HeapFree(GetProcessHeap(), 0, traffic);
        }
        if (records)
            HeapFree(GetProcessHeap(), 0, records);
    }
    char total[32], cost[32];
    PrintReportTime(m.LoggedTime, total);
    PrintReportCost(CumulativeCost(&m, m.DayCount), cost);
    ConnectionEntry* chosen = s_report.Connection < 0 ? NULL : EntryAt(s_report.Connection);
    const char* who = chosen ? chosen->EntryName : Text(TXT_REPORT_ALL_TITLE);
    char yearText[16];
    wsprintfA(yearText, "%lu", year);
    const char* title[] = {who, Text(TXT_MONTH_JANUARY + (int)((month - 1) % 12)), yearText, total, cost, m.Symbol};
    FormatText(TXT_REPORT_TITLE, title, 6, s_report.Title, sizeof s_report.Title);
    s_report.Note[0] = 0;
    if (m.LogOff) {
        if (offCount == 1) {
            const char* name[] = {EntryAt(logOff)->EntryName};
            FormatText(TXT_REPORT_LOG_OFF_ONE, name, 1, s_report.Note, sizeof s_report.Note);
        } else {
            lstrcpynA(s_report.Note, Text(TXT_REPORT_LOG_OFF_SOME), sizeof s_report.Note);
        }
    } else if (m.LoggedTime + 60000 < m.CounterTime) {
        char counted[32];
        PrintReportTime(m.CounterTime, counted);
        const char* times[] = {total, counted};
        FormatText(TXT_REPORT_NOT_LOGGED, times, 2, s_report.Note, sizeof s_report.Note);
    }
    NoteLeftOut(m, s_report.Note, sizeof s_report.Note);
}

// The client area below the 32-pixel strip of controls. Painting, invalidating and the exported
// image's size all use it, so they stay in agreement.
static void ChartArea(RECT* area)
{
    GetClientRect(s_report.Window, area);
    area->top += Px(32);
}

// The strip of controls is left out, and no erasing is asked for because Paint redraws the whole
// area.
static void Refresh()
{
    LoadFigures();
    RECT area;
    ChartArea(&area);
    InvalidateRect(s_report.Window, &area, FALSE);
}

// The common dialog library is loaded at the first Save dialog, not at start: loading it with
// the program cost every start about 30 ms under Wine, and most runs never export.
typedef BOOL (WINAPI* SaveFileNameFn)(OPENFILENAMEA*);

// The function's address is kept after the first success and looked up again after a failure. A
// failed lookup returns FALSE, which AskPath treats like a cancelled dialog.
static BOOL AskSaveFileName(OPENFILENAMEA* ofn)
{
    static SaveFileNameFn ask;
    if (!ask)
        ask = (SaveFileNameFn)(void*)LoadSystemFunction("comdlg32.dll", "GetSaveFileNameA");
    return ask ? ask(ofn) : FALSE;
}

typedef HRESULT (WINAPI* FolderPathFn)(HWND, int, HANDLE, DWORD, LPSTR);

// The folder the Save dialog starts in: the last export's while it exists, else the user's
// documents (the working folder may well be the program's own, not writable for a user).
static void StartFolder(char* folder)
{
    DWORD attributes = s_report.Folder[0] ? GetFileAttributesA(s_report.Folder) : INVALID_FILE_ATTRIBUTES;
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        lstrcpynA(folder, s_report.Folder, MAX_PATH);
        return;
    }
    folder[0] = 0;
    FolderPathFn path = (FolderPathFn)(void*)LoadSystemFunction("shell32.dll", "SHGetFolderPathA");
    if (!path || path(NULL, CSIDL_PERSONAL, NULL, 0, folder) != S_OK)
        folder[0] = 0;
}

// Keeps the folder of a path the Save dialog chose.
static void KeepFolder(const char* path)
{
    const char* slash = strrchr(path, '\\');
    if (!slash || slash - path >= MAX_PATH)
        return;
    lstrcpynA(s_report.Folder, path, (int)(slash - path) + 1);
    if (s_report.Folder[1] == ':' && !s_report.Folder[2])
        lstrcatA(s_report.Folder, "\\");   // a drive's root
}

// The common Save dialog; 1 with the chosen path.
static int AskPath(const char* filter, const char* extension, char* path, DWORD* filterIndex)
{
    char folder[MAX_PATH];
    StartFolder(folder);
    OPENFILENAMEA ofn = {};
    ofn.lpstrInitialDir = folder[0] ? folder : NULL;
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = s_report.Window;
    ofn.lpstrFilter = filter;
    ofn.lpstrFile = path;
    ofn.nMaxFile = MAX_PATH;
    ofn.lpstrDefExt = extension;
    ofn.lpstrTitle = REPORT_SAVE_TITLE;
    ofn.nFilterIndex = filterIndex ? *filterIndex : 1;
    ofn.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    if (!AskSaveFileName(&ofn))
        return 0;
    KeepFolder(path);
    if (filterIndex)
        *filterIndex = ofn.nFilterIndex;
    return 1;
}

// `length` leaves out the terminator. The error box is shown here, and the text still belongs to
// the caller.
static void SaveText(const char* text, DWORD length, const char* path)
{
    DWORD error = WriteWholeFile(path, text, length);
    if (error != ERROR_SUCCESS)
        ShowWriteError(s_report.Window, path, error);
}

static void ExportSessions()
{
    char path[MAX_PATH] = "sessions.csv";
    if (!AskPath("CSV (*.csv)\0*.csv\0", "csv", path, NULL))
        return;
    // The sessions the chart counts for the connections shown, each connection's after the
    // other's: those with time in the month, neither after the present nor over another.
    SYSTEMTIME now;
    GetLocalTime(&now);
    BOOL withTraffic = TrafficCounted();
    DWORD length = SessionsCsv("", NULL, 0, NULL, 0, withTraffic);
    DWORD header = length;
    char* text = NULL;
    for (int pass = 0; pass < 2; pass++) {
        DWORD at = 0;
        for (LONG i = 0; i < EntryCount(); i++) {
            if (!Shown(i))
                continue;
            DWORD count;
            LogRecord* records = ReadLog(i, &count);
            count = KeepSessionsOfMonth(&s_report.Month, records, count, &now);
            DWORD trafficCount;
            SessionTraffic* traffic = ReadTraffic(i, &trafficCount);
            DWORD rows = SessionsCsv(EntryAt(i)->EntryName, records, count, NULL, 0, withTraffic, traffic,
                                     trafficCount) - header;
            if (pass == 1 && rows) {
                char* one = (char*)HeapAlloc(GetProcessHeap(), 0, rows + header + 1);
                if (one) {
                    SessionsCsv(EntryAt(i)->EntryName, records, count, one, rows + header + 1, withTraffic, traffic,
                                trafficCount);
                    memcpy(text + header + at, one + header, rows);
                    HeapFree(GetProcessHeap(), 0, one);
                }
            }
            at += rows;
            if (traffic)
                HeapFree(GetProcessHeap(), 0, traffic);
            if (records)
                HeapFree(GetProcessHeap(), 0, records);
        }
        if (pass == 0) {
            length = header + at;
            text = (char*)HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, length + 1);
            if (!text) {
                ShowWriteError(s_report.Window, path, ERROR_NOT_ENOUGH_MEMORY);
                return;
            }
            SessionsCsv("", NULL, 0, text, header + 1, withTraffic);
        }
    }
    SaveText(text, length, path);
    HeapFree(GetProcessHeap(), 0, text);
}

// Writes the figures already on display, so the file matches the chart. DaysCsv is called once to
// measure and once to fill, with one byte more for the terminator.
static void ExportDays()
{
    char path[MAX_PATH] = "days.csv";
    if (!AskPath("CSV (*.csv)\0*.csv\0", "csv", path, NULL))
        return;
    DWORD length = DaysCsv(&s_report.Month, NULL, 0);
    char* text = (char*)HeapAlloc(GetProcessHeap(), 0, length + 1);
    if (!text) {
        ShowWriteError(s_report.Window, path, ERROR_NOT_ENOUGH_MEMORY);
        return;
    }
    DaysCsv(&s_report.Month, text, length + 1);
    SaveText(text, length, path);
    HeapFree(GetProcessHeap(), 0, text);
}

static void ExportChart()
{
    char path[MAX_PATH] = "usage.png";
    DWORD kind = 1;
    if (!AskPath("PNG (*.png)\0*.png\0BMP (*.bmp)\0*.bmp\0", "png", path, &kind))
        return;
    const char* dot = strrchr(path, '.');
    // The extension outweighs the chosen filter: "usage.BMP" becomes a BMP even under the PNG
    // filter, and another extension gives PNG. The filter decides only when the path has no dot.
    int png = dot ? lstrcmpiA(dot, ".bmp") != 0 : kind != 2;
    RECT area;
    ChartArea(&area);
    // The image takes the chart's present size and DPI, so enlarging the window enlarges the
    // export.
    DWORD error = SaveChartImage(path, png, area.right - area.left, area.bottom - area.top, s_report.Dpi,
                                 &s_report.Month, s_report.Today, s_report.Title, s_report.Note);
    if (error != ERROR_SUCCESS)
        ShowWriteError(s_report.Window, path, error);
}

// The size of 10 x 10 is provisional until PlaceControls runs. For a child window the menu
// argument carries the id by which GetDlgItem later finds it.
static HWND Control(const char* cls, const char* text, DWORD style, int id)
{
    HWND w = CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 10, 10, s_report.Window,
                             (HMENU)(INT_PTR)id, g_App.Instance, NULL);
    SendMessageA(w, WM_SETFONT, (WPARAM)s_report.Font, FALSE);
    return w;
}

// The connection list: all connections, then each by its name.
static void FillConnections()
{
    HWND list = GetDlgItem(s_report.Window, ID_CONNECTION);
    SendMessageA(list, CB_RESETCONTENT, 0, 0);
    SendMessageA(list, CB_ADDSTRING, 0, (LPARAM)Text(TXT_REPORT_ALL_ITEM));
    for (LONG i = 0; i < EntryCount(); i++)
        if (ConnectionEntry* e = EntryAt(i))
            SendMessageA(list, CB_ADDSTRING, 0, (LPARAM)e->EntryName);
}

static void CreateControls()
{
    Control("COMBOBOX", "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, ID_CONNECTION);
    FillConnections();
    Control("BUTTON", Text(TXT_REPORT_THIS_MONTH), BS_AUTORADIOBUTTON | BS_PUSHLIKE | WS_GROUP | WS_TABSTOP, ID_THIS_MONTH);
    Control("BUTTON", Text(TXT_REPORT_PREV_MONTH), BS_AUTORADIOBUTTON | BS_PUSHLIKE, ID_PREV_MONTH);
    Control("BUTTON", Text(TXT_REPORT_SESSIONS), BS_PUSHBUTTON | WS_GROUP | WS_TABSTOP, ID_SESSIONS);
    Control("BUTTON", Text(TXT_REPORT_DAYS), BS_PUSHBUTTON | WS_TABSTOP, ID_DAYS);
    Control("BUTTON", Text(TXT_REPORT_CHART), BS_PUSHBUTTON | WS_TABSTOP, ID_CHART);
}

// Setting the selection by message sends no CBN_SELCHANGE, so nothing is reloaded here;
// OpenReportWindow loads the figures itself. Item 0 stands for connection -1.
static void ShowChoice()
{
    HWND w = s_report.Window;
    SendDlgItemMessageA(w, ID_CONNECTION, CB_SETCURSEL, (WPARAM)(s_report.Connection + 1), 0);
    CheckRadioButton(w, ID_THIS_MONTH, ID_PREV_MONTH, s_report.Previous ? ID_PREV_MONTH : ID_THIS_MONTH);
}

static void PlaceControls()
{
    struct Place { int Id, Width; } places[] = {
        {ID_CONNECTION, 150}, {ID_THIS_MONTH, 90}, {ID_PREV_MONTH, 110},
        {ID_SESSIONS, 100}, {ID_DAYS, 86}, {ID_CHART, 70},
    };
    // A button is at least as wide as its text in either language needs.
    HDC dc = GetDC(s_report.Window);
    HGDIOBJ old = SelectObject(dc, s_report.Font);
    int x = Px(6);
    for (const Place& p : places) {
        HWND control = GetDlgItem(s_report.Window, p.Id);
        int width = Px(p.Width);
        if (p.Id != ID_CONNECTION) {
            char text[64];
            SIZE extent = {};
            GetTextExtentPoint32A(dc, text, GetWindowTextA(control, text, sizeof text), &extent);
            if (extent.cx + Px(16) > width)
                width = extent.cx + Px(16);
        }
        int height = p.Id == ID_CONNECTION ? Px(200) : Px(24);
        MoveWindow(control, x, Px(4), width, height, TRUE);
        x += width + Px(p.Id == ID_CONNECTION || p.Id == ID_PREV_MONTH ? 12 : 4);
    }
    SelectObject(dc, old);
    ReleaseDC(s_report.Window, dc);
}

static void Paint()
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(s_report.Window, &ps);
    RECT client;
    GetClientRect(s_report.Window, &client);
    RECT top = client;
    top.bottom = client.top + Px(32);
    FillRect(dc, &top, GetSysColorBrush(COLOR_BTNFACE));
    RECT area;
    ChartArea(&area);
    int w = area.right - area.left, h = area.bottom - area.top;
    // A minimized window leaves no area, and a bitmap of no size cannot be drawn on.
    if (w > 0 && h > 0) {
        HDC memory = CreateCompatibleDC(dc);
        // Made to match `dc` and not `memory`: a new memory device context holds a monochrome
        // bitmap, and the chart would lose its colours.
        HBITMAP bitmap = CreateCompatibleBitmap(dc, w, h);
        HGDIOBJ old = SelectObject(memory, bitmap);
        RECT local = {0, 0, w, h};
        DrawUsageChart(memory, &local, &s_report.Month, s_report.Dpi, s_report.Today, s_report.Title,
                       s_report.Note);
        BitBlt(dc, area.left, area.top, w, h, memory, 0, 0, SRCCOPY);
        // The bitmap must be out of the device context before it is deleted.
        SelectObject(memory, old);
        DeleteObject(bitmap);
        DeleteDC(memory);
    }
    EndPaint(s_report.Window, &ps);
}

static LRESULT CALLBACK ReportProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_ERASEBKGND:
        return 1;   // Paint covers everything
    case WM_PAINT:
        Paint();
        return 0;
    case WM_SIZE:
        PlaceControls();
        InvalidateRect(window, NULL, FALSE);
        return 0;
    case WM_GETMINMAXINFO: {
        MINMAXINFO* info = (MINMAXINFO*)lParam;
        info->ptMinTrackSize.x = Px(360);
        info->ptMinTrackSize.y = Px(240);
        return 0;
    }
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case ID_CONNECTION:
            if (HIWORD(wParam) == CBN_SELCHANGE) {
                Choose((LONG)SendDlgItemMessageA(window, ID_CONNECTION, CB_GETCURSEL, 0, 0) - 1);
                Refresh();
            }
            return 0;
        case ID_THIS_MONTH:
        case ID_PREV_MONTH:
            if (HIWORD(wParam) == BN_CLICKED) {
                s_report.Previous = LOWORD(wParam) == ID_PREV_MONTH;
                // The caption names the month shown, as the title over the chart does.
                SetWindowTextA(window, Text(s_report.Previous ? TXT_REPORT_CAPTION_PREV : TXT_REPORT_CAPTION));
                Refresh();
            }
            return 0;
        case ID_SESSIONS: ExportSessions(); return 0;
        case ID_DAYS: ExportDays(); return 0;
        case ID_CHART: ExportChart(); return 0;
        case IDCANCEL: DestroyWindow(window); return 0;   // Esc
        }
        break;
    case WM_ACTIVATE:
        // The focus goes back to the control that had it, as in a dialog.
        if (LOWORD(wParam) == WA_INACTIVE) {
            HWND focus = GetFocus();
            if (focus && IsChild(window, focus))
                s_report.Focus = focus;
        } else if (!HIWORD(wParam)) {
            SetFocus(s_report.Focus && IsChild(window, s_report.Focus) ? s_report.Focus
                                                                       : GetDlgItem(window, ID_CONNECTION));
        }
        return 0;
    case WM_NEXTDLGCTL: {
        // Tab and Shift+Tab from the dialog keys: the next or previous control with a tab stop.
        HWND next = lParam ? (HWND)wParam : GetNextDlgTabItem(window, GetFocus(), wParam != 0);
        if (next)
            SetFocus(next);
        return 0;
    }
    case WM_DESTROY:
        if (s_report.Font)
            DeleteObject(s_report.Font);
        s_report.Font = NULL;
        s_report.Window = NULL;
        s_report.Focus = NULL;
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

int OpenReportWindow(LONG index)
{
    if (index < -1 || index >= EntryCount())
        index = -1;
    if (s_report.Window) {
        Choose(index);
        ShowChoice();
        Refresh();
        ShowWindow(s_report.Window, SW_SHOWNORMAL);
        SetForegroundWindow(s_report.Window);
        return 1;
    }
    static bool registered;
    if (!registered) {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = ReportProc;
        wc.hInstance = g_App.Instance ? g_App.Instance : GetModuleHandleA(NULL);
        wc.hCursor = LoadCursor(NULL, IDC_ARROW);
        wc.hIcon = g_App.Icon.Connected;
        wc.lpszClassName = REPORT_CLASS;
        registered = RegisterClassA(&wc) != 0;
        if (!registered)
            return 0;
    }
    HDC screen = GetDC(NULL);
    s_report.Dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen)
        ReleaseDC(NULL, screen);
    if (s_report.Dpi <= 0)
        s_report.Dpi = 96;
    Choose(index);
    s_report.Previous = FALSE;
    s_report.Font = CreateFontA(-MulDiv(9, s_report.Dpi, 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, TextCharset(),
                                OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                DEFAULT_PITCH | FF_SWISS, "Arial");
    LoadFigures();
    HWND w = CreateWindowExA(0, REPORT_CLASS, Text(TXT_REPORT_CAPTION), WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                             CW_USEDEFAULT, CW_USEDEFAULT, Px(760), Px(460), NULL, NULL,
                             g_App.Instance ? g_App.Instance : GetModuleHandleA(NULL), NULL);
    if (!w)
        return 0;
    s_report.Window = w;
    CreateControls();
    ShowChoice();
    PlaceControls();
    ShowWindow(w, SW_SHOWNORMAL);
    UpdateWindow(w);
    SetForegroundWindow(w);
    return 1;
}

void ReportEntriesChanged()
{
    if (!s_report.Window)
        return;
    LONG found = -1;
    for (LONG i = 0; s_report.Chosen[0] && i < EntryCount(); i++)
        if (ConnectionEntry* e = EntryAt(i))
            if (lstrcmpA(e->EntryName, s_report.Chosen) == 0)
                found = i;
    Choose(found);
    FillConnections();
    ShowChoice();
    Refresh();
}

BOOL ReportDialogMessage(MSG* message)
{
    return s_report.Window && IsDialogMessageA(s_report.Window, message);
}

// DestroyWindow delivers WM_DESTROY before it returns, so the handle is null afterwards and a
// second call does nothing.
void CloseReportWindow()
{
    if (s_report.Window)
        DestroyWindow(s_report.Window);
}
