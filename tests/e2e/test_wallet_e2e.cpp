// The month limits and the usage report on the built program and the simulated service: a
// budget that hangs up a real rassim line and then refuses to dial, and the report window over a
// month of log records in the registry, with its figures and a screenshot, and its sessions'
// export through the common Save dialog.
#include <gtest/gtest.h>
#include <stdio.h>
#include <string>
#include "e2e/program_driver.h"
#include "common/messages.h"
#include "common/limits.h"
#include "program/shell/report_window.h"
#include "tools/screenshot/screen_capture.h"

namespace {

class WalletE2E : public RassimRunTest {
protected:
    WalletE2E() : RassimRunTest("wallet", "tests/fixtures/e2e/dialing.pbk", {"Busy First", "Online", "Second"}) {}
    static void SetText(const char* entry, const char* name, const char* text)
    {
        HKEY key = OpenEntryKeyOf(entry, true);
        ASSERT_TRUE(key != NULL);
        RegSetValueExA(key, name, 0, REG_SZ, (const BYTE*)text, (DWORD)strlen(text) + 1);
        RegCloseKey(key);
    }
    static void SetDword(const char* entry, const char* name, DWORD value)
    {
        HKEY key = OpenEntryKeyOf(entry, true);
        ASSERT_TRUE(key != NULL);
        RegCloseKey(key);
        SetEntryDwordOf(entry, name, value);
    }
    static DWORD LogDate(int day, WORD month, WORD year) { return (DWORD)day | (DWORD)month << 8 | (DWORD)year << 16; }
    // Log record `n`: a session of `minutes` from `startMs` into the day, at 0.01 a second.
    static void PutSession(HKEY log, int n, DWORD date, DWORD startMs, DWORD minutes)
    {
        DWORD rec[6] = {};
        rec[0] = date;
        rec[1] = startMs;
        rec[2] = minutes * 60000u;
        rec[3] = minutes * 60 * 10000u;
        char name[16];
        sprintf(name, "rec%03d", n);
        RegSetValueExA(log, name, 0, REG_BINARY, (const BYTE*)rec, 24);
    }
    // Opens the report on every connection and waits for its first paint.
    HWND OpenReport()
    {
        PostMessageA(window, MSG_SHOW_REPORT, 1, 0);
        HWND report = NULL;
        for (DWORD start = GetTickCount(); !report && GetTickCount() - start < 10000; Sleep(5))
            report = FindWindowA("OrvantaUsageReport", NULL);
        if (!report || !WaitVisible(report, true, 5000))
            return NULL;
        DWORD_PTR answer;
        SendMessageTimeoutA(report, WM_NULL, 0, 0, SMTO_BLOCK, 5000, &answer);
        return report;
    }
    static DWORD GetDword(const char* entry, const char* name)
    {
        HKEY key = OpenEntryKeyOf(entry, false);
        DWORD value = 0, size = 4;
        if (key) {
            RegQueryValueExA(key, name, NULL, NULL, (BYTE*)&value, &size);
            RegCloseKey(key);
        }
        return value;
    }};

}  // namespace

// 36.00 an hour is 0.01 a second: a budget of 0.03 is spent after three seconds online.
TEST_F(WalletE2E, BudgetHangsUpTheLineAndRefusesTheNextDial)
{
    SetText("Online", "DayRate", "36.00");
    SetDword("Online", "MonthBudget", 30000);
    SetDword("Online", "BudgetAction", BUDGET_HANG_UP);
    ASSERT_TRUE(Start());
    PostMessageA(window, MSG_ENTRY_COMMAND, CMD_DIAL, 1);
    ASSERT_TRUE(WaitRassimLine("Online", "\tconnected\t", env, 10000));
    DWORD connected = GetTickCount();
    DWORD until = connected + 15000;
    auto up = [&] { return RassimLine("Online", env).find("\tconnected") != std::string::npos; };
    while (up() && (LONG)(GetTickCount() - until) < 0)
        Sleep(100);
    DWORD online = GetTickCount() - connected;
    EXPECT_FALSE(up()) << "the budget hangs the line up";
    EXPECT_GE(online, 2000u);
    EXPECT_LE(online, 6000u);
    printf("hung up %lu ms after connecting, at a budget of 3 s\n", online);

    // The next dial is refused: nothing is dialed, and the status row says why.
    PostMessageA(window, MSG_TRAY_NOTIFY, 0, WM_LBUTTONDOWN);   // shows the window
    PostMessageA(window, MSG_ENTRY_COMMAND, CMD_DIAL, 1);
    Sleep(2500);
    EXPECT_FALSE(up()) << "no dial past the budget";
    EXPECT_EQ(std::string::npos, RassimLine("Online", env).find("dialing"));
    CaptureWindow(window, ArtifactFolder() + "\\wallet-refused.bmp");
    PostMessageA(window, WM_COMMAND, IDM_EXIT, 0);
    WaitExit(program, 10000);
    DWORD state = GetDword("Online", "LimitWarnings");
    EXPECT_EQ(3u, state & 0xFF) << "80 % and the budget warned, once each";
    EXPECT_GE(GetDword("Online", "MonthCost"), 30000u);
}

// A month of records: two sessions on every day so far, day and evening.
TEST_F(WalletE2E, ReportWindowOverAMonthOfRecordsOpensAndPaints)
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    SetText("Online", "DayRate", "36.00");
    SetDword("Online", "LogRecords", 1);
    SetDword("Online", "EnableNightRate", 1);
    SetText("Online", "StartDayRate", "08:00");
    SetText("Online", "EndDayRate", "20:00");
    SetDword("Online", "MonthBudget", 1500000000);   // 1500.00
    HKEY log = OpenEntryKeyOf("Online\\LogRecords", true);
    ASSERT_TRUE(log != NULL);
    int n = 0;
    for (WORD day = 1; day <= now.wDay; day++)
        for (int k = 0; k < 2; k++)
            PutSession(log, n++, LogDate(day, now.wMonth, now.wYear), (k ? 21 : 11) * 3600000u,
                       20 + (day * 37 + k * 53) % 100);
    // The previous month whole: four sessions on each of its days.
    WORD prevMonth = now.wMonth == 1 ? 12 : now.wMonth - 1;
    WORD prevYear = now.wMonth == 1 ? now.wYear - 1 : now.wYear;
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int prevDays = kDays[prevMonth - 1] + (prevMonth == 2 && prevYear % 4 == 0 ? 1 : 0);
    int previous = 0;
    for (int day = 1; day <= prevDays; day++)
        for (int k = 0; k < 4; k++) {
            PutSession(log, n++, LogDate(day, prevMonth, prevYear), (7 + k * 5) * 3600000u,
                       10 + (day * 29 + k * 41) % 50);
            previous++;
        }
    RegCloseKey(log);
    ASSERT_TRUE(Start());

    DWORD start = GetTickCount();
    HWND report = OpenReport();
    ASSERT_TRUE(report != NULL);
    DWORD opened = GetTickCount() - start;
    DWORD_PTR answer;

    // Repaints of the whole chart, each drawn into the memory bitmap and copied.
    const int repaints = 20;
    DWORD paintStart = GetTickCount();
    for (int i = 0; i < repaints; i++)
        RedrawWindow(report, NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
    SendMessageTimeoutA(report, WM_NULL, 0, 0, SMTO_BLOCK, 5000, &answer);
    double perPaint = (GetTickCount() - paintStart) / (double)repaints;
    printf("report window with %d records: open and first paint %lu ms, repaint %.1f ms\n", n, opened, perPaint);
    EXPECT_LT(opened, 3000u);

    SetWindowPos(report, HWND_TOP, 40, 40, 900, 520, SWP_SHOWWINDOW);
    SendMessageTimeoutA(report, WM_NULL, 0, 0, SMTO_BLOCK, 5000, &answer);
    Sleep(300);
    EXPECT_TRUE(CaptureWindow(report, ArtifactFolder() + "\\wallet-report.bmp"));

    // The previous month, every day of it logged: the switch reads the log and draws anew.
    DWORD switchStart = GetTickCount();
    PostMessageA(report, WM_COMMAND, MAKEWPARAM(103, BN_CLICKED), (LPARAM)GetDlgItem(report, 103));
    SendMessageTimeoutA(report, WM_NULL, 0, 0, SMTO_BLOCK, 5000, &answer);
    RedrawWindow(report, NULL, NULL, RDW_UPDATENOW);
    DWORD switched = GetTickCount() - switchStart;
    printf("previous month (%d days, %d of the %d records in it): switch and paint %lu ms\n", prevDays,
           previous, n, switched);
    EXPECT_LT(switched, 3000u);
    Sleep(300);
    EXPECT_TRUE(CaptureWindow(report, ArtifactFolder() + "\\wallet-report-previous.bmp"));
    PostMessageA(report, WM_CLOSE, 0, 0);
    EXPECT_TRUE(WaitGone(report, 5000));
}

// The sessions' export through real input: a click on its button opens the common Save dialog
// (whose library the program loads only then), and a real Enter on the name put there writes the
// file.
TEST_F(WalletE2E, SessionsExportSavesToTheFileChosenInTheSaveDialog)
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    SetText("Online", "DayRate", "36.00");
    SetDword("Online", "LogRecords", 1);
    HKEY log = OpenEntryKeyOf("Online\\LogRecords", true);
    ASSERT_TRUE(log != NULL);
    // Two minutes hung up at 00:01 and 00:02 on the 1st: past on any day but the month's first
    // two minutes (the export leaves out records after the present).
    for (int k = 0; k < 2; k++)
        PutSession(log, k, LogDate(1, now.wMonth, now.wYear), (k + 1) * 60000u, 1);
    RegCloseKey(log);
    ASSERT_TRUE(Start());
    HWND report = OpenReport();
    ASSERT_TRUE(report != NULL);

    RECT button;
    ASSERT_TRUE(GetWindowRect(GetDlgItem(report, ID_SESSIONS), &button));
    ASSERT_TRUE(Xdotool("mousemove " + std::to_string((button.left + button.right) / 2) + " " +
                        std::to_string((button.top + button.bottom) / 2) + " click 1"));
    HWND save = WaitDialog(program.Process.dwProcessId, StringLibraryText(TXT_REPORT_SAVE_TITLE).c_str(), 10000);
    ASSERT_TRUE(save != NULL) << "the click opens the Save dialog";
    // The path goes into the name box as text (typed on this display, its colon and capitals
    // arrive as other keys); the Enter that accepts it is a real key.
    CreateDirectoryA("C:\\orvexp", NULL);
    const std::string path = "C:\\orvexp\\sessions-out.csv";
    DeleteFileA(path.c_str());
    HWND name = GetDlgItem(save, 1148);   // the file name box of the Explorer-style dialog
    ASSERT_TRUE(name != NULL);
    SendMessageA(name, WM_SETTEXT, 0, (LPARAM)path.c_str());
    Sleep(200);
    ASSERT_TRUE(Xdotool("key Return"));
    EXPECT_TRUE(WaitGone(save, 5000));

    std::string text;
    for (DWORD start = GetTickCount(); text.empty() && GetTickCount() - start < 5000; Sleep(50))
        text = FileText(path);
    ASSERT_FALSE(text.empty()) << "nothing written to " << path;
    EXPECT_EQ(0u, text.find("connection,start,end,seconds,cost")) << text;
    size_t lines = 0;
    for (size_t at = text.find("\nOnline,"); at != std::string::npos; at = text.find("\nOnline,", at + 1))
        lines++;
    EXPECT_EQ(2u, lines) << text;
    DeleteFileA(path.c_str());
    RemoveDirectoryA("C:\\orvexp");
    PostMessageA(report, WM_CLOSE, 0, 0);
    EXPECT_TRUE(WaitGone(report, 5000));
}
