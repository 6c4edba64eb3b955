// The report window itself: an export through the common Save dialog writes the file the
// functions of usage_report.h make, and a file that cannot be written gives a message with the
// system's reason and leaves nothing behind. The dialogs are answered from inside their loops.
#include <gtest/gtest.h>
#include <windows.h>
#include <commdlg.h>
#include <dlgs.h>
#include <string>
#include <vector>
#include "support/actions_modal.h"
#include "support/real_input.h"
#include "support/registry_sandbox.h"
#include "support/scratch_folder.h"
#include "tools/screenshot/screen_capture.h"
#include "window_fixture.h"
#include "program/engine/limit_watch.h"
#include "program/engine/view.h"
#include "program/shell/report_chart.h"
#include "program/shell/report_window.h"
#include "program/shell/shell_view.h"
#include "program/shell/startup.h"
#include "program/shell/usage_report.h"
#include "program/store/registry.h"
#include "program/store/lists.h"
#include "program/engine/ras_api.h"
#include "program/engine/texts.h"
#include "program/engine/text_numbers.h"

namespace {

// Types `path` into the Save dialog and chooses Save.
ModalScript::Step SaveAs(const std::string& path)
{
    return [path](HWND save) {
        SetDlgItemTextA(save, GetDlgItem(save, edt1) ? edt1 : cmb13, path.c_str());
        PostMessageA(save, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)GetDlgItem(save, IDOK));
    };
}

std::string FileText(const std::string& path)
{
    HANDLE f = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    if (f == INVALID_HANDLE_VALUE)
        return "<none>";
    std::string text(1 << 16, 0);
    DWORD got = 0;
    ReadFile(f, &text[0], (DWORD)text.size(), &got, NULL);
    CloseHandle(f);
    text.resize(got);
    return text;
}

class ReportWindowTest : public WindowTest {
protected:
    void TearDown() override
    {
        CloseReportWindow();
        WindowTest::TearDown();
    }
};

// Dispatches this thread's messages for `ms` as the program's message loop does, the dialog keys
// of its modeless windows first; stops early once `done` holds.
void PumpAsTheProgram(DWORD ms, const std::function<bool()>& done = nullptr)
{
    DWORD until = GetTickCount() + ms;
    MSG msg;
    do {
        while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
            if (PassToDialogs(&msg))
                continue;
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        if (done && done())
            return;
        Sleep(5);
    } while ((LONG)(GetTickCount() - until) < 0);
}

// Presses `vk` (with Shift when asked) and lets the program take it.
void Press(WORD vk, bool shift = false)
{
    real_input::Key(vk, false, shift);
    PumpAsTheProgram(150);
}

std::vector<std::string> ConnectionItems(HWND report)
{
    std::vector<std::string> items;
    HWND list = GetDlgItem(report, ID_CONNECTION);
    LRESULT n = SendMessageA(list, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; i++) {
        char text[300] = "";
        SendMessageA(list, CB_GETLBTEXT, (WPARAM)i, (LPARAM)text);
        items.push_back(text);
    }
    return items;
}

std::string ChosenItem(HWND report)
{
    LRESULT k = SendDlgItemMessageA(report, ID_CONNECTION, CB_GETCURSEL, 0, 0);
    std::vector<std::string> items = ConnectionItems(report);
    return k >= 0 && k < (LRESULT)items.size() ? items[k] : "<none>";
}

// Real keys: the focus starts on the connection list, Tab and Shift+Tab walk the controls (into
// the month's pair at its checked button), arrows move within a group, the focus comes back to
// where it was when the window is activated again, and Esc closes the window.
TEST_F(ReportWindowTest, KeyboardWalksTheControlsAndEscCloses)
{
    ResetConnections({"Home", "Work"});
    ASSERT_EQ(1, OpenReportWindow(-1));
    HWND report = ReportWindow();
    SetForegroundWindow(report);
    PumpAsTheProgram(300);
    ASSERT_EQ(report, GetForegroundWindow());
    EXPECT_EQ(GetDlgItem(report, ID_CONNECTION), GetFocus());
    Press(VK_DOWN);
    EXPECT_EQ("Home", ChosenItem(report));
    Press(VK_TAB);
    EXPECT_EQ(GetDlgItem(report, ID_THIS_MONTH), GetFocus());
    Press(VK_RIGHT);
    EXPECT_EQ(GetDlgItem(report, ID_PREV_MONTH), GetFocus());
    EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(report, ID_PREV_MONTH));
    EXPECT_EQ(BST_UNCHECKED, IsDlgButtonChecked(report, ID_THIS_MONTH));
    Press(VK_TAB);
    EXPECT_EQ(GetDlgItem(report, ID_SESSIONS), GetFocus());
    {
        // Enter presses the focused button: the sessions' Save dialog.
        ModalScript modal;
        modal.Expect(REPORT_SAVE_TITLE, [](HWND save) {
            PostMessageA(save, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        });
        real_input::Key(VK_RETURN);
        PumpAsTheProgram(3000, [&] { return modal.AllRan(); });
        EXPECT_TRUE(modal.AllRan()) << "no Save dialog after Enter";
        PumpAsTheProgram(150);
    }
    EXPECT_EQ(GetDlgItem(report, ID_SESSIONS), GetFocus());
    Press(VK_RIGHT);
    EXPECT_EQ(GetDlgItem(report, ID_DAYS), GetFocus());
    Press(VK_TAB, true);
    EXPECT_EQ(GetDlgItem(report, ID_SESSIONS), GetFocus());
    Press(VK_TAB, true);
    EXPECT_EQ(GetDlgItem(report, ID_PREV_MONTH), GetFocus()) << "back into the pair at its checked button";

    SetForegroundWindow(window);
    PumpAsTheProgram(200);
    SetForegroundWindow(report);
    PumpAsTheProgram(200);
    EXPECT_EQ(GetDlgItem(report, ID_PREV_MONTH), GetFocus());

    Press(VK_ESCAPE);
    EXPECT_FALSE(IsWindow(report));
    EXPECT_EQ(NULL, ReportWindow());
}

// The program's notice of a changed connection list rebuilds the report's list; the choice
// follows its connection by name, and falls back to all connections when it is gone.
TEST_F(ReportWindowTest, ConnectionListFollowsTheProgramsListAndKeepsTheChoiceByName)
{
    ResetConnections({"Alpha", "Beta", "Gamma"});
    ASSERT_EQ(1, OpenReportWindow(2));
    HWND report = ReportWindow();
    EXPECT_EQ("Gamma", ChosenItem(report));
    EngineView saved = g_View;
    InstallShellView();
    ResetConnections({"Beta", "Gamma", "Delta"});   // Alpha deleted, Delta new
    g_View.RowsChanged();
    EXPECT_EQ((std::vector<std::string>{"Все соединения", "Beta", "Gamma", "Delta"}), ConnectionItems(report));
    EXPECT_EQ("Gamma", ChosenItem(report));
    ResetConnections({"Beta", "Delta"});
    g_View.RowsChanged();
    EXPECT_EQ("Все соединения", ChosenItem(report));
    g_View = saved;
}

// All connections with two budgets of 3 000.00: the budget line at their sum, 6 000.00, which
// is past 2^32 cost units (summed in 32 bits it was drawn at 1 705.03).
TEST_F(ReportWindowTest, AllConnectionsDrawTheSumOfBudgetsPast32Bits)
{
    // Limits are applied only once stored: the connections get keys in a scratch store.
    RegistrySandbox sandbox;
    ASSERT_TRUE(sandbox.Active());
    OpenStore();
    ForgetLimits();
    ResetConnections({"One", "Two"});
    ASSERT_TRUE(OpenEntryKeyFor(EntryAt(0)));
    ASSERT_TRUE(OpenEntryKeyFor(EntryAt(1)));
    EntryLimits budget = {3000000000u, BUDGET_WARN_ONLY, 0, 0};
    ASSERT_EQ(1, SetEntryLimits(0, &budget));
    ASSERT_EQ(1, SetEntryLimits(1, &budget));
    ASSERT_EQ(1, OpenReportWindow(-1));
    HWND report = ReportWindow();
    SetWindowPos(report, HWND_TOP, 0, 0, 760, 460, SWP_NOMOVE);
    RedrawWindow(report, NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
    PumpAsTheProgram(200);
    // The chart's area below the controls' row, laid out as the window lays it out.
    HDC screen = GetDC(NULL);
    int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(NULL, screen);
    RECT area;
    GetClientRect(report, &area);
    area.top += MulDiv(32, dpi, 96);
    UsageMonth m;
    StartUsageMonth(&m, g_Options.CurrentYear, g_Options.CurrentMonth);
    RECT local = {0, 0, area.right, area.bottom - area.top};
    ChartLayout l;
    LayoutChart(&local, &m, dpi, &l);
    // The scale runs to 8 000.00: the line at three quarters of the plot.
    int y = area.top + l.Plot.bottom - (l.Plot.bottom - l.Plot.top) * 3 / 4;
    HDC dc = GetDC(report);
    int most = 0;
    for (int row = y - 1; row <= y + 1; row++) {
        int n = 0;
        for (int x = l.Plot.left + 1; x < l.Plot.right; x++)
            n += GetPixel(dc, x, row) == CHART_BUDGET;
        most = n > most ? n : most;
    }
    ReleaseDC(report, dc);
    EXPECT_GT(most, (l.Plot.right - l.Plot.left) / 2) << "the budget line at y " << y;
    CaptureWindow(report, ArtifactFolder() + "\\report-window-budgets.bmp");   // for a look
    EntryLimits none = {};
    SetEntryLimits(0, &none);
    SetEntryLimits(1, &none);
    CloseReportWindow();
    ForgetLimits();
    CloseStore();
}

DWORD WINAPI NoStatistics(HRASCONN, RAS_STATS*)
{
    return ERROR_INVALID_HANDLE;
}

// The chart area's top band, where the title is drawn, as 32-bit pixels: from the window (as
// painted) or from DrawUsageChart of `m` under `title`.
std::vector<DWORD> TitleBand(HDC source, int width, int height)
{
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = width;
    bi.bmiHeader.biHeight = -height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = NULL;
    HDC dc = CreateCompatibleDC(source);
    HBITMAP dib = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, NULL, 0);
    HGDIOBJ old = SelectObject(dc, dib);
    BitBlt(dc, 0, 0, width, height, source, 0, 0, SRCCOPY);
    GdiFlush();
    std::vector<DWORD> band((DWORD*)bits, (DWORD*)bits + width * height);
    SelectObject(dc, old);
    DeleteObject(dib);
    DeleteDC(dc);
    return band;
}

std::vector<DWORD> DrawnTitleBand(HWND report, const UsageMonth& m, int dpi, int width, int chartHeight,
                                  int bandHeight, DWORD today, const std::string& title)
{
    HDC screen = GetDC(report);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, chartHeight);
    HGDIOBJ old = SelectObject(memory, bitmap);
    RECT local = {0, 0, width, chartHeight};
    DrawUsageChart(memory, &local, &m, dpi, today, title.c_str(), "");
    std::vector<DWORD> band = TitleBand(memory, width, bandHeight);
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(report, screen);
    return band;
}

// A store in a registry sandbox where the service counts traffic and the counters' date is today,
// for the report's traffic; the program's state put back when it goes.
struct TrafficReportStore {
    RegistrySandbox Sandbox;
    RasApi SavedRas = g_Ras;
    GlobalOptions SavedOptions = g_Options;
    SYSTEMTIME Now;
    TrafficReportStore()
    {
        GetLocalTime(&Now);
        if (!Sandbox.Active())
            return;
        OpenStore();
        ForgetLimits();
        ForgetTraffic();
        g_Ras.GetConnectionStatistics = NoStatistics;
        g_Options.CurrentYear = Now.wYear;
        g_Options.CurrentMonth = Now.wMonth;
        g_Options.CurrentDay = Now.wDay;
    }
    ~TrafficReportStore()
    {
        if (!Sandbox.Active())
            return;
        CloseReportWindow();
        g_Ras = SavedRas;
        g_Options = SavedOptions;
        ForgetLimits();
        ForgetTraffic();
        CloseStore();
    }
};

// The text of the export that a real click on `button` saves, through the Save dialog, as `path`.
std::string SavedExport(HWND report, int button, const std::string& path)
{
    ModalScript modal;
    modal.Expect(REPORT_SAVE_TITLE, SaveAs(path));
    real_input::Click(GetDlgItem(report, button));
    PumpAsTheProgram(5000, [&] { return modal.AllRan(); });
    PumpAsTheProgram(200);
    EXPECT_TRUE(modal.AllRan());
    return FileText(path);
}

// A connection whose call of 1.00 of time received 3.5 MB and sent 0.2 MB, at 1.00 a megabyte
// received and 0.50 sent with 1 MB included: the report's month is 4.50, in the title and in the
// days CSV saved through a real click (its traffic_cost 3.50); the sessions keep the call's 1.00.
TEST_F(ReportWindowTest, TitleAndDaysExportIncludeTheTrafficCost)
{
    TrafficReportStore store;
    ASSERT_TRUE(store.Sandbox.Active());
    const SYSTEMTIME& now = store.Now;
    ResetConnections({"Work"});
    ConnectionEntry* e = EntryAt(0);
    ASSERT_TRUE(OpenEntryKeyFor(e));
    e->LogRecords = 1;
    memcpy(e->CurrencySymbol, "$", 2);
    // The call from 00:00 to 00:01 on the 1st: past on any day but the month's first minute.
    LogRecord call = {1u | (DWORD)now.wMonth << 8 | (DWORD)now.wYear << 16, 60000, 60000, 1000000, {}};
    ASSERT_EQ(1u, AppendLogRecord(0, &call));
    SessionTraffic bytes = {call.LogDate, call.LogTime, 3500000, 200000};
    ASSERT_EQ(1u, AppendLogTraffic(0, &bytes));
    TrafficLimits prices = {sizeof prices, 1000000, 500000, 1, 0, 0};
    ASSERT_EQ(1, SetTrafficLimits(0, &prices));

    ASSERT_EQ(1, OpenReportWindow(0));
    HWND report = ReportWindow();
    SetWindowPos(report, HWND_TOP, 0, 0, 760, 460, SWP_NOMOVE);
    SetForegroundWindow(report);
    RedrawWindow(report, NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
    PumpAsTheProgram(300);

    // The title as the window drew it, against the chart drawn under the expected title.
    HDC screen = GetDC(NULL);
    int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(NULL, screen);
    RECT client;
    GetClientRect(report, &client);
    int top = MulDiv(32, dpi, 96), band = MulDiv(18, dpi, 96);
    int width = client.right, chartHeight = client.bottom - top;
    HDC windowDc = GetDC(report);
    HDC chartDc = CreateCompatibleDC(windowDc);
    HBITMAP shown = CreateCompatibleBitmap(windowDc, width, band);
    HGDIOBJ old = SelectObject(chartDc, shown);
    BitBlt(chartDc, 0, 0, width, band, windowDc, 0, top, SRCCOPY);
    std::vector<DWORD> drawn = TitleBand(chartDc, width, band);
    SelectObject(chartDc, old);
    DeleteObject(shown);
    DeleteDC(chartDc);
    ReleaseDC(report, windowDc);
    UsageMonth m;
    StartUsageMonth(&m, now.wYear, now.wMonth);
    char month[64];
    lstrcpynA(month, Text(TXT_MONTH_JANUARY + now.wMonth - 1), sizeof month);
    std::string when = std::string("Work, ") + month + " " + std::to_string(now.wYear) + ": 00:01:00 в журнале, ";
    EXPECT_TRUE(drawn == DrawnTitleBand(report, m, dpi, width, chartHeight, band, now.wDay, when + "4.50 $"))
        << "the title: 1.00 of time and 3.50 of traffic";
    EXPECT_FALSE(drawn == DrawnTitleBand(report, m, dpi, width, chartHeight, band, now.wDay, when + "1.00 $"))
        << "the band tells the totals apart";
    CaptureWindow(report, ArtifactFolder() + "\\report-window-traffic.bmp");   // for a look

    std::string folder = ScratchFolderNamed("orvanta-report-traffic");
    std::string days = SavedExport(report, ID_DAYS, folder + "\\days.csv");
    EXPECT_EQ(0u, days.find("date,day_seconds,night_seconds,weekend_seconds,seconds,sessions,cost,cumulative_cost,"
                            "rx_bytes,tx_bytes,traffic_cost\r\n"))
        << days;
    char first[16];
    wsprintfA(first, "%04u-%02u-01", now.wYear, now.wMonth);
    EXPECT_NE(std::string::npos, days.find(std::string(first) + ",60,0,0,60,1,4.50,4.50,3500000,200000,3.50\r\n"))
        << days;
    EXPECT_NE(std::string::npos,
              SavedExport(report, ID_SESSIONS, folder + "\\sessions.csv").find(",60,1.00,3500000,200000\r\n"));

    CloseReportWindow();
    TrafficLimits none = {sizeof none, 0, 0, 0, 0, 0};
    SetTrafficLimits(0, &none);
}

// Each connection's traffic is priced at its own prices: two connections received 2 MB each, only
// the second at 1.00 a megabyte; its report, the first's and that of all connections.
TEST_F(ReportWindowTest, EachConnectionsTrafficAtItsOwnPrices)
{
    TrafficReportStore store;
    ASSERT_TRUE(store.Sandbox.Active());
    const SYSTEMTIME& now = store.Now;
    ResetConnections({"Home", "Work"});
    LogRecord call = {1u | (DWORD)now.wMonth << 8 | (DWORD)now.wYear << 16, 60000, 60000, 0, {}};
    SessionTraffic bytes = {call.LogDate, call.LogTime, 2000000, 0};
    for (LONG i = 0; i < 2; i++) {
        ASSERT_TRUE(OpenEntryKeyFor(EntryAt(i)));
        EntryAt(i)->LogRecords = 1;
        memcpy(EntryAt(i)->CurrencySymbol, "$", 2);
        ASSERT_EQ(1u, AppendLogRecord(i, &call));
        ASSERT_EQ(1u, AppendLogTraffic(i, &bytes));
    }
    TrafficLimits prices = {sizeof prices, 1000000, 0, 0, 0, 0};
    ASSERT_EQ(1, SetTrafficLimits(1, &prices));

    char first[16];
    wsprintfA(first, "%04u-%02u-01", now.wYear, now.wMonth);
    const struct { LONG Index; const char* Row; } reports[] = {
        {1, ",60,0,0,60,1,2.00,2.00,2000000,0,2.00\r\n"},
        {0, ",60,0,0,60,1,0.00,0.00,2000000,0,0.00\r\n"},
        {-1, ",120,0,0,120,2,2.00,2.00,4000000,0,2.00\r\n"},
    };
    std::string folder = ScratchFolderNamed("orvanta-report-prices");
    for (const auto& r : reports) {
        ASSERT_EQ(1, OpenReportWindow(r.Index));
        HWND report = ReportWindow();
        SetForegroundWindow(report);
        PumpAsTheProgram(300);
        std::string days = SavedExport(report, ID_DAYS, folder + "\\days" + std::to_string(r.Index + 1) + ".csv");
        EXPECT_NE(std::string::npos, days.find(std::string(first) + r.Row)) << r.Index << "\n" << days;
        CloseReportWindow();
    }

    TrafficLimits none = {sizeof none, 0, 0, 0, 0, 0};
    SetTrafficLimits(1, &none);
}

// The folder the Save dialog shows as it opens.
std::string StartedIn(HWND save)
{
    char folder[MAX_PATH] = "";
    SendMessageA(save, CDM_GETFOLDERPATH, MAX_PATH, (LPARAM)folder);
    std::string text = folder;
    while (!text.empty() && text.back() == '\\')
        text.pop_back();
    return text;
}

// A real click on the days' export: the Save dialog starts in the folder of the last export, and
// in the user's documents once that folder is gone (never in the working folder).
TEST_F(ReportWindowTest, SaveDialogStartsInTheLastFolderUsedElseInDocuments)
{
    ResetConnections({"Home"});
    ASSERT_EQ(1, OpenReportWindow(0));
    HWND report = ReportWindow();
    SetForegroundWindow(report);
    PumpAsTheProgram(200);
    std::string kept = ScratchFolderNamed("orvanta-report-folder") + "\\kept";
    ASSERT_TRUE(CreateDirectoryA(kept.c_str(), NULL));
    auto exportDays = [&](ModalScript& modal) {
        real_input::Click(GetDlgItem(report, ID_DAYS));
        PumpAsTheProgram(5000, [&] { return modal.AllRan(); });
        PumpAsTheProgram(200);
    };
    {
        ModalScript modal;
        modal.Expect(REPORT_SAVE_TITLE, SaveAs(kept + "\\days.csv"));
        exportDays(modal);
        EXPECT_TRUE(modal.AllRan());
    }
    ASSERT_NE("<none>", FileText(kept + "\\days.csv"));
    std::string started;
    auto look = [&](HWND save) {
        started = StartedIn(save);
        PostMessageA(save, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    };
    {
        ModalScript modal;
        modal.Expect(REPORT_SAVE_TITLE, look);
        exportDays(modal);
        EXPECT_TRUE(modal.AllRan());
    }
    EXPECT_EQ(0, lstrcmpiA(kept.c_str(), started.c_str())) << started;

    DeleteFileA((kept + "\\days.csv").c_str());
    ASSERT_TRUE(RemoveDirectoryA(kept.c_str()));
    typedef HRESULT(WINAPI * FolderPathFn)(HWND, int, HANDLE, DWORD, LPSTR);
    auto folderPath = (FolderPathFn)(void*)GetProcAddress(LoadLibraryA("shell32.dll"), "SHGetFolderPathA");
    char documents[MAX_PATH] = "";
    ASSERT_TRUE(folderPath && folderPath(NULL, 5 /* CSIDL_PERSONAL */, NULL, 0, documents) == S_OK);
    {
        ModalScript modal;
        modal.Expect(REPORT_SAVE_TITLE, look);
        exportDays(modal);
        EXPECT_TRUE(modal.AllRan());
    }
    EXPECT_EQ(0, lstrcmpiA(documents, started.c_str())) << started << " / " << documents;
}

TEST_F(ReportWindowTest, DaysExportGoesThroughTheSaveDialogAndAFailedWriteSaysWhy)
{
    ResetConnections({"Home"});
    ASSERT_EQ(1, OpenReportWindow(0));
    HWND report = ReportWindow();
    ASSERT_TRUE(report);
    std::string folder = ScratchFolderNamed("orvanta-report-window");
    std::string good = folder + "\\days.csv";

    ModalScript modal;
    modal.Expect(REPORT_SAVE_TITLE, SaveAs(good));
    SendMessageA(report, WM_COMMAND, MAKEWPARAM(ID_DAYS, BN_CLICKED), (LPARAM)GetDlgItem(report, ID_DAYS));
    EXPECT_TRUE(modal.AllRan());
    // The month shown, with no log: every day empty, as DaysCsv writes it.
    UsageMonth m;
    StartUsageMonth(&m, g_Options.CurrentYear, g_Options.CurrentMonth);
    std::string want(DaysCsv(&m, NULL, 0), 0);
    DaysCsv(&m, &want[0], (DWORD)want.size() + 1);
    EXPECT_EQ(want, FileText(good));

    // A file another program holds open without sharing: replacing it fails, the message gives
    // the system's reason, the file keeps what it held and no temporary file is left.
    std::string taken = folder + "\\taken.csv";
    HANDLE held = CreateFileA(taken.c_str(), GENERIC_READ | GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    DWORD wrote = 0;
    WriteFile(held, "old", 3, &wrote, NULL);
    std::string boxText;
    ModalScript failing;
    failing.Expect(REPORT_SAVE_TITLE, SaveAs(taken));
    failing.Expect(REPORT_SAVE_TITLE, [](HWND confirm) {   // replace the existing file? yes
        PostMessageA(confirm, WM_COMMAND, MAKEWPARAM(IDYES, BN_CLICKED), 0);
    });
    failing.Expect(Text(2), [&](HWND box) {
        boxText = TextOf(box, 0xFFFF);
        PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    SendMessageA(report, WM_COMMAND, MAKEWPARAM(ID_SESSIONS, BN_CLICKED), (LPARAM)GetDlgItem(report, ID_SESSIONS));
    EXPECT_TRUE(failing.AllRan());
    EXPECT_EQ(0, failing.Unexpected);
    EXPECT_NE(std::string::npos, boxText.find(taken)) << boxText;
    EXPECT_GT(boxText.size(), taken.size() + 30) << "the system's reason follows the name: " << boxText;
    CloseHandle(held);
    EXPECT_EQ("old", FileText(taken));
    WIN32_FIND_DATAA found;
    HANDLE h = FindFirstFileA((folder + "\\*.tmp").c_str(), &found);
    EXPECT_EQ(INVALID_HANDLE_VALUE, h) << "no temporary file left";
    if (h != INVALID_HANDLE_VALUE)
        FindClose(h);
    CloseReportWindow();
}

}  // namespace
