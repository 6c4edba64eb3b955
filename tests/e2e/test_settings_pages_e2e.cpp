// The settings pages on the real program, driven from outside as a user would: values changed on
// the connection and rates pages reach the registry after Apply and stay untouched after Cancel,
// a connect timer made in the timer dialog dials at its minute and hangs up after its limit, a
// session shows in the logs dialog, the statistics page shows the stored traffic of each period
// and the month's amount payable with its traffic cost as /status does, and screenshots of every
// page and dialog.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <stdio.h>
#include <string>
#include <vector>
#include "e2e/program_driver.h"
#include "common/messages.h"
#include "common/records.h"
#include "support/real_input.h"
#include "tools/screenshot/screen_capture.h"

namespace {

// Tabs of the frame in their order, with a control that only their page has.
enum { TAB_CONNECTION, TAB_ACTIONS, TAB_RATES, TAB_STATISTICS, TAB_OTHER };
const int kPageMark[] = {1003, 1163, 1184, 1060, 1166};

const char* kFrameCaption = "Orvanta customizing";
const char* kTimerCaption = "Add a new timer";

// Local time as a count of seconds (FILETIME / 10^7), for arithmetic across minute boundaries.
ULONGLONG NowSeconds()
{
    SYSTEMTIME st;
    GetLocalTime(&st);
    FILETIME ft;
    SystemTimeToFileTime(&st, &ft);
    return (((ULONGLONG)ft.dwHighDateTime << 32) | ft.dwLowDateTime) / 10000000ull;
}

SYSTEMTIME FromSeconds(ULONGLONG seconds)
{
    ULONGLONG ticks = seconds * 10000000ull;
    FILETIME ft = {(DWORD)ticks, (DWORD)(ticks >> 32)};
    SYSTEMTIME st;
    FileTimeToSystemTime(&ft, &st);
    return st;
}

// The whole HKCU\Software\Menkor\Orvanta tree as text: key paths, value names, types and bytes.
// A password is protected afresh at every save, so only its presence counts.
void DumpKey(HKEY key, const std::string& path, std::string* out)
{
    char name[256];
    BYTE data[4096];
    for (DWORD i = 0;; i++) {
        DWORD nameSize = sizeof name, dataSize = sizeof data, type = 0;
        if (RegEnumValueA(key, i, name, &nameSize, NULL, &type, data, &dataSize) != ERROR_SUCCESS)
            break;
        char head[320];
        snprintf(head, sizeof head, "%s\\%s [%lu]", path.c_str(), name, (unsigned long)type);
        *out += head;
        if (strcmp(name, "UserPassword") == 0)
            dataSize = 0;
        for (DWORD b = 0; b < dataSize; b++) {
            char hex[4];
            snprintf(hex, sizeof hex, " %02x", data[b]);
            *out += hex;
        }
        *out += "\n";
    }
    for (DWORD i = 0;; i++) {
        DWORD nameSize = sizeof name;
        if (RegEnumKeyExA(key, i, name, &nameSize, NULL, NULL, NULL, NULL) != ERROR_SUCCESS)
            break;
        HKEY sub;
        if (RegOpenKeyExA(key, name, 0, KEY_READ, &sub) == ERROR_SUCCESS) {
            DumpKey(sub, path + "\\" + name, out);
            RegCloseKey(sub);
        }
    }
}

std::string ProgramTree()
{
    std::string out;
    HKEY key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Menkor\\Orvanta", 0, KEY_READ, &key) == ERROR_SUCCESS) {
        DumpKey(key, "", &out);
        RegCloseKey(key);
    }
    return out;
}

// A text value of a connection's key, or "<none>".
std::string EntryText(const char* entry, const char* name)
{
    HKEY key = OpenEntryKeyOf(entry, false);
    if (!key)
        return "<none>";
    char text[512];
    DWORD size = sizeof text - 1, type = 0;
    LONG r = RegQueryValueExA(key, name, NULL, &type, (BYTE*)text, &size);
    RegCloseKey(key);
    if (r != ERROR_SUCCESS || type != REG_SZ)
        return "<none>";
    text[size] = 0;
    return text;
}

void SetEntryText(const char* entry, const char* name, const char* text)
{
    HKEY key = OpenEntryKeyOf(entry, true);
    ASSERT_TRUE(key != NULL);
    RegSetValueExA(key, name, 0, REG_SZ, (const BYTE*)text, (DWORD)strlen(text) + 1);
    RegCloseKey(key);
}

// The stored phone numbers AltPhone000, AltPhone001, ... in order.
std::vector<std::string> StoredPhones(const char* entry)
{
    std::vector<std::string> phones;
    for (int i = 0; i < 100; i++) {
        char name[16];
        snprintf(name, sizeof name, "AltPhone%03d", i);
        std::string v = EntryText(entry, name);
        if (v == "<none>")
            break;
        phones.push_back(v);
    }
    return phones;
}

class SettingsPagesE2E : public RassimRunTest {
protected:
    SettingsPagesE2E() : RassimRunTest("settings-pages", nullptr, {"Home", "Office", "Backup"}) {}
    // The program runs on a copy of the phonebook, which the dialog may change.
    void SetUp() override
    {
        RassimRunTest::SetUp();
        pbk = scratch + "\\settings.pbk";
        ASSERT_TRUE(CopyFileA(SourcePath("tests/fixtures/e2e/settings_pages.pbk").c_str(), pbk.c_str(), FALSE));
        UsePhonebookFile(pbk);
    }
    void TearDown() override
    {
        Exit();
        EndRun();
    }
    // Starts the program and waits until its start-up has finished.
    bool Start()
    {
        RassimRunTest::Start();
        ChooseEnglishSettings(window);
        if (!Settle())
            return false;
        pid = program.Process.dwProcessId;
        return true;
    }
    // IDM_EXIT as the menu gives it; the program's exit code, or STILL_ACTIVE when it was killed.
    DWORD Exit()
    {
        if (!program.Started)
            return 0;
        HWND w = FindWindowA("MenkorOrvanta", NULL);
        if (w)
            PostMessageA(w, WM_COMMAND, IDM_EXIT, 0);
        DWORD code = WaitExit(program, 10000);
        KillProgram(program);
        program = ProgramRun();
        return code;
    }
    void Command(WPARAM code, LPARAM index) { PostMessageA(window, MSG_ENTRY_COMMAND, code, index); }
    // CMD_SETTINGS, then the frame once it is visible (null after the time-out).
    HWND OpenSettings()
    {
        Command(CMD_SETTINGS, 0);
        return WaitDialog(pid, kFrameCaption, 10000);
    }
    // Clicks the tab and returns its page once it is shown.
    HWND SelectTab(HWND frame, int tab)
    {
        if (!ClickTab(GetDlgItem(frame, 1094), tab))
            return NULL;
        return WaitChildDialog(frame, kPageMark[tab], 5000);
    }
    // A button click handled before the call returns; for a button that opens a modal dialog,
    // PressLater.
    static bool Press(HWND button)
    {
        DWORD_PTR r;
        return button && SendMessageTimeoutA(button, BM_CLICK, 0, 0, SMTO_NORMAL, 5000, &r);
    }
    static void PressLater(HWND button) { PostMessageA(button, BM_CLICK, 0, 0); }
    // Sets an edit's text as typing it would (the page sees EN_CHANGE).
    static bool Type(HWND edit, const char* text)
    {
        DWORD_PTR r;
        return edit && SendMessageTimeoutA(edit, WM_SETTEXT, 0, (LPARAM)text, SMTO_NORMAL, 5000, &r);
    }
    static int Count(HWND control, UINT message)
    {
        DWORD_PTR n = 0;
        SendMessageTimeoutA(control, message, 0, 0, SMTO_NORMAL, 5000, &n);
        return (int)n;
    }
    static void Shot(HWND window, const char* name)
    {
        Sleep(300);
        std::string path = ArtifactFolder() + "\\settings-e2e-" + name + ".bmp";
        EXPECT_TRUE(CaptureWindow(window, path)) << path;
    }
    // What a user does on the first two pages: a new user name, a phone number added with
    // "&Add phone", the day rate typed as "1,5" on the hourly display. Apply is left to the caller.
    void ChangeConnectionAndRates(HWND frame)
    {
        HWND connection = WaitChildDialog(frame, kPageMark[TAB_CONNECTION], 5000);
        ASSERT_TRUE(connection != NULL);
        HWND phones = GetDlgItem(connection, 1007);
        EXPECT_EQ(1, Count(phones, LB_GETCOUNT)) << "the phonebook's number";
        ASSERT_TRUE(Type(GetDlgItem(connection, 1003), "e2e.user"));
        ASSERT_TRUE(Type(GetDlgItem(connection, 1033), "5550777"));
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(connection, 1009))) << "a typed number enables &Add phone";
        ASSERT_TRUE(Press(GetDlgItem(connection, 1009)));
        EXPECT_EQ(2, Count(phones, LB_GETCOUNT));
        HWND rates = SelectTab(frame, TAB_RATES);
        ASSERT_TRUE(rates != NULL);
        ASSERT_TRUE(Press(GetDlgItem(rates, 1184)));   // "Hourly"
        ASSERT_TRUE(Type(GetDlgItem(rates, 1008), "1,5"));
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(frame, 1009))) << "a change enables Apply";
    }
    std::string Line(const char* entry) { return RassimLine(entry, env); }
    // A click of the pointer on a control of the program's dialog, then the wait until control
    // `id` of `page` reads `text` (the program handles the click in its own time).
    static bool ClickUntil(HWND button, HWND page, int id, const std::string& text)
    {
        real_input::Click(button);
        for (DWORD start = GetTickCount(); GetTickCount() - start < 5000; Sleep(20))
            if (WindowText(GetDlgItem(page, id)) == text)
                return true;
        return false;
    }

    std::string pbk;
    DWORD pid = 0;
};

}  // namespace

TEST_F(SettingsPagesE2E, ApplyThenExitStoresConnectionAndRatesInTheRegistry)
{
    ASSERT_TRUE(Start());
    HWND frame = OpenSettings();
    ASSERT_TRUE(frame != NULL);
    ASSERT_NO_FATAL_FAILURE(ChangeConnectionAndRates(frame));
    ASSERT_TRUE(Press(GetDlgItem(frame, 1009)));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(frame, 1009))) << "nothing left to apply";
    EXPECT_EQ(1u, Exit()) << "IDM_EXIT with the settings open";

    EXPECT_EQ("e2e.user", EntryText("Home", "UserName"));
    EXPECT_EQ((std::vector<std::string>{"5550100", "5550777"}), StoredPhones("Home"));
    EXPECT_EQ("1.50", EntryText("Home", "DayRate"));
    EXPECT_EQ("", EntryText("Office", "UserName")) << "only the selected connection changed";
}

TEST_F(SettingsPagesE2E, CancelAfterChangesLeavesTheRegistryAsItWas)
{
    SetEntryText("Home", "UserName", "before");
    ASSERT_TRUE(Start());
    ASSERT_EQ(1u, Exit());
    const std::string before = ProgramTree();
    ASSERT_NE(std::string::npos, before.find("UserName")) << before;

    ASSERT_TRUE(Start());
    HWND frame = OpenSettings();
    ASSERT_TRUE(frame != NULL);
    ASSERT_NO_FATAL_FAILURE(ChangeConnectionAndRates(frame));
    PostMessageA(frame, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), (LPARAM)GetDlgItem(frame, IDCANCEL));
    EXPECT_TRUE(WaitGone(frame, 10000));
    EXPECT_EQ(1u, Exit());
    EXPECT_EQ(before, ProgramTree());
    EXPECT_EQ("before", EntryText("Home", "UserName"));
}

// A daily connect timer for the next minute (the one after when fewer than 15 s are left), with
// "Disconnect after:" 1 minute: the line dials at that minute, not before, and is hung up about a
// minute after it connected. Bounded to about three minutes.
TEST_F(SettingsPagesE2E, ConnectTimerDialsAtItsMinuteAndDisconnectsAfterAMinute)
{
    ASSERT_TRUE(Start());
    HWND frame = OpenSettings();
    ASSERT_TRUE(frame != NULL);
    HWND actions = SelectTab(frame, TAB_ACTIONS);
    ASSERT_TRUE(actions != NULL);
    ASSERT_TRUE(Press(GetDlgItem(actions, 1163)));   // "Connection Scheduling"
    HWND list = GetDlgItem(actions, 1100);
    EXPECT_EQ(0, Count(list, LVM_GETITEMCOUNT));
    PressLater(GetDlgItem(actions, 1009));          // "Add new..."
    HWND timer = WaitDialog(pid, kTimerCaption, 10000);
    ASSERT_TRUE(timer != NULL);

    ULONGLONG now = NowSeconds();
    ULONGLONG due = (now / 60 + (now % 60 >= 45 ? 2 : 1)) * 60;
    SYSTEMTIME at = FromSeconds(due);
    ASSERT_TRUE(Press(GetDlgItem(timer, 1124)));    // "Daily"
    HWND daily = WaitChildDialog(timer, 1075, 5000);
    ASSERT_TRUE(daily != NULL);
    char hour[8], minute[8];
    snprintf(hour, sizeof hour, "%02u", at.wHour);
    snprintf(minute, sizeof minute, "%02u", at.wMinute);
    ASSERT_TRUE(Type(GetDlgItem(daily, 1140), hour));
    ASSERT_TRUE(Type(GetDlgItem(daily, 1142), minute));
    EXPECT_EQ(BST_CHECKED, SendMessageA(GetDlgItem(timer, 1127), BM_GETCHECK, 0, 0)) << "Connect by default";
    ASSERT_TRUE(Press(GetDlgItem(timer, 1132)));    // "Disconnect after:"
    HWND spin = GetDlgItem(timer, 1130);
    ASSERT_TRUE(IsWindowEnabled(spin));
    RECT r;
    GetClientRect(spin, &r);
    LPARAM lower = MAKELPARAM(r.right / 2, r.bottom * 3 / 4);
    for (int i = 0; i < 12; i++) {   // from 10 down to the lowest, 1
        DWORD_PTR ignored;
        SendMessageTimeoutA(spin, WM_LBUTTONDOWN, MK_LBUTTON, lower, SMTO_NORMAL, 5000, &ignored);
        SendMessageTimeoutA(spin, WM_LBUTTONUP, 0, lower, SMTO_NORMAL, 5000, &ignored);
    }
    EXPECT_EQ("1", WindowText(GetDlgItem(timer, 1025)));
    Shot(timer, "timer-daily");
    PressLater(GetDlgItem(timer, IDOK));
    ASSERT_TRUE(WaitGone(timer, 5000));
    ASSERT_EQ(1, Count(list, LVM_GETITEMCOUNT));
    // A connection's timers are off until "Disable" is cleared (UseTimers is 0 when not stored).
    HWND disable = GetDlgItem(actions, 1028);
    EXPECT_EQ(BST_CHECKED, SendMessageA(disable, BM_GETCHECK, 0, 0));
    ASSERT_TRUE(Press(disable));
    EXPECT_EQ(BST_UNCHECKED, SendMessageA(disable, BM_GETCHECK, 0, 0));
    printf("timer listed as: %s | %s\n", ListViewCellText(list, 0, 0).c_str(), ListViewCellText(list, 0, 1).c_str());
    Shot(frame, "actions-timers");
    ASSERT_TRUE(Press(GetDlgItem(frame, 1009)));   // Apply
    Press(GetDlgItem(frame, IDOK));
    EXPECT_TRUE(WaitGone(frame, 10000));

    // Until the line is seen dialing or connected, at most 30 s into the due minute.
    std::string line;
    ULONGLONG seen = 0;
    while (NowSeconds() < due + 30) {
        line = Line("Home");
        if (line.find("\tdialing") != std::string::npos || line.find("\tconnected") != std::string::npos) {
            seen = NowSeconds();
            break;
        }
        Sleep(300);
    }
    ASSERT_NE(0u, seen) << "no dial by " << at.wHour << ":" << at.wMinute << "\n" << line;
    EXPECT_GE(seen, due) << "dialed before its minute: " << line;
    EXPECT_LT(seen, due + 10) << "dialed late in its minute";
    ASSERT_TRUE(WaitRassimLine("Home", "\tconnected\t", env, 15000)) << Line("Home");
    ULONGLONG connected = NowSeconds();

    ASSERT_TRUE(WaitRassimLine("Home", "\tidle", env, 90000)) << "not hung up after 90 s: " << Line("Home");
    ULONGLONG hungUp = NowSeconds();
    EXPECT_GE(hungUp - connected, 55u);
    EXPECT_LE(hungUp - connected, 70u);
    printf("timer due %02u:%02u: dialing seen %llu s into the minute, hung up %llu s after connecting\n",
           at.wHour, at.wMinute, seen - due, hungUp - connected);
}

// A session of the logged connection (day rate 36.00 an hour) shows in the logs dialog opened
// from the other page: its hang-up date and time, its duration and a cost.
TEST_F(SettingsPagesE2E, SessionShowsInTheLogsDialog)
{
    SetEntryText("Home", "DayRate", "36.00");
    SetEntryDwordOf("Home", "LogRecords", 1);
    ASSERT_TRUE(Start());
    Command(CMD_DIAL, 0);
    ASSERT_TRUE(WaitRassimLine("Home", "\tconnected\t", env, 15000)) << Line("Home");
    Sleep(3000);
    ULONGLONG from = NowSeconds();
    Command(CMD_HANG_UP, 0);
    ASSERT_TRUE(WaitRassimLine("Home", "\tidle", env, 10000)) << Line("Home");
    ULONGLONG to = NowSeconds();

    HWND frame = OpenSettings();
    ASSERT_TRUE(frame != NULL);
    HWND other = SelectTab(frame, TAB_OTHER);
    ASSERT_TRUE(other != NULL);
    EXPECT_EQ(BST_CHECKED, SendMessageA(GetDlgItem(other, 1075), BM_GETCHECK, 0, 0)) << "Logs all connections";
    PressLater(GetDlgItem(other, 1166));   // "Show logs"
    HWND logs = WaitDialog(pid, "Logs", 10000);
    ASSERT_TRUE(logs != NULL);
    HWND list = GetDlgItem(logs, 1084);
    ASSERT_EQ(1, Count(list, LVM_GETITEMCOUNT));
    std::string stamp = ListViewCellText(list, 0, 0), duration = ListViewCellText(list, 0, 1),
                cost = ListViewCellText(list, 0, 2);
    printf("logged session: \"%s\" \"%s\" \"%s\"\n", stamp.c_str(), duration.c_str(), cost.c_str());
    bool stampMatches = false;
    for (ULONGLONG s = from - 60; s <= to + 60; s += 60) {
        SYSTEMTIME t = FromSeconds(s);
        char expected[32];
        snprintf(expected, sizeof expected, "%04u-%02u-%02u %02u:%02u", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute);
        stampMatches = stampMatches || stamp == expected;
    }
    EXPECT_TRUE(stampMatches) << stamp;
    unsigned h = 99, m = 99, s = 99;
    ASSERT_EQ(3, sscanf(duration.c_str(), "%u:%u:%u", &h, &m, &s)) << duration;
    EXPECT_EQ(0u, h);
    EXPECT_EQ(0u, m);
    EXPECT_GE(s, 2u);
    EXPECT_LE(s, 15u);
    double amount = 0;
    ASSERT_EQ(1, sscanf(cost.c_str(), "%lf", &amount)) << cost;
    EXPECT_GT(amount, 0.0) << cost;
    EXPECT_LT(amount, 1.0) << cost;
    Shot(logs, "logs");
    PostMessageA(logs, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), (LPARAM)GetDlgItem(logs, IDCANCEL));
    EXPECT_TRUE(WaitGone(logs, 5000));
    PostMessageA(frame, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), (LPARAM)GetDlgItem(frame, IDCANCEL));
    EXPECT_TRUE(WaitGone(frame, 10000));
}

void SetEntryQword(const char* entry, const char* name, ULONGLONG value)
{
    HKEY key = OpenEntryKeyOf(entry, true);
    ASSERT_TRUE(key != NULL);
    RegSetValueExA(key, name, 0, REG_QWORD, (const BYTE*)&value, sizeof value);
    RegCloseKey(key);
}

// A connection with stored traffic in each period, traffic prices and a previous month: the
// statistics page shows each period's megabytes as its buttons are clicked with the pointer, and
// the month's amount payable with the traffic's cost, the same as the program's /status.
TEST_F(SettingsPagesE2E, StatisticsPageShowsTheStoredTrafficAndItsCost)
{
    // A first run keeps today's date, so that the second one finds no day to roll over.
    ASSERT_TRUE(Start());
    ASSERT_EQ(1u, Exit());
    struct Period { const char* Name; int Radio; ULONGLONG Rx, Tx; const char *RxText, *TxText; } periods[] = {
        {"Today", 1058, 1234567, 9999, "1.23 MB", "0.00 MB"},
        {"Week", 1057, 2345678, 20000, "2.34 MB", "0.02 MB"},
        {"PrevMonth", 1153, 5000000000ull, 123456789, "5000.00 MB", "123.45 MB"},
        {"Month", 1056, 12500000, 3000000, "12.50 MB", "3.00 MB"},
    };
    for (const Period& p : periods) {
        SetEntryQword("Home", (std::string("Traffic") + p.Name + "Rx").c_str(), p.Rx);
        SetEntryQword("Home", (std::string("Traffic") + p.Name + "Tx").c_str(), p.Tx);
    }
    // 1 000 s of day time at 3.60 an hour (1.00), and the month's traffic: 5 MB included, then 8
    // started megabytes received at 0.50 and 3 sent at 1.00 (7.00).
    SetEntryText("Home", "DayRate", "3.60");
    SetEntryDwordOf("Home", "DayCounter", 1000000);
    SetEntryDwordOf("Home", "MonthCost", 1000000);   // as the program's accounting left it
    SetEntryDwordOf("Home", "TrafficPriceRx", 500000);
    SetEntryDwordOf("Home", "TrafficPriceTx", 1000000);
    SetEntryDwordOf("Home", "TrafficIncluded", 5);
    PrevMonthStat prev = {};
    prev.PrevDayCounter = 3600000;
    prev.PrevMonthCost = 2500000;
    memcpy(prev.PrevCurrencySymbol, "$", 2);
    HKEY key = OpenEntryKeyOf("Home", true);
    ASSERT_TRUE(key != NULL);
    RegSetValueExA(key, "PrevMonthStat", 0, REG_BINARY, (const BYTE*)&prev, sizeof prev);
    RegCloseKey(key);

    ASSERT_TRUE(Start());
    std::string out, err;
    ASSERT_EQ(0u, RunOrvantaCommand("/status /csv", env, &out, &err)) << err;
    // The row of "Home": name,state,today,month,cost,...
    size_t row = out.find("\nHome,");
    ASSERT_NE(std::string::npos, row) << out;
    std::vector<std::string> fields;
    for (size_t at = row + 1, end; fields.size() < 6; at = end + 1) {
        end = out.find_first_of(",\r\n", at);
        fields.push_back(out.substr(at, end - at));
        if (end == std::string::npos)
            break;
    }
    ASSERT_GE(fields.size(), 5u) << out;
    EXPECT_EQ("8.00", fields[4]) << "the program's month cost with its traffic\n" << out;

    HWND frame = OpenSettings();
    ASSERT_TRUE(frame != NULL);
    HWND page = SelectTab(frame, TAB_STATISTICS);
    ASSERT_TRUE(page != NULL);
    EXPECT_EQ("12.50 MB", WindowText(GetDlgItem(page, 1262))) << "the current month when the page opens";
    EXPECT_EQ("8.00", WindowText(GetDlgItem(page, 1071)));
    EXPECT_EQ("8.00", WindowText(GetDlgItem(page, 1061))) << "the one connection with a cost";
    SetForegroundWindow(frame);
    for (const Period& p : periods) {
        EXPECT_TRUE(ClickUntil(GetDlgItem(page, p.Radio), page, 1262, p.RxText))
            << p.Name << ": " << WindowText(GetDlgItem(page, 1262));
        EXPECT_EQ(p.TxText, WindowText(GetDlgItem(page, 1264))) << p.Name;
        EXPECT_TRUE(IsWindowVisible(GetDlgItem(page, 1261)) && IsWindowVisible(GetDlgItem(page, 1263))) << p.Name;
        EXPECT_EQ(p.Radio == 1153 ? "2.50" : "8.00", WindowText(GetDlgItem(page, 1071))) << p.Name;
        if (p.Radio == 1058)
            Shot(frame, "statistics-traffic");
    }
    PostMessageA(frame, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), (LPARAM)GetDlgItem(frame, IDCANCEL));
    EXPECT_TRUE(WaitGone(frame, 10000));
}

// The frame with each of its pages (the actions page with both lists), the timer dialog for a
// once-timer and the calendar, as the screen shows them.
TEST_F(SettingsPagesE2E, ScreenshotsOfEveryPageAndDialog)
{
    ASSERT_TRUE(Start());
    HWND frame = OpenSettings();
    ASSERT_TRUE(frame != NULL);
    ASSERT_TRUE(WaitChildDialog(frame, kPageMark[TAB_CONNECTION], 5000) != NULL);
    Shot(frame, "connection");
    const char* names[] = {"connection", "actions-apps", "rates", "statistics", "other"};
    for (int tab = TAB_ACTIONS; tab <= TAB_OTHER; tab++) {
        HWND page = SelectTab(frame, tab);
        ASSERT_TRUE(page != NULL) << tab;
        Shot(frame, names[tab]);
    }
    HWND actions = SelectTab(frame, TAB_ACTIONS);
    ASSERT_TRUE(actions != NULL);
    ASSERT_TRUE(Press(GetDlgItem(actions, 1163)));
    PressLater(GetDlgItem(actions, 1009));
    HWND timer = WaitDialog(pid, kTimerCaption, 10000);
    ASSERT_TRUE(timer != NULL);
    HWND once = WaitChildDialog(timer, 1149, 5000);
    ASSERT_TRUE(once != NULL);
    Shot(timer, "timer-once");
    PressLater(GetDlgItem(once, 1149));   // "Calendar..."
    HWND calendar = WaitDialog(pid, "Calendar", 10000);
    ASSERT_TRUE(calendar != NULL);
    Shot(calendar, "calendar");
    PostMessageA(calendar, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), (LPARAM)GetDlgItem(calendar, IDCANCEL));
    EXPECT_TRUE(WaitGone(calendar, 5000));
    PostMessageA(timer, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), (LPARAM)GetDlgItem(timer, IDCANCEL));
    EXPECT_TRUE(WaitGone(timer, 5000));
    PostMessageA(frame, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), (LPARAM)GetDlgItem(frame, IDCANCEL));
    EXPECT_TRUE(WaitGone(frame, 10000));
}
